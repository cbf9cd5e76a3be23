// The synthesiser's parts: each instrument's notes, the hall, and the folding of a loop.
#include "synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "score.h"
#include "seam.h"

namespace tk::music {
namespace {

using testing::MeasureSeam;
using testing::SeamIsSmooth;

size_t At(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kSampleRate));
}

StereoBuffer PlayNote(Instrument instrument, int pitch, double writtenSeconds, double bufferSeconds,
                      uint64_t seed = 7, double amplitude = 0.5) {
    StereoBuffer out(At(bufferSeconds));
    NoteEvent note;
    note.instrument = instrument;
    note.pitch = pitch;
    note.length = At(writtenSeconds);
    note.amplitude = amplitude;
    note.seed = seed;
    RenderNote(note, out);
    return out;
}

// Root mean square of the two channels together, from one time to another.
double Rms(const StereoBuffer& buffer, double from, double to) {
    const size_t begin = At(from);
    const size_t end = std::min(At(to), buffer.frames());
    double sum = 0.0;
    for (size_t n = begin; n < end; ++n) {
        sum += buffer.left[n] * buffer.left[n] + buffer.right[n] * buffer.right[n];
    }
    return end > begin ? std::sqrt(sum / (2.0 * (end - begin))) : 0.0;
}

std::vector<double> Mid(const StereoBuffer& buffer, double from, double to) {
    std::vector<double> mid;
    for (size_t n = At(from); n < std::min(At(to), buffer.frames()); ++n) {
        mid.push_back(0.5 * (buffer.left[n] + buffer.right[n]));
    }
    return mid;
}

// The power of one frequency in a stretch of samples, with a Hann window.
double PowerAt(const std::vector<double>& samples, double hertz) {
    const double w = 2.0 * std::numbers::pi * hertz / kSampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        const double s0 = samples[i] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The share of a stretch's power that lies above a frequency, from a plain radix-2 FFT.
double ShareAbove(std::vector<double> samples, double hertz) {
    size_t size = 1;
    while (size * 2 <= samples.size()) size *= 2;
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < size; ++i) {
        a[i] = samples[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / size));
    }
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= size; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / length);
        for (size_t i = 0; i < size; i += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
    double total = 0.0, above = 0.0;
    for (size_t k = 1; k < size / 2; ++k) {
        const double power = std::norm(a[k]);
        total += power;
        if (k * static_cast<double>(kSampleRate) / size > hertz) above += power;
    }
    return total > 0.0 ? above / total : 0.0;
}

double Hz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

struct InstrumentCase {
    Instrument instrument;
    int pitch;
};

const InstrumentCase kStruck[] = {
    {Instrument::kCelesta, 60}, {Instrument::kCelesta, 84}, {Instrument::kGlock, 72},
    {Instrument::kGlock, 96},   {Instrument::kChime, 69},   {Instrument::kChime, 86},
};
const InstrumentCase kSustained[] = {
    {Instrument::kStrings, 53}, {Instrument::kStrings, 77}, {Instrument::kFlute, 77},
    {Instrument::kFlute, 89},   {Instrument::kBass, 36},    {Instrument::kBass, 45},
};

TEST(InstrumentTest, StruckNotesDieAwayAndStayDown) {
    for (const auto& c : kStruck) {
        SCOPED_TRACE(std::string(InstrumentName(c.instrument)) + " " + std::to_string(c.pitch));
        const StereoBuffer note = PlayNote(c.instrument, c.pitch, 0.25, 4.0);
        const double early = Rms(note, 0.02, 0.12);
        ASSERT_GT(early, 0.01);
        EXPECT_LT(Rms(note, 3.0, 3.1), early / 30.0);  // at least 30 dB down after three seconds
        // Window by window the sound only falls (a little slack for partials beating together).
        double previous = Rms(note, 0.1, 0.2);
        for (double t = 0.2; t < 3.0; t += 0.1) {
            const double now = Rms(note, t, t + 0.1);
            EXPECT_LE(now, previous * 1.05 + 1e-9) << "at " << t << " s";
            previous = now;
        }
    }
}

TEST(InstrumentTest, SustainedNotesHoldThenRelease) {
    for (const auto& c : kSustained) {
        SCOPED_TRACE(std::string(InstrumentName(c.instrument)) + " " + std::to_string(c.pitch));
        const StereoBuffer note = PlayNote(c.instrument, c.pitch, 1.5, 4.0);
        const double held = Rms(note, 1.2, 1.4);
        ASSERT_GT(held, 0.02);
        EXPECT_LT(Rms(note, 2.9, 3.0), held / 300.0);  // about 50 dB down well after the release
        // Everything past the note's span is untouched.
        NoteEvent event{c.instrument, c.pitch, 0, At(1.5), 0.5, 0.0, 7};
        const size_t span = NoteSpan(event);
        ASSERT_LT(span, note.frames());
        for (size_t n = span; n < note.frames(); ++n) ASSERT_EQ(note.left[n], 0.0f) << n;
    }
}

TEST(InstrumentTest, StringsSwellSlowly) {
    const StereoBuffer note = PlayNote(Instrument::kStrings, 65, 2.0, 3.0);
    EXPECT_LT(Rms(note, 0.0, 0.05), Rms(note, 0.6, 0.7) / 5.0);
}

TEST(InstrumentTest, EveryNoteStartsFromSilence) {
    std::vector<InstrumentCase> all(std::begin(kStruck), std::end(kStruck));
    all.insert(all.end(), std::begin(kSustained), std::end(kSustained));
    all.push_back({Instrument::kSleigh, kUnpitched});
    for (const auto& c : all) {
        SCOPED_TRACE(std::string(InstrumentName(c.instrument)) + " " + std::to_string(c.pitch));
        const StereoBuffer note = PlayNote(c.instrument, c.pitch, 0.5, 1.0);
        EXPECT_EQ(note.left[0], 0.0f);
        EXPECT_EQ(note.right[0], 0.0f);
        // A note that jumped in would show a large second sample; an attack ramp keeps it tiny.
        EXPECT_LT(std::abs(note.left[1]), 0.005);
        EXPECT_LT(std::abs(note.right[1]), 0.005);
        EXPECT_GT(Rms(note, 0.0, 0.5), 0.001);  // and it does sound
    }
}

TEST(InstrumentTest, PitchedNotesSoundAtTheirPitch) {
    std::vector<InstrumentCase> all(std::begin(kStruck), std::end(kStruck));
    all.insert(all.end(), std::begin(kSustained), std::end(kSustained));
    for (const auto& c : all) {
        SCOPED_TRACE(std::string(InstrumentName(c.instrument)) + " " + std::to_string(c.pitch));
        const StereoBuffer note = PlayNote(c.instrument, c.pitch, 1.5, 1.5);
        const std::vector<double> middle = Mid(note, 0.5, 1.0);
        const double f = Hz(c.pitch);
        const double at = PowerAt(middle, f);
        // A semitone either side, and the octave below, hold far less.
        EXPECT_GT(at, 10.0 * PowerAt(middle, f * std::pow(2.0, 1.0 / 12.0)));
        EXPECT_GT(at, 10.0 * PowerAt(middle, f / std::pow(2.0, 1.0 / 12.0)));
        EXPECT_GT(at, 10.0 * PowerAt(middle, f / 2.0));
    }
}

TEST(InstrumentTest, NothingHarshAtTheTop) {
    std::vector<InstrumentCase> all(std::begin(kStruck), std::end(kStruck));
    all.insert(all.end(), std::begin(kSustained), std::end(kSustained));
    all.push_back({Instrument::kStrings, 96});  // a pad note far higher than the score asks for
    for (const auto& c : all) {
        SCOPED_TRACE(std::string(InstrumentName(c.instrument)) + " " + std::to_string(c.pitch));
        const StereoBuffer note = PlayNote(c.instrument, c.pitch, 1.0, 1.0);
        // Under a ten-thousandth of the power above 16 kHz: no raw edges, no aliasing hiss.
        EXPECT_LT(ShareAbove(Mid(note, 0.0, 1.0), 16000.0), 1e-4);
    }
}

TEST(InstrumentTest, TheSeedDecidesTheDetailAndNothingElseDoes) {
    for (const Instrument instrument : {Instrument::kStrings, Instrument::kSleigh}) {
        SCOPED_TRACE(std::string(InstrumentName(instrument)));
        const int pitch = instrument == Instrument::kSleigh ? kUnpitched : 60;
        const StereoBuffer first = PlayNote(instrument, pitch, 0.5, 1.0, 11);
        const StereoBuffer again = PlayNote(instrument, pitch, 0.5, 1.0, 11);
        const StereoBuffer other = PlayNote(instrument, pitch, 0.5, 1.0, 12);
        EXPECT_EQ(first.left, again.left);
        EXPECT_EQ(first.right, again.right);
        EXPECT_NE(first.left, other.left);
    }
}

TEST(ReverbTest, AnImpulseRingsInStereoAndDiesAway) {
    StereoBuffer buffer(At(4.0));
    buffer.left[100] = 1.0f;
    Reverb hall(2.4);
    hall.Process(buffer);
    const double early = Rms(buffer, 0.1, 0.3);
    ASSERT_GT(early, 1e-4);
    EXPECT_LT(Rms(buffer, 3.5, 3.6), early / 1000.0);  // beyond 60 dB down a second after its T60
    // The hall spreads a left-only click over both sides, differently.
    double right = 0.0, difference = 0.0;
    for (size_t n = 0; n < buffer.frames(); ++n) {
        right += std::abs(buffer.right[n]);
        difference += std::abs(buffer.left[n] - buffer.right[n]);
    }
    EXPECT_GT(right, 0.0);
    EXPECT_GT(difference, 0.0);
}

// Folding a loop's tail onto its start is only right if the hall is linear.
TEST(ReverbTest, IsLinear) {
    StereoBuffer a = PlayNote(Instrument::kCelesta, 72, 0.3, 1.5);
    StereoBuffer b = PlayNote(Instrument::kStrings, 57, 0.8, 1.5);
    StereoBuffer sum(a.frames());
    for (size_t n = 0; n < sum.frames(); ++n) {
        sum.left[n] = a.left[n] + b.left[n];
        sum.right[n] = a.right[n] + b.right[n];
    }
    Reverb hall;
    hall.Process(a);
    hall.Process(b);
    hall.Process(sum);
    double worst = 0.0;
    for (size_t n = 0; n < sum.frames(); ++n) {
        worst = std::max(worst, static_cast<double>(std::abs(sum.left[n] - a.left[n] - b.left[n])));
        worst = std::max(worst, static_cast<double>(std::abs(sum.right[n] - a.right[n] - b.right[n])));
    }
    EXPECT_LT(worst, 1e-5);
}

// Two bars that start with a rest and end on a long, ringing chord.
constexpr const char* kRingingEnd =
    "tempo 120\nbeats 4\n"
    "voice bell celesta gain=0.8 reverb=0.5\n"
    "voice chord strings gain=0.5 reverb=0.6\n"
    "part a\n"
    "bell  r:1 C5:1 E5 G5 | r:2 C6:2\n"
    "chord r:1 [C4 E4 G4]:3 | [F3 A3 C4]:4\n"
    "form a\n";

TEST(LoopTest, TheEndRingsOnIntoTheStart) {
    Score score;
    std::string error;
    ASSERT_TRUE(ParseScore(kRingingEnd, score, error)) << error;
    RenderReport report;
    const StereoBuffer music = RenderScore(score, RenderSettings{}, report);
    ASSERT_EQ(music.frames(), LoopFrames(score));
    ASSERT_EQ(music.frames(), At(4.0));  // two bars of four beats at 120 a minute
    // The score rests for the first beat, yet the last chord's release and the hall are heard there.
    EXPECT_GT(Rms(music, 0.0, 0.1), 0.01);
    const auto seam = MeasureSeam({music.left, music.right}, At(0.05));
    EXPECT_TRUE(SeamIsSmooth(seam)) << "jump " << seam.jump << ", largest step nearby " << seam.nearbyStep;
    EXPECT_NEAR(report.peak, std::pow(10.0, -3.0 / 20.0), 1e-4);
    EXPECT_LT(report.tailResidueDb, -120.0);  // nothing was still sounding when the tail ended
}

TEST(LoopTest, CuttingInsteadOfFoldingClicks) {
    Score score;
    std::string error;
    ASSERT_TRUE(ParseScore(kRingingEnd, score, error)) << error;
    RenderSettings settings;
    settings.loop = false;
    RenderReport report;
    StereoBuffer music = RenderScore(score, settings, report);
    ASSERT_GT(music.frames(), LoopFrames(score));
    music.left.resize(LoopFrames(score));
    music.right.resize(LoopFrames(score));
    const auto seam = MeasureSeam({music.left, music.right}, At(0.05));
    EXPECT_FALSE(SeamIsSmooth(seam)) << "jump " << seam.jump << ", largest step nearby " << seam.nearbyStep;
}

// An effect starting on a loud struck note and cut while a string chord still sounds: the fades
// take both ends to silence smoothly, and the peak sits at the effect level.
TEST(EffectTest, FadesBothEndsToSilenceAtTheEffectLevel) {
    constexpr const char* kAbrupt =
        "tempo 240\nbeats 2\n"
        "voice hit celesta gain=1.0 reverb=0.0\n"
        "voice pad strings gain=0.8 reverb=0.0\n"
        "part a\nhit C5:2\npad [C4 E4 G4]:2\nform a\n";
    Score score;
    std::string error;
    ASSERT_TRUE(ParseScore(kAbrupt, score, error)) << error;
    RenderReport report;
    const StereoBuffer effect = RenderEffect(score, report);
    ASSERT_EQ(effect.frames(), LoopFrames(score) + At(kEffectTailSeconds));
    EXPECT_NEAR(report.peak, std::pow(10.0, kEffectPeakDbfs / 20.0), 0.02);
    const size_t last = effect.frames() - 1;
    for (const auto* channel : {&effect.left, &effect.right}) {
        const std::vector<float>& c = *channel;
        EXPECT_EQ(c[0], 0.0f);
        EXPECT_EQ(c[last], 0.0f);
        // The first half millisecond and the last millisecond stay near silence.
        for (size_t n = 0; n < At(0.0005); ++n) EXPECT_LT(std::abs(c[n]), 0.02f) << n;
        for (size_t n = last - At(0.001); n <= last; ++n) EXPECT_LT(std::abs(c[n]), 1e-3f) << n;
        // Over the fade-out the sound only falls, 10 ms at a time.
        double previous = 1.0;
        for (size_t start = last + 1 - At(kEffectFadeOutSeconds); start + At(0.01) <= last + 1;
             start += At(0.01)) {
            double sum = 0.0;
            for (size_t n = start; n < start + At(0.01); ++n) sum += static_cast<double>(c[n]) * c[n];
            const double rms = std::sqrt(sum / At(0.01));
            EXPECT_LE(rms, previous * 1.02) << start;
            previous = rms;
        }
    }
    // Unfaded, the same render ends loud: the fade is what silences it.
    RenderSettings plain;
    plain.loop = false;
    plain.tailSeconds = kEffectTailSeconds;
    plain.peakDbfs = kEffectPeakDbfs;
    RenderReport plainReport;
    const StereoBuffer unfaded = RenderScore(score, plain, plainReport);
    EXPECT_GT(std::abs(unfaded.left[last - At(kEffectFadeOutSeconds)]), 1e-3);
}

TEST(LoopTest, RenderingIsRepeatable) {
    Score score;
    std::string error;
    ASSERT_TRUE(ParseScore(kRingingEnd, score, error)) << error;
    RenderReport first, second;
    const StereoBuffer a = RenderScore(score, RenderSettings{}, first);
    const StereoBuffer b = RenderScore(score, RenderSettings{}, second);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

struct SeamCase {
    const char* name;
    double cycles;  // of a 441 Hz sine over the loop
    double offset;  // added to the second half
    bool smooth;
};

// The seam check itself, on loops whose answer is known.
TEST(SeamCheckTest, TellsASmoothLoopFromACut) {
    const SeamCase cases[] = {
        {"whole cycles", 441.0, 0.0, true},
        {"cut mid-cycle", 441.25, 0.0, false},
        {"a step in level", 441.0, 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t frames = kSampleRate;
        std::vector<float> samples(frames);
        for (size_t n = 0; n < frames; ++n) {
            samples[n] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * c.cycles * n / frames) +
                                            (n >= frames / 2 ? c.offset : 0.0));
        }
        EXPECT_EQ(SeamIsSmooth(MeasureSeam({samples, samples}, 2205)), c.smooth);
    }
}

}  // namespace
}  // namespace tk::music
