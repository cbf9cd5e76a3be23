// tinselkin-tone: writes a sine tone as an Ogg Vorbis file, stereo at 44100 Hz.
//
//   tinselkin-tone <out.ogg> <seconds> <hertz>
//
// The tests use it to make their music fixture. The encoder half lives in music/ogg_vorbis_writer.h,
// which the game's music synthesiser writes its tracks with too.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "music/ogg_vorbis_writer.h"

namespace {

constexpr int kChannels = 2;
constexpr long kSampleRate = 44100;
constexpr float kQuality = 0.3f;  // VBR, roughly 112 kbit/s in stereo
constexpr int kChunkFrames = 1024;
constexpr double kAmplitude = 0.5;
constexpr double kFadeSeconds = 0.005;  // a short ramp at each end, so a loop does not click

// A positive number, whole or decimal; false for anything else.
bool ParsePositive(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0.0;
}

bool WriteTone(const std::string& path, double seconds, double hertz) {
    const long total = std::lround(seconds * kSampleRate);
    const long fade = std::lround(kFadeSeconds * kSampleRate);
    tk::OggVorbisSettings settings;
    settings.channels = kChannels;
    settings.sampleRate = kSampleRate;
    settings.quality = kQuality;
    settings.encoderTag = "tinselkin-tone";
    tk::OggVorbisWriter writer(settings);
    if (!writer.Open(path)) return false;
    float left[kChunkFrames];
    float right[kChunkFrames];
    const float* const channels[kChannels] = {left, right};
    for (long start = 0; start < total; start += kChunkFrames) {
        const int frames = static_cast<int>(std::min<long>(kChunkFrames, total - start));
        for (int i = 0; i < frames; ++i) {
            const long n = start + i;
            const double envelope =
                std::min({1.0, static_cast<double>(n) / fade, static_cast<double>(total - 1 - n) / fade});
            const double sample =
                kAmplitude * envelope * std::sin(2.0 * std::numbers::pi * hertz * n / kSampleRate);
            left[i] = right[i] = static_cast<float>(sample);
        }
        if (!writer.Write(channels, frames)) return false;
    }
    return writer.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0.0;
    double hertz = 0.0;
    if (argc != 4 || !ParsePositive(argv[2], seconds) || !ParsePositive(argv[3], hertz)) {
        std::fprintf(stderr, "usage: tinselkin-tone <out.ogg> <seconds> <hertz>\n");
        return 2;
    }
    if (hertz >= kSampleRate / 2.0 || seconds * kSampleRate < 1.0 || seconds > 3600.0) {
        std::fprintf(stderr, "tinselkin-tone: want at least one sample, at most an hour, below %ld Hz\n",
                     kSampleRate / 2);
        return 2;
    }
    if (!WriteTone(argv[1], seconds, hertz)) {
        std::fprintf(stderr, "tinselkin-tone: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
