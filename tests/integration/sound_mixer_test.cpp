// The game's mixer on its own, with no sound device: what it writes is checked against the one-second
// 440 Hz tone it is given, so a mixer that only keeps its books cannot pass. Last, the mixer behind
// SDL's disk audio driver, closed as the game quits.
#include "platform/sound_mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "integration_support.h"
#include "platform/sdl_runtime.h"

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

// The music's start and stop fades, in frames at 44100 Hz.
constexpr int kRamp = 44100 * SoundMixer::kMusicRampMilliseconds / 1000;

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
    // Started over from its very beginning, with no fade at the seam: only the first start fades in.
    ASSERT_LT(kRamp, 2205);
    const std::vector<std::int16_t> again(seam.begin() + 2205 * 2, seam.end());
    EXPECT_FALSE(std::equal(again.begin(), again.begin() + kRamp * 2, first.begin()));
    EXPECT_TRUE(std::equal(again.begin() + kRamp * 2, again.end(), first.begin() + kRamp * 2));
}

TEST(SoundMixerTest, PlayPauseAndStopAreWhatTheGameAsked) {
    SoundMixer mixer;
    ASSERT_TRUE(mixer.LoadMusic(Tone()));
    mixer.PlayMusic();
    MixFor(mixer, 2000);
    mixer.PauseMusic();
    EXPECT_TRUE(mixer.MusicPlaying());
    EXPECT_TRUE(mixer.MusicPaused());
    mixer.ResumeMusic();
    EXPECT_FALSE(mixer.MusicPaused());
    // Stopped while paused, and while its fade is still to be mixed: stopped at once all the same.
    mixer.PauseMusic();
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicPlaying());
    EXPECT_FALSE(mixer.MusicPaused());
    mixer.ResumeMusic();
    EXPECT_FALSE(mixer.MusicPlaying());
    mixer.PlayMusic();
    EXPECT_TRUE(mixer.MusicPlaying());
    EXPECT_FALSE(mixer.MusicPaused());
}

// What the game asks of the music between two buffers.
enum class Ask { Play, Stop, Pause, Resume, HalfVolume, FullVolume, Quit };

void Apply(SoundMixer& mixer, Ask ask) {
    switch (ask) {
        case Ask::Play:
            mixer.PlayMusic();
            break;
        case Ask::Stop:
            mixer.StopMusic();
            break;
        case Ask::Pause:
            mixer.PauseMusic();
            break;
        case Ask::Resume:
            mixer.ResumeMusic();
            break;
        case Ask::HalfVolume:
            mixer.SetMusicVolume(50);
            break;
        case Ask::FullVolume:
            mixer.SetMusicVolume(100);
            break;
        case Ask::Quit:
            // As the game's quit does it: the volume down in steps, then a stop, all at once.
            for (int volume = 100; volume >= 10; volume -= 10) mixer.SetMusicVolume(volume);
            mixer.StopMusic();
            break;
    }
}

// From output frame `at` on, the music is the tone from its frame `source` on, heading for `gain`.
struct Heard {
    int at;
    int source;
    double gain;
};

struct EdgeCase {
    const char* name;
    std::vector<std::pair<Ask, int>> steps;  // each asked, then so many frames mixed
    std::vector<Heard> heard;
};

// A click is a jump in the music's level: it may go from silence to full no faster than in about
// 4.5 ms, and must be there within 50 ms. The level is read off each sample against the tone's own
// sample (where that is loud enough to give it to a thousandth).
constexpr double kMostPerFrame = 1.0 / 200;
constexpr int kSettled = 44100 / 20;
constexpr double kReadTo = 0.002;

TEST(SoundMixerTest, TheMusicFadesInAndOutInsteadOfClicking) {
    const std::vector<std::int16_t> tone = SoundMixer::DecodeEffect(Tone(), 44100);
    ASSERT_EQ(tone.size(), 2u * 44100);
    const int r = kRamp;
    const EdgeCase kCases[] = {
        {"started", {{Ask::Play, 8000}}, {{0, 0, 1.0}}},
        {"stopped (M off)", {{Ask::Play, 10000}, {Ask::Stop, 6000}}, {{0, 0, 1.0}, {10000, 10000, 0.0}}},
        {"M off, then on again",
         {{Ask::Play, 10000}, {Ask::Stop, 5000}, {Ask::Play, 8000}},
         {{0, 0, 1.0}, {10000, 10000, 0.0}, {15000, 0, 1.0}}},
        {"paused and resumed where it went quiet",
         {{Ask::Play, 10000}, {Ask::Pause, 5000}, {Ask::Resume, 8000}},
         {{0, 0, 1.0}, {10000, 10000, 0.0}, {15000, 10000 + r, 1.0}}},
        {"paused, stopped, played again from the start",
         {{Ask::Play, 10000}, {Ask::Pause, 3000}, {Ask::Stop, 2000}, {Ask::Play, 8000}},
         {{0, 0, 1.0}, {10000, 10000, 0.0}, {15000, 0, 1.0}}},
        {"played again while it sounds: out, then in from the start",
         {{Ask::Play, 10000}, {Ask::Play, 8000}},
         {{0, 0, 1.0}, {10000, 10000, 0.0}, {10000 + r, 0, 1.0}}},
        {"stopped while it fades in",
         {{Ask::Play, r / 3}, {Ask::Stop, 6000}},
         {{0, 0, 1.0}, {r / 3, r / 3, 0.0}}},
        {"volume halved and brought back",
         {{Ask::Play, 8000}, {Ask::HalfVolume, 6000}, {Ask::FullVolume, 6000}},
         {{0, 0, 1.0}, {8000, 8000, 0.5}, {14000, 14000, 1.0}}},
        {"the game quitting", {{Ask::Play, 10000}, {Ask::Quit, 6000}}, {{0, 0, 1.0}, {10000, 10000, 0.0}}},
    };
    for (const EdgeCase& c : kCases) {
        SoundMixer mixer;
        ASSERT_TRUE(mixer.LoadMusic(Tone()));
        std::vector<std::int16_t> out;
        for (const auto& [ask, frames] : c.steps) {
            Apply(mixer, ask);
            const std::vector<std::int16_t> more = MixFor(mixer, frames);
            out.insert(out.end(), more.begin(), more.end());
        }
        const int total = static_cast<int>(out.size() / 2);
        int steady = 0;
        // Silence before the first start.
        int lastAt = -1;
        double last = 0.0;
        for (std::size_t h = 0; h < c.heard.size(); ++h) {
            const Heard& from = c.heard[h];
            const int to = h + 1 < c.heard.size() ? c.heard[h + 1].at : total;
            const double before = last;
            double furthest = before;
            for (int i = from.at; i < to; ++i) {
                const std::size_t t = static_cast<std::size_t>(from.source + i - from.at) % 44100;
                for (int ch = 0; ch < 2; ++ch) {
                    const int want = tone[t * 2 + ch], got = out[static_cast<std::size_t>(i) * 2 + ch];
                    if (i >= from.at + kSettled) {
                        ASSERT_EQ(got, static_cast<int>(want * from.gain))
                            << c.name << ": not settled at " << from.gain << " by 50 ms, frame " << i;
                        ++steady;
                    }
                    if (std::abs(want) < 1000) continue;
                    const double level = double(got) / want;
                    ASSERT_LE(std::abs(level - last), kMostPerFrame * (i - lastAt) + kReadTo)
                        << c.name << ": the level jumps from " << last << " to " << level << " at frame "
                        << i;
                    // On its way, it only ever moves towards where it is heading, and stops there.
                    if (i < from.at + kSettled) {
                        if (from.gain >= before) {
                            ASSERT_GE(level, furthest - kReadTo) << c.name << ": falls back, frame " << i;
                            ASSERT_LE(level, from.gain + kReadTo) << c.name << ": overshoots, frame " << i;
                        } else {
                            ASSERT_LE(level, furthest + kReadTo) << c.name << ": rises back, frame " << i;
                            ASSERT_GE(level, from.gain - kReadTo) << c.name << ": overshoots, frame " << i;
                        }
                        furthest =
                            from.gain >= before ? std::max(furthest, level) : std::min(furthest, level);
                    }
                    last = level;
                    lastAt = i;
                }
            }
        }
        EXPECT_GT(steady, 4000) << c.name << ": too little of it settled to tell";
    }
}

// The device is closed once the mixer says it is silent: the buffer that says so ends at silence,
// and so does everything after it.
TEST(SoundMixerTest, SilentOnlyOnceTheFadeHasBeenMixedToItsEnd) {
    const struct {
        const char* name;
        bool music;
        bool effect;
        Ask ask;
    } kCases[] = {
        {"music stopped", true, false, Ask::Stop},
        {"music paused", true, false, Ask::Pause},
        {"the game quitting", true, false, Ask::Quit},
        {"music stopped under an effect", true, true, Ask::Stop},
    };
    for (const auto& c : kCases) {
        SoundMixer mixer;
        ASSERT_TRUE(mixer.LoadMusic(Tone()));
        ASSERT_TRUE(mixer.LoadEffect(1, Tone()));
        EXPECT_TRUE(mixer.Silent()) << c.name << ", before anything plays";
        if (c.music) mixer.PlayMusic();
        if (c.effect) mixer.PlayEffect(1);
        EXPECT_FALSE(mixer.Silent()) << c.name;
        MixFor(mixer, 10000);
        Apply(mixer, c.ask);
        if (c.effect) mixer.StopEffects();
        EXPECT_FALSE(mixer.Silent()) << c.name << ": silent before its fade was mixed";
        std::vector<std::int16_t> piece;
        int mixed = 0;
        for (; !mixer.Silent() && mixed < 44100; mixed += 512) piece = MixFor(mixer, 512);
        EXPECT_LE(mixed, 44100 / 20) << c.name << ": still sounding after 50 ms";
        ASSERT_EQ(piece.size(), 1024u) << c.name;
        EXPECT_EQ(piece[1022], 0) << c.name;
        EXPECT_EQ(piece[1023], 0) << c.name;
        EXPECT_TRUE(Silent(MixFor(mixer, 4410))) << c.name;
    }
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
        // Once both have faded in.
        for (std::size_t i = kRamp * 2; i < quiet.size(); i += 97)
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

// The game quits with the music playing (the volume stepped down and the music stopped at once,
// then the runtime released): what SDL's disk audio driver wrote must end on the fade, not cut off
// under full music as the device closes.
TEST(SoundMixerOnTheDevice, TheRecordingEndsOnTheFadeWhenTheGameQuits) {
    integration::ScratchDir dir;
    const std::filesystem::path recording = dir.path() / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    {
        SdlRuntime rt;
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sound));
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        ASSERT_TRUE(rt.LoadSound(0, Tone()));
        rt.PlaySoundLooped(0);
        // A third of a second of it heard, in what the device took, so a busy machine hears as much.
        // The clock only guards against a device that stopped, and says so.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::error_code error;
        while (std::filesystem::file_size(recording, error) < 44100u * 4 / 3 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (std::filesystem::file_size(recording, error) < 44100u * 4 / 3)
            ADD_FAILURE() << "the device took no more sound for 120 s (the wall-clock guard)";
        for (int volume = 100; volume >= 10; volume -= 10) rt.SetSoundVolume(0, volume);
        rt.StopSound(0);
        rt.Release();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::vector<std::uint8_t> bytes = integration::ReadBytes(recording);
    ASSERT_GE(bytes.size(), 44100u * 4 / 3);
    std::vector<std::int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    ASSERT_GT(Rms(heard), 1000.0) << "no music heard";
    EXPECT_EQ(heard.end()[-1], 0);
    EXPECT_EQ(heard.end()[-2], 0);
    // The last 2 ms of sound are the fade's quiet end: well under the music's peak.
    std::size_t end = heard.size();
    while (end > 0 && heard[end - 1] == 0) --end;
    ASSERT_GT(end, 2u * 88);
    int loudest = 0, last = 0;
    for (std::size_t i = 0; i < end; ++i) loudest = std::max(loudest, std::abs(int(heard[i])));
    for (std::size_t i = end - 2 * 88; i < end; ++i) last = std::max(last, std::abs(int(heard[i])));
    EXPECT_LT(last, loudest / 10) << "cut off at " << last << " of a peak of " << loudest;
}

}  // namespace
}  // namespace tk
