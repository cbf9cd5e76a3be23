// Streams float samples into an Ogg Vorbis file with libvorbisenc. Shared by the tone tool and the
// music synthesiser; header-only so either tool just includes it.
#ifndef TINSELKIN_TOOLS_MUSIC_OGG_VORBIS_WRITER_H_
#define TINSELKIN_TOOLS_MUSIC_OGG_VORBIS_WRITER_H_

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <string>

namespace tk {

struct OggVorbisSettings {
    int channels = 2;
    long sampleRate = 44100;
    float quality = 0.3f;                  // VBR quality, -0.1 to 1.0
    const char* encoderTag = "tinselkin";  // goes into the ENCODER comment
    int serial = 0x546b6e;                 // a fixed serial keeps the output the same from build to build
};

// Call Open once, Write any number of times, then Finish; a writer that failed anywhere stays
// failed and removes its partial file.
class OggVorbisWriter {
public:
    explicit OggVorbisWriter(const OggVorbisSettings& settings = {}) : settings_(settings) {}
    OggVorbisWriter(const OggVorbisWriter&) = delete;
    OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;
    ~OggVorbisWriter() {
        if (file_) Fail();
        Clear();
    }

    bool Open(const std::string& path) {
        if (settings_.channels < 1 || settings_.channels > 8) return false;
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) return false;
        path_ = path;
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        encoderReady_ = true;
        if (vorbis_encode_init_vbr(&info_, settings_.channels, settings_.sampleRate, settings_.quality) !=
            0) {
            return Fail();
        }
        vorbis_comment_add_tag(&comment_, "ENCODER", settings_.encoderTag);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, settings_.serial);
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
        for (int c = 0; c < settings_.channels; ++c) {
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

    OggVorbisSettings settings_;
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

}  // namespace tk

#endif  // TINSELKIN_TOOLS_MUSIC_OGG_VORBIS_WRITER_H_
