// Compares two recordings of the game's sound (raw 16-bit little-endian stereo at 44100 Hz, as
// SDL's disk audio driver writes them): one with the music only, one with moves made over it.
// Both are lined up at the music's first sound; what is left after taking one from the other is
// what the moves added. Each move is given as the recording's length in bytes just before it was
// made and just after (BEFORE:AFTER); for each, prints the RMS of 10 ms windows around it (music
// only, with the move, their difference) and where the difference starts.
//
//   tk_sound_diff MUSIC.raw MOVES.raw BEFORE:AFTER...
//
// The exit code is 0 when every move's sound starts after the recording had reached BEFORE and
// within 100 ms of AFTER (a frame, and the two 46 ms buffers of the mixer and the driver), and
// the recordings agree exactly up to the first move.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 100;  // 10 ms

std::vector<std::int16_t> ReadRaw(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

// The first stereo frame whose sample is not silent.
long FirstSound(const std::vector<std::int16_t>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 8) return static_cast<long>(i / 2);
    return -1;
}

double Db(double rms) {
    return rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -120.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tk_sound_diff MUSIC.raw MOVES.raw BEFORE:AFTER...\n");
        return 2;
    }
    const std::vector<std::int16_t> music = ReadRaw(argv[1]);
    const std::vector<std::int16_t> moves = ReadRaw(argv[2]);
    const long musicStart = FirstSound(music), movesStart = FirstSound(moves);
    if (musicStart < 0 || movesStart < 0) {
        std::printf("no music in %s\n", musicStart < 0 ? argv[1] : argv[2]);
        return 1;
    }
    const long frames = std::min(static_cast<long>(music.size() / 2) - musicStart,
                                 static_cast<long>(moves.size() / 2) - movesStart);
    // The frame of the moves recording, its music-only counterpart, and their difference.
    const auto at = [&](long frame, int channel, int which) -> double {
        const double m = music[2 * (musicStart + frame - movesStart) + channel];
        const double g = moves[2 * frame + channel];
        return which == 0 ? m : which == 1 ? g : g - m;
    };
    const auto rms = [&](long from, int which) {
        double sum = 0;
        for (long f = from; f < from + kWindow; ++f)
            for (int c = 0; c < 2; ++c) sum += at(f, c, which) * at(f, c, which);
        return std::sqrt(sum / (2.0 * kWindow));
    };
    const long last = movesStart + frames;
    std::printf("music starts at frame %ld (music only) and %ld (with moves); %ld frames compared\n",
                musicStart, movesStart, frames);
    bool ok = true;
    long firstMove = -1;
    for (int i = 3; i < argc; ++i) {
        char* colon = nullptr;
        const long move = std::strtol(argv[i], &colon, 10) / 4;
        const long after = (colon && *colon == ':') ? std::atol(colon + 1) / 4 : move;
        if (firstMove < 0) firstMove = move;
        if (move - 10 * kWindow < movesStart || move + 30 * kWindow >= last) {
            std::printf("move at frame %ld: outside the music\n", move);
            ok = false;
            continue;
        }
        std::printf(
            "move between frames %ld and %ld (%.3f to %.3f s into the recording)\n"
            "  ms from move   music dBFS   with move dBFS   difference dBFS\n",
            move, after, static_cast<double>(move) / kRate, static_cast<double>(after) / kRate);
        for (long w = -5; w < 25; ++w)
            std::printf("  %6ld         %7.1f      %7.1f          %7.1f\n", w * 10,
                        Db(rms(move + w * kWindow, 0)), Db(rms(move + w * kWindow, 1)),
                        Db(rms(move + w * kWindow, 2)));
        long onset = -1;
        for (long f = move - 10 * kWindow; f < move + 30 * kWindow && onset < 0; ++f)
            if (std::abs(at(f, 0, 2)) + std::abs(at(f, 1, 2)) > 64) onset = f;
        const double ms = onset < 0 ? -1 : (onset - move) * 1000.0 / kRate;
        const double afterMs = (after - move) * 1000.0 / kRate;
        std::printf("onset %.1f ms after the move began (the click was sent by %.1f ms)\n", ms, afterMs);
        if (onset < move || ms > afterMs + 100) ok = false;
    }
    // Before the first move the two must be the same sound.
    double before = 0;
    for (long f = movesStart; f < firstMove - 5 * kWindow; ++f)
        before = std::max(before, std::abs(at(f, 0, 2)) + std::abs(at(f, 1, 2)));
    std::printf("largest difference before the first move: %.0f\n", before);
    if (before > 2) ok = false;
    return ok ? 0 : 1;
}
