// The game's mixer on its own, with no sound device: what it writes is checked against the one-second
// 440 Hz tone it is given, so a mixer that only keeps its books cannot pass.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "integration_support.h"

namespace tk {
namespace {

const std::vector<std::uint8_t>& Tone() {
    static const std::vector<std::uint8_t> bytes = integration::ReadBytes(TK_TONE_FIXTURE);
    return bytes;
}

std::vector<std::int16_t> MixFor(SoundMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
    // In device-sized pieces, as the callback asks for them.
    for (int done = 0; done < frames; done += 512)
        mixer.Mix(out.data() + done * 2, std::min(512, frames - done));
    return out;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Upward zero crossings of the left channel per second.
double Frequency(const std::vector<std::int16_t>& s, int rate) {
    int crossings = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) crossings += s[i - 2] < 0 && s[i] >= 0;
    return crossings * double(rate) / double(s.size() / 2);
}

bool Silent(const std::vector<std::int16_t>& s) {
    for (std::int16_t v : s)
        if (v != 0) return false;
    return true;
}

TEST(SoundMixerTest, PlaysTheToneAtItsPitchAtEitherDeviceRate) {
    ASSERT_GT(Tone().size(), 1000u);
    for (int rate : {44100, 48000, 22050}) {
        SoundMixer mixer(rate);
        ASSERT_TRUE(mixer.LoadMusic(Tone())) << rate;
        EXPECT_TRUE(Silent(MixFor(mixer, rate / 10))) << "before it is played, at " << rate;
        mixer.PlayMusic();
        const std::vector<std::int16_t> second = MixFor(mixer, rate);
        EXPECT_NEAR(Frequency(second, rate), 440.0, 3.0) << rate;
        EXPECT_GT(Rms(second), 1000.0) << rate;
        EXPECT_EQ(mixer.MusicFramesMixed(), rate);
    }
}

TEST(SoundMixerTest, LoopedMusicStartsOverWithNoGapAtItsEnd) {
    SoundMixer mixer;
    ASSERT_TRUE(mixer.LoadMusic(Tone()));
    mixer.PlayMusic();
    const std::vector<std::int16_t> first = MixFor(mixer, 4410);
    MixFor(mixer, 44100 - 4410 - 2205);
    // The last 50 ms of the first time through and the first 50 ms of the second.
    const std::vector<std::int16_t> seam = MixFor(mixer, 4410);
    for (std::size_t i = 0; i + 441 * 2 <= seam.size(); i += 441 * 2)
        EXPECT_GT(Rms(seam, i, i + 441 * 2), 500.0) << "a silent 10 ms at the loop, frame " << i / 2;
    EXPECT_TRUE(mixer.MusicPlaying());
    // Started over from its very beginning.
    const std::vector<std::int16_t> again(seam.begin() + 2205 * 2, seam.end());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin()));
}

TEST(SoundMixerTest, PauseSilencesResumeGoesOnAndStopRewinds) {
    SoundMixer mixer;
    ASSERT_TRUE(mixer.LoadMusic(Tone()));
    mixer.PlayMusic();
    const std::vector<std::int16_t> start = MixFor(mixer, 2000);
    const std::vector<std::int16_t> next = MixFor(mixer, 2000);

    SoundMixer reference;
    ASSERT_TRUE(reference.LoadMusic(Tone()));
    reference.PlayMusic();
    MixFor(reference, 2000);
    const std::vector<std::int16_t> after = MixFor(reference, 2000);
    const std::vector<std::int16_t> later = MixFor(reference, 2000);
    EXPECT_EQ(next, after);

    mixer.PauseMusic();
    EXPECT_TRUE(mixer.MusicPaused());
    EXPECT_TRUE(Silent(MixFor(mixer, 3000)));
    mixer.ResumeMusic();
    EXPECT_EQ(MixFor(mixer, 2000), later) << "resumed where it paused";

    mixer.PauseMusic();
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicPlaying());
    EXPECT_FALSE(mixer.MusicPaused());
    EXPECT_TRUE(Silent(MixFor(mixer, 2000)));
    mixer.PlayMusic();
    EXPECT_EQ(MixFor(mixer, 2000), start) << "played again from the start, not paused";
}

TEST(SoundMixerTest, VolumeIsAStraightGainInPercent) {
    SoundMixer full;
    ASSERT_TRUE(full.LoadMusic(Tone()));
    full.PlayMusic();
    const std::vector<std::int16_t> loud = MixFor(full, 8000);
    const struct {
        int percent;
        int gain;  // of 128
    } kCases[] = {{0, 0}, {10, 12}, {50, 64}, {100, 128}, {-5, 0}, {250, 128}};
    for (const auto& c : kCases) {
        SoundMixer mixer;
        ASSERT_TRUE(mixer.LoadMusic(Tone()));
        mixer.SetMusicVolume(c.percent);
        mixer.PlayMusic();
        const std::vector<std::int16_t> quiet = MixFor(mixer, 8000);
        for (std::size_t i = 0; i < quiet.size(); i += 97)
            EXPECT_NEAR(quiet[i], loud[i] * c.gain / 128, 1) << c.percent << "% at " << i;
    }
}

struct Damaged {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

TEST(SoundMixerTest, RefusesWhatIsNotSoundAndLeavesNothingPlaying) {
    const std::vector<std::uint8_t>& tone = Tone();
    std::vector<std::size_t> pages;
    for (std::size_t i = 0; i + 4 <= tone.size(); ++i)
        if (std::memcmp(&tone[i], "OggS", 4) == 0) pages.push_back(i);
    ASSERT_GE(pages.size(), 3u);
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    const auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(tone.begin(), tone.begin() + n); };
    const Damaged kCases[] = {
        {"nothing", {}},
        {"garbage", garbage},
        {"cut in the identification header", cut(pages[1] / 2)},
        {"cut after the identification header", cut(pages[1])},
        {"cut after the headers", cut(pages[2])},
    };
    for (const Damaged& c : kCases) {
        SoundMixer mixer;
        ASSERT_TRUE(mixer.LoadMusic(tone));
        mixer.PlayMusic();
        EXPECT_FALSE(mixer.LoadMusic(c.bytes)) << c.name;
        EXPECT_FALSE(mixer.HasMusic()) << c.name;
        mixer.PlayMusic();
        EXPECT_FALSE(mixer.MusicPlaying()) << c.name;
        EXPECT_TRUE(Silent(MixFor(mixer, 1000))) << c.name;
        EXPECT_FALSE(mixer.LoadEffect(1, c.bytes)) << c.name;
    }
}

TEST(SoundMixerTest, EffectsAddOverTheMusicAndDoNotPileUp) {
    SoundMixer music, effect, both;
    ASSERT_TRUE(music.LoadMusic(Tone()));
    ASSERT_TRUE(both.LoadMusic(Tone()));
    music.SetMusicVolume(30);
    both.SetMusicVolume(30);
    ASSERT_TRUE(effect.LoadEffect(2, Tone()));
    ASSERT_TRUE(both.LoadEffect(2, Tone()));
    music.PlayMusic();
    both.PlayMusic();

    // Asked three times in one frame, the effect sounds once.
    for (int i = 0; i < 3; ++i) both.PlayEffect(2);
    effect.PlayEffect(2);
    EXPECT_EQ(both.EffectsSounding(), 1);
    both.PlayEffect(7);  // never loaded: nothing
    EXPECT_EQ(both.EffectsSounding(), 1);

    const std::vector<std::int16_t> m = MixFor(music, 4410), e = MixFor(effect, 4410), b = MixFor(both, 4410);
    for (std::size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(b[i], std::clamp(m[i] + e[i], -32768, 32767)) << "sample " << i;

    // Once it has begun, asking again starts it over: the one sounding fades out in 15 ms, falling
    // all the way, and then only the new one sounds over the music.
    SoundMixer fresh;
    ASSERT_TRUE(fresh.LoadEffect(2, Tone()));
    fresh.PlayEffect(2);
    both.PlayEffect(2);
    EXPECT_EQ(both.EffectsSounding(), 2);
    const std::vector<std::int16_t> restart = MixFor(both, 4410), alone = MixFor(fresh, 4410),
                                    bed = MixFor(music, 4410);
    EXPECT_EQ(both.EffectsSounding(), 1);
    int stillSounding = 0;
    for (std::size_t i = 0; i < restart.size(); ++i) {
        const int without = std::clamp(bed[i] + alone[i], -32768, 32767);
        if (i >= 662 * 2) {
            ASSERT_EQ(restart[i], without) << "sample " << i;
        }
        // Not cut: the old one is still heard at the start of its fade.
        if (i < 100 * 2) stillSounding += restart[i] != without;
    }
    EXPECT_GT(stillSounding, 100);

    // Silenced, the effects fade out in 20 ms while the music goes on.
    both.StopEffects();
    const std::vector<std::int16_t> stopped = MixFor(both, 4410), musicOnly = MixFor(music, 4410);
    EXPECT_EQ(both.EffectsSounding(), 0);
    EXPECT_TRUE(std::equal(stopped.begin() + 882 * 2, stopped.end(), musicOnly.begin() + 882 * 2));
    EXPECT_TRUE(both.MusicPlaying());
    EXPECT_GT(Rms(MixFor(both, 4410)), 100.0);
}

}  // namespace
}  // namespace tk
