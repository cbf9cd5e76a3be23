// The music.ogg the build made, decoded as the game will decode it: long enough, the right format,
// not clipped, not silent, and looping from its end into its start without a click or a gap.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ogg_vorbis_writer.h"
#include "score.h"
#include "seam.h"
#include "synth.h"

namespace tk::music {
namespace {

using testing::MeasureSeam;
using testing::SeamIsSmooth;

struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    long long declaredFrames = 0;  // what the stream's last granule position says
    std::vector<std::vector<float>> samples;

    size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

Decoded Decode(const std::string& path) {
    Decoded out;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return out;
    const vorbis_info* info = ov_info(&file, -1);
    out.rate = info->rate;
    out.channels = info->channels;
    out.declaredFrames = ov_pcm_total(&file, -1);
    out.samples.resize(out.channels);
    float** pcm = nullptr;
    int section = 0;
    long got = 0;
    while ((got = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (int c = 0; c < out.channels; ++c)
            out.samples[c].insert(out.samples[c].end(), pcm[c], pcm[c] + got);
    }
    ov_clear(&file);
    out.ok = got == 0;
    return out;
}

double ToDb(double level) {
    return 20.0 * std::log10(std::max(level, 1e-15));
}

class MusicFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { music_ = new Decoded(Decode(TK_MUSIC_OGG_PATH)); }
    static void TearDownTestSuite() {
        delete music_;
        music_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(music_->ok) << "cannot decode " << TK_MUSIC_OGG_PATH; }

    static Decoded* music_;
};

Decoded* MusicFileTest::music_ = nullptr;

TEST_F(MusicFileTest, IsStereoAt44100AndLongEnough) {
    EXPECT_EQ(music_->rate, 44100);
    ASSERT_EQ(music_->channels, 2);
    EXPECT_GE(static_cast<double>(music_->frames()) / music_->rate, 90.0);
    EXPECT_LT(std::filesystem::file_size(TK_MUSIC_OGG_PATH), 15u * 1024 * 1024);
}

// The encoder may pad the last packet; the stream must still end on exactly the score's last sample,
// or the loop would gain a gap (or lose its end).
TEST_F(MusicFileTest, LastsExactlyAsLongAsTheScore) {
    std::ifstream in(TK_MUSIC_SCORE_PATH);
    ASSERT_TRUE(in) << TK_MUSIC_SCORE_PATH;
    std::stringstream text;
    text << in.rdbuf();
    Score score;
    std::string error;
    ASSERT_TRUE(ParseScore(text.str(), score, error)) << error;
    EXPECT_EQ(music_->frames(), LoopFrames(score));
    EXPECT_EQ(static_cast<long long>(music_->frames()), music_->declaredFrames);
}

TEST_F(MusicFileTest, RunsFromItsEndIntoItsStartWithoutAClick) {
    const auto seam = MeasureSeam(music_->samples, 2205);  // 50 ms either side
    std::printf("seam: jump %.5f, largest step within 50 ms %.5f, median step %.5f\n", seam.jump,
                seam.nearbyStep, seam.typicalStep);
    EXPECT_TRUE(SeamIsSmooth(seam)) << "jump " << seam.jump << ", largest step nearby " << seam.nearbyStep;
    EXPECT_LT(seam.jump, 0.02);
}

TEST_F(MusicFileTest, PeaksBelowFullScaleWithNoOffset) {
    double peak = 0.0;
    for (const auto& channel : music_->samples) {
        double sum = 0.0;
        for (const float sample : channel) {
            peak = std::max(peak, static_cast<double>(std::abs(sample)));
            sum += sample;
        }
        EXPECT_LT(std::abs(sum / channel.size()), 1e-3);  // no DC offset
    }
    std::printf("peak %.2f dBFS\n", ToDb(peak));
    EXPECT_LT(ToDb(peak), -1.0);
}

// Music all through: every second holds some sound, and none is far louder or quieter than the rest.
TEST_F(MusicFileTest, SoundsThroughout) {
    const size_t second = static_cast<size_t>(music_->rate);
    double total = 0.0;
    std::vector<double> levels;
    for (size_t start = 0; start + second <= music_->frames(); start += second) {
        double sum = 0.0;
        for (const auto& channel : music_->samples) {
            for (size_t n = start; n < start + second; ++n) sum += channel[n] * channel[n];
        }
        total += sum;
        levels.push_back(ToDb(std::sqrt(sum / (2.0 * second))));
    }
    const double overall = ToDb(std::sqrt(total / (2.0 * second * levels.size())));
    std::printf("RMS %.1f dBFS, quietest second %.1f, loudest %.1f\n", overall,
                *std::min_element(levels.begin(), levels.end()),
                *std::max_element(levels.begin(), levels.end()));
    EXPECT_GT(overall, -30.0);
    for (size_t s = 0; s < levels.size(); ++s) {
        EXPECT_GT(levels[s], overall - 12.0) << "second " << s;
        EXPECT_LT(levels[s], overall + 8.0) << "second " << s;
    }
}

// The writer the synthesiser uses keeps every sample: none lost to the encoder's start-up, none
// added by its padding, whatever the length.
// The sound effects the build made, decoded: short, clearly under the music's peak, and silent at
// both ends, so they start and stop over the music without a click.
TEST_F(MusicFileTest, EffectsAreShortQuieterThanTheMusicAndFadedAtBothEnds) {
    double musicPeak = 0.0;
    for (const auto& channel : music_->samples)
        for (const float sample : channel)
            musicPeak = std::max(musicPeak, static_cast<double>(std::abs(sample)));
    std::stringstream list(TK_EFFECT_OGG_PATHS);
    int effects = 0;
    for (std::string path; std::getline(list, path, '|');) {
        ++effects;
        const Decoded effect = Decode(path);
        ASSERT_TRUE(effect.ok) << path;
        EXPECT_EQ(effect.rate, 44100) << path;
        EXPECT_EQ(effect.channels, 2) << path;
        EXPECT_GT(effect.frames(), 4410u) << path;
        EXPECT_LT(effect.frames(), 4u * 44100) << path;
        double peak = 0.0, edge = 0.0;
        for (const auto& channel : effect.samples) {
            for (const float sample : channel) peak = std::max(peak, static_cast<double>(std::abs(sample)));
            for (size_t n = 0; n < 8; ++n) {
                edge = std::max({edge, static_cast<double>(std::abs(channel[n])),
                                 static_cast<double>(std::abs(channel[channel.size() - 1 - n]))});
            }
        }
        std::printf("%s: peak %.2f dBFS (music %.2f dBFS), ends at most %.1f dBFS\n", path.c_str(),
                    ToDb(peak), ToDb(musicPeak), ToDb(edge));
        EXPECT_LE(ToDb(peak), ToDb(musicPeak) - 3.0) << path;
        EXPECT_GT(ToDb(peak), -20.0) << path;  // still heard
        // The coding leaves a trace of noise where the synthesiser wrote exact silence.
        EXPECT_LT(ToDb(edge), -40.0) << path;
    }
    EXPECT_EQ(effects, 6);  // card turn, pair found, pair back, game won, menu choice, turn passes
}

TEST(OggVorbisWriterTest, KeepsTheExactLength) {
    const std::string path = ::testing::TempDir() + "tk_music_writer_test.ogg";
    for (const size_t frames : {size_t{1}, size_t{1000}, size_t{4096}, size_t{44100}, size_t{100003}}) {
        SCOPED_TRACE(frames);
        std::vector<float> left(frames), right(frames);
        for (size_t n = 0; n < frames; ++n) {
            left[n] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * n / kSampleRate));
            right[n] = -left[n];
        }
        OggVorbisSettings settings;
        settings.quality = 0.4f;
        {
            OggVorbisWriter writer(settings);
            ASSERT_TRUE(writer.Open(path));
            const float* const channels[2] = {left.data(), right.data()};
            ASSERT_TRUE(writer.Write(channels, static_cast<int>(frames)));
            ASSERT_TRUE(writer.Finish());
        }
        const Decoded decoded = Decode(path);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.channels, 2);
        ASSERT_EQ(decoded.frames(), frames);
        if (frames >= 4096) {
            // Lossy, but the same tone: the error is small against the signal, and the sides stay apart.
            double signal = 0.0, error = 0.0;
            for (size_t n = 0; n < frames; ++n) {
                signal += left[n] * left[n];
                error += (decoded.samples[0][n] - left[n]) * (decoded.samples[0][n] - left[n]);
                error += (decoded.samples[1][n] - right[n]) * (decoded.samples[1][n] - right[n]);
            }
            EXPECT_GT(10.0 * std::log10(2.0 * signal / error), 20.0);
        }
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tk::music
