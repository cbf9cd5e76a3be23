// tinselkin-tone: writes a sine tone as an Ogg Vorbis file, stereo at 44100 Hz.
//
//   tinselkin-tone <out.ogg> <seconds> <hertz>
//
// The tests use it to make their music fixture; the encoder half is where the game's music
// synthesiser will write its tracks.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

constexpr int kChannels = 2;
constexpr long kSampleRate = 44100;
constexpr float kQuality = 0.3f;  // VBR, roughly 112 kbit/s in stereo
constexpr int kChunkFrames = 1024;
constexpr double kAmplitude = 0.5;
constexpr double kFadeSeconds = 0.005;  // a short ramp at each end, so a loop does not click

// Streams float samples into an Ogg Vorbis file. Call Open once, Write any number of times,
// then Finish; a writer that failed anywhere stays failed and removes its partial file.
class OggVorbisWriter {
public:
    OggVorbisWriter() = default;
    OggVorbisWriter(const OggVorbisWriter&) = delete;
    OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;
    ~OggVorbisWriter() {
        if (file_) Fail();
        Clear();
    }

    bool Open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) return false;
        path_ = path;
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        encoderReady_ = true;
        if (vorbis_encode_init_vbr(&info_, kChannels, kSampleRate, kQuality) != 0) return Fail();
        vorbis_comment_add_tag(&comment_, "ENCODER", "tinselkin-tone");
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        // A fixed serial number keeps the output the same from one build to the next.
        ogg_stream_init(&stream_, 0x546b6e);
        streamReady_ = true;

        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The headers get pages of their own: the audio has to start on a fresh page.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) {
            if (!WritePage(page)) return Fail();
        }
        return true;
    }

    // frames samples per channel, one array per channel.
    bool Write(const float* const* channels, int frames) {
        if (!file_) return false;
        float** buffer = vorbis_analysis_buffer(&dsp_, frames);
        for (int c = 0; c < kChannels; ++c) {
            for (int i = 0; i < frames; ++i) buffer[c][i] = channels[c][i];
        }
        vorbis_analysis_wrote(&dsp_, frames);
        return Drain();
    }

    bool Finish() {
        if (!file_) return false;
        vorbis_analysis_wrote(&dsp_, 0);  // end of stream
        if (!Drain()) return false;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed) std::remove(path_.c_str());
        return closed;
    }

private:
    bool WritePage(const ogg_page& page) {
        return std::fwrite(page.header, 1, page.header_len, file_) == static_cast<size_t>(page.header_len) &&
               std::fwrite(page.body, 1, page.body_len, file_) == static_cast<size_t>(page.body_len);
    }

    // Encodes whatever the analysis has ready and writes out every full page.
    bool Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0) {
                    if (!WritePage(page)) return Fail();
                }
            }
        }
        return true;
    }

    bool Fail() {
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
            std::remove(path_.c_str());
        }
        return false;
    }

    void Clear() {
        if (streamReady_) {
            ogg_stream_clear(&stream_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        if (encoderReady_) {
            vorbis_comment_clear(&comment_);
            vorbis_info_clear(&info_);
        }
        streamReady_ = encoderReady_ = false;
    }

    std::FILE* file_ = nullptr;
    std::string path_;
    bool encoderReady_ = false;
    bool streamReady_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

// A positive number, whole or decimal; false for anything else.
bool ParsePositive(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0.0;
}

bool WriteTone(const std::string& path, double seconds, double hertz) {
    const long total = std::lround(seconds * kSampleRate);
    const long fade = std::lround(kFadeSeconds * kSampleRate);
    OggVorbisWriter writer;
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
