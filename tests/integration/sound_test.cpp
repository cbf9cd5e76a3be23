// The music on the SDL runtime, on SDL's disk audio driver: what the device was really given is
// read back from the file it writes, so the runtime's own bookkeeping alone cannot pass.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "integration_support.h"
#include "platform/sdl_runtime.h"

namespace tk {
namespace {

constexpr int kMusic = 0;

const std::vector<std::uint8_t>& Tone() {
    static const std::vector<std::uint8_t> bytes = integration::ReadBytes(TK_TONE_FIXTURE);
    return bytes;
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t v : samples) sum += double(v) * v;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(Tone().size(), 1000u) << "no tone fixture at " << TK_TONE_FIXTURE;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    }
    void TearDown() override {
        rt.Release();
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove(recording_);
    }

    // What the device plays over `ms` milliseconds of sound, once a few buffers have gone by
    // since now, so that all of it was mixed after whatever the test just changed. Counted in
    // what the device took, not in time, so a busy machine does not change what is heard.
    std::vector<std::int16_t> Listen(int ms = 150) {
        const auto size = [this] {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(recording_, error);
            return error ? std::uintmax_t{0} : bytes;
        };
        const auto waitFor = [&size](std::uintmax_t bytes) {
            // The device's own progress is the wait; the clock only guards against a device
            // that stopped, and says so.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (size() < bytes && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (size() < bytes)
                ADD_FAILURE() << "the device took no more sound for 120 s (the wall-clock guard)";
        };
        constexpr std::uintmax_t kSettle = 4 * 4096;  // a few device buffers, and the file's own
        const std::uintmax_t from = size() + kSettle;
        const std::uintmax_t length = static_cast<std::uintmax_t>(ms) * 44100 / 1000 * 4;
        waitFor(from + length);
        std::ifstream in(recording_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<std::int16_t> samples(length / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(length));
        samples.resize(static_cast<std::size_t>(in.gcount()) / 2);
        return samples;
    }
    bool Audible() {
        const std::vector<std::int16_t> heard = Listen();
        return heard.size() > 1000 && Rms(heard) > 1000.0;
    }
    bool Silent() {
        const std::vector<std::int16_t> heard = Listen();
        return heard.size() > 1000 && Rms(heard) == 0.0;
    }

    const std::string recording_ =
        (std::filesystem::temp_directory_path() / ("tinselkin-sound-" + std::to_string(getpid()) + ".raw"))
            .string();
    SdlRuntime rt;
};

TEST_F(SdlSoundTest, MusicFollowsPlayPauseResumeStopAndTheDeviceHearsIt) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());

    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Audible());

    rt.PauseSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Paused);
    EXPECT_TRUE(Silent());

    rt.ResumeSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Audible());

    rt.StopSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());

    // Pausing or resuming what is not playing changes nothing.
    rt.PauseSound(kMusic);
    rt.ResumeSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());

    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Audible());

    // Stopped while paused, the music starts again audibly, not as a paused channel.
    rt.PauseSound(kMusic);
    rt.StopSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Audible());
}

// The tone lasts one second; looped, it still sounds well after a single play would have ended.
TEST_F(SdlSoundTest, LoopedMusicKeepsPlayingPastItsEnd) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    const std::vector<std::int16_t> heard = Listen(1600);
    ASSERT_GT(heard.size(), 2u * 44100) << "the device took less than a second";
    // Every 20 ms of it has the tone in it, across the loop's seam.
    for (std::size_t i = 0; i + 1764 <= heard.size(); i += 1764)
        ASSERT_GT(Rms({heard.begin() + i, heard.begin() + i + 1764}), 1000.0) << "silent at sample " << i;
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
}

TEST_F(SdlSoundTest, VolumeInPercentIsAGainOnWhatTheDeviceHears) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    const double full = Rms(Listen(300));
    ASSERT_GT(full, 1000.0);
    const struct {
        int percent;
        double ratio;
    } kCases[] = {{0, 0.0}, {10, 12 / 128.0}, {50, 0.5}, {100, 1.0}, {-5, 0.0}, {250, 1.0}};
    for (const auto& c : kCases) {
        rt.SetSoundVolume(kMusic, c.percent);
        EXPECT_NEAR(Rms(Listen(300)) / full, c.ratio, 0.03) << "volume " << c.percent;
        EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing) << "volume " << c.percent;
    }
}

// Where each Ogg page starts, found by its capture pattern.
std::vector<std::size_t> PageStarts(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "OggS", 4) == 0) starts.push_back(i);
    }
    return starts;
}

struct BadMusic {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const BadMusic& music, std::ostream* out) {
    *out << music.bytes.size() << " bytes";
}

// Garbage, and the tone cut off at each stage of its stream: the first page holds the
// identification header, the second the comments and the codebooks, the audio follows.
std::vector<BadMusic> BadMusicCases() {
    std::vector<BadMusic> cases;
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    cases.push_back({"Garbage", garbage});
    std::vector<std::uint8_t> oggGarbage = garbage;
    std::memcpy(oggGarbage.data(), "OggS", 4);
    cases.push_back({"GarbageAfterAnOggCapturePattern", oggGarbage});

    const std::vector<std::uint8_t>& tone = Tone();
    const std::vector<std::size_t> pages = PageStarts(tone);
    if (pages.size() < 3) return cases;  // the fixture test below reports this
    const std::size_t audioEnd = pages.size() > 3 ? pages[3] : tone.size();
    const auto cut = [&](std::size_t size) {
        return std::vector<std::uint8_t>(tone.begin(), tone.begin() + size);
    };
    cases.push_back({"CutInsideTheIdentificationHeader", cut(pages[1] / 2)});
    cases.push_back({"CutAfterTheIdentificationHeader", cut(pages[1])});
    cases.push_back({"CutInsideTheCodebooks", cut((pages[1] + pages[2]) / 2)});
    cases.push_back({"CutAfterTheHeaders", cut(pages[2])});
    cases.push_back({"CutInsideTheFirstAudioPage", cut((pages[2] + audioEnd) / 2)});
    return cases;
}

TEST(SdlSoundFixture, ToneHasHeaderPagesAndAudio) {
    const std::vector<std::size_t> pages = PageStarts(Tone());
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], 0u);
}

class SdlBadMusicTest : public SdlSoundTest, public ::testing::WithParamInterface<BadMusic> {};

TEST_P(SdlBadMusicTest, IsRefusedAndLeavesTheMusicStopped) {
    const std::vector<std::uint8_t>& bytes = GetParam().bytes;
    EXPECT_FALSE(rt.LoadSound(kMusic, bytes));
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());

    // Refused bytes also replace music that was playing: nothing is left to play.
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    ASSERT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_FALSE(rt.LoadSound(kMusic, bytes));
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());
}

INSTANTIATE_TEST_SUITE_P(Music, SdlBadMusicTest, ::testing::ValuesIn(BadMusicCases()),
                         [](const ::testing::TestParamInfo<BadMusic>& info) { return info.param.name; });

TEST_F(SdlSoundTest, OnlyTheMusicSoundExists) {
    EXPECT_FALSE(rt.LoadSound(1, Tone()));
    EXPECT_FALSE(rt.LoadSound(kMusic, {}));
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(1);
    EXPECT_EQ(rt.GetSoundStatus(1), SoundStatus::Stopped);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_TRUE(Silent());
}

// Effects sound over the music, which keeps playing; a restart of the same effect replaces the
// one sounding instead of adding to it; bad bytes and slots are refused. All as the device hears it.
TEST_F(SdlSoundTest, EffectsMixOverTheMusicWithoutPilingUpAndStopOnRequest) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    const std::vector<std::uint8_t> garbage(2000, 0x5a);
    struct Load {
        int effect;
        const std::vector<std::uint8_t>* bytes;
        bool loads;
    } loads[] = {{0, &Tone(), true},
                 {1, &Tone(), true},
                 {2, &garbage, false},
                 {-1, &Tone(), false},
                 {kMaxEffects, &Tone(), false}};
    for (const Load& load : loads)
        EXPECT_EQ(rt.LoadEffect(load.effect, *load.bytes), load.loads) << load.effect;
    EXPECT_FALSE(rt.LoadEffect(3, {}));

    // The music quiet, so an effect stands out from it.
    rt.SetSoundVolume(kMusic, 20);
    rt.PlaySoundLooped(kMusic);
    const double music = Rms(Listen());
    ASSERT_GT(music, 200.0);
    rt.PlayEffect(2);  // not loaded: nothing
    EXPECT_NEAR(Rms(Listen(100)), music, music * 0.15);

    rt.PlayEffect(0);
    const double one = Rms(Listen(100));
    EXPECT_GT(one, music * 2.5);
    // Started again and again, it still sounds as one: five copies would be far louder.
    for (int i = 0; i < 5; ++i) rt.PlayEffect(0);
    EXPECT_NEAR(Rms(Listen(100)), one, one * 0.3);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);

    rt.StopEffects();
    EXPECT_NEAR(Rms(Listen()), music, music * 0.15);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    rt.Release();
    EXPECT_FALSE(rt.LoadEffect(0, Tone()));
}

// Before the sound subsystem starts, and after the runtime lets go of it, there is no music.
TEST(SdlSoundWithoutDevice, MusicIsRefusedBeforeStartAndGoneAfterRelease) {
    SdlRuntime rt;
    EXPECT_FALSE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    rt.PauseSound(kMusic);
    rt.ResumeSound(kMusic);
    rt.SetSoundVolume(kMusic, 50);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);

    ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    ASSERT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);

    rt.Release();
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
}

// However the driver was chosen, a sound device that does not open leaves the game SDL's silent
// driver: the music still loads and its status still follows play and stop.
TEST(SdlSoundWithoutDevice, AnyDriverThatFailsFallsBackToSilence) {
    const std::string missingFile =
        (std::filesystem::temp_directory_path() / "tinselkin-no-such-folder" / "out.raw").string();
    const struct {
        const char* driver;
        const char* diskFile;  // where the disk driver would write, or nullptr
    } cases[] = {{"nosuchdriver", nullptr}, {"disk", missingFile.c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.diskFile) setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        {
            SdlRuntime rt;
            ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
            EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
            ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
            rt.PlaySoundLooped(kMusic);
            EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
            rt.StopSound(kMusic);
            EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
        }
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The forced choice does not outlive the fallback: a named driver is asked for again.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    {
        SdlRuntime rt;
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    }
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace tk
