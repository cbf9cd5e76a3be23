// The music on the SDL runtime, through SDL_mixer on the dummy audio driver. The runtime's own
// status is checked against what the mixer itself reports, so bookkeeping alone cannot pass.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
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

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(Tone().size(), 1000u) << "no tone fixture at " << TK_TONE_FIXTURE;
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
    }

    SdlRuntime rt;
};

TEST_F(SdlSoundTest, MusicFollowsPlayPauseResumeStopAndTheMixerAgrees) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(Mix_PlayingMusic());

    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());

    rt.PauseSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Paused);
    EXPECT_TRUE(Mix_PausedMusic());

    rt.ResumeSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_FALSE(Mix_PausedMusic());

    rt.StopSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(Mix_PlayingMusic());

    // Pausing or resuming what is not playing changes nothing.
    rt.PauseSound(kMusic);
    rt.ResumeSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(Mix_PlayingMusic());

    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Mix_PlayingMusic());

    // Stopped while paused, the music starts again audibly, not as a paused channel.
    rt.PauseSound(kMusic);
    rt.StopSound(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
}

// The tone lasts one second; looped, it is still playing once the mixer has wrapped round to
// its start, where a single play would have ended.
TEST_F(SdlSoundTest, LoopedMusicKeepsPlayingPastItsEnd) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    bool wrapped = false;
    double last = 0.0;
    for (int step = 0; step < 100 && !wrapped; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double position = Mix_GetMusicPosition(nullptr);
        ASSERT_GE(position, 0.0) << "the music ended after " << last << " s";
        wrapped = position < last;
        last = position;
    }
    ASSERT_TRUE(wrapped) << "the music position never went back to the start";
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SdlSoundTest, VolumeInPercentReachesTheMixerClamped) {
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    const struct {
        int percent;
        int mixer;
    } kCases[] = {{0, 0}, {10, 12}, {50, 64}, {100, MIX_MAX_VOLUME}, {-5, 0}, {250, MIX_MAX_VOLUME}};
    for (const auto& c : kCases) {
        rt.SetSoundVolume(kMusic, c.percent);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << "volume " << c.percent;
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
    EXPECT_FALSE(Mix_PlayingMusic());

    // Refused bytes also replace music that was playing: nothing is left to play.
    ASSERT_TRUE(rt.LoadSound(kMusic, Tone()));
    rt.PlaySoundLooped(kMusic);
    ASSERT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);
    EXPECT_FALSE(rt.LoadSound(kMusic, bytes));
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(Mix_PlayingMusic());
    rt.PlaySoundLooped(kMusic);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Stopped);
    EXPECT_FALSE(Mix_PlayingMusic());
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
    EXPECT_FALSE(Mix_PlayingMusic());
}

// Effects play on channels of their own over the music, which keeps playing; a restart of the
// same effect fades the earlier one instead of adding a third; bad bytes and slots are refused.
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

    rt.PlaySoundLooped(kMusic);
    rt.PlayEffect(0);
    rt.PlayEffect(1);
    rt.PlayEffect(2);  // not loaded: nothing
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_TRUE(Mix_PlayingMusic());
    // Started again and again, effect 0 sounds on at most its two channels.
    for (int i = 0; i < 5; ++i) rt.PlayEffect(0);
    EXPECT_LE(Mix_Playing(-1), 3);
    EXPECT_GE(Mix_Playing(-1), 2);
    EXPECT_EQ(rt.GetSoundStatus(kMusic), SoundStatus::Playing);

    rt.StopEffects();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(Mix_PlayingMusic());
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
