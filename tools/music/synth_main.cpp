// tinselkin-synth: renders the game's music from its score into a looping Ogg Vorbis file.
//
//   tinselkin-synth <score> <out.ogg>
//   tinselkin-synth --effect <score> <out.ogg>
//
// The output is stereo at 44100 Hz. The music's last sample runs straight into its first, so the
// game can loop it without a click or a gap; an effect plays once, quieter, faded at both ends.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ogg_vorbis_writer.h"
#include "platform/files.h"
#include "score.h"
#include "synth.h"

namespace {

constexpr float kQuality = 0.4f;  // VBR, roughly 128 kbit/s in stereo
constexpr int kChunkFrames = 4096;

double ToDb(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -300.0;
}

// Writes to a neighbouring file first and renames it into place, so a stopped build never leaves a
// half-written track that looks finished.
bool WriteOgg(const std::string& path, const tk::music::StereoBuffer& music) {
    const std::string partial = path + ".part";
    tk::OggVorbisSettings settings;
    settings.channels = 2;
    settings.sampleRate = tk::music::kSampleRate;
    settings.quality = kQuality;
    settings.encoderTag = "tinselkin-synth";
    {
        tk::OggVorbisWriter writer(settings);
        if (!writer.Open(partial)) return false;
        for (size_t start = 0; start < music.frames(); start += kChunkFrames) {
            const int frames = static_cast<int>(std::min<size_t>(kChunkFrames, music.frames() - start));
            const float* const channels[2] = {music.left.data() + start, music.right.data() + start};
            if (!writer.Write(channels, frames)) return false;
        }
        if (!writer.Finish()) return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool effect = argc == 4 && std::string(argv[1]) == "--effect";
    if (effect) {
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: tinselkin-synth [--effect] <score> <out.ogg>\n");
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    std::string text;
    if (!tk::ReadWholeFile(argv[1], SIZE_MAX, text, tk::WholeFileSource::kRegularFileOrStream)) {
        std::fprintf(stderr, "tinselkin-synth: cannot read %s\n", argv[1]);
        return 1;
    }
    tk::music::Score score;
    std::string error;
    if (!tk::music::ParseScore(text, score, error)) {
        std::fprintf(stderr, "tinselkin-synth: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    tk::music::RenderReport report;
    const tk::music::StereoBuffer music =
        effect ? tk::music::RenderEffect(score, report)
               : tk::music::RenderScore(score, tk::music::RenderSettings{}, report);
    const auto rendered = std::chrono::steady_clock::now();
    if (!WriteOgg(argv[2], music)) {
        std::fprintf(stderr, "tinselkin-synth: cannot write %s\n", argv[2]);
        return 1;
    }
    const auto written = std::chrono::steady_clock::now();
    const auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };
    std::printf(
        "tinselkin-synth: \"%s\": %d bars, %zu notes, %.2f s (%zu frames); peak %.2f dBFS (gain %.2f dB); "
        "seam jump %.5f (largest step %.5f); tail left at fold %.0f dBFS; render %.2f s, encode %.2f s\n",
        score.title.c_str(), score.bars, score.notes.size(),
        static_cast<double>(report.frames) / tk::music::kSampleRate, report.frames, ToDb(report.peak),
        ToDb(report.gain), report.seamJump, report.largestStep, report.tailResidueDb,
        seconds(began, rendered), seconds(rendered, written));
    return 0;
}
