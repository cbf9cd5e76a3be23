/*
 * Adds one note of a given instrument into a stereo buffer, on top of what is already there, so
 * overlapping notes sum. RenderNote is the way in: it takes the note's length in samples from
 * NoteSpan, trims it to the buffer and hands pointers to the note's first sample to one render
 * function. An instrument's span function and render function share decay and release times, so a
 * change to one usually needs the other: too short a span cuts the tail audibly, too long a one
 * computes silence. Random detail comes from a generator seeded by the note, so no state outlives
 * a call.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "synth_dsp.h"

namespace tk::music {
namespace {

using namespace dsp;

// ---- Struck instruments: a few partials, each fading exponentially, the high ones sooner. ----

struct Partial {
    double ratio;   // of the fundamental
    double amp;     // relative
    // Divides the decay time: with a fundamental that takes 3.2 s to fall 60 dB, a partial with
    // 7.0 here takes about 0.46 s.
    double faster;  // how many times faster than the fundamental it dies away
};

// The recipe StruckSpan and RenderStruck both work from, so the span and the sound follow the same
// decay and damper.
struct StruckVoice {
    const Partial* partials;
    int count;
    double t60;         // of the fundamental, seconds
    double attack;      // seconds
    double damperHold;  // seconds after the written length until the damper falls; < 0 rings on
    double damperTime;  // time constant of the damper
};

constexpr Partial kCelestaPartials[] = {
    {1.0, 1.0, 1.0},
    {2.0, 0.20, 1.8},
    {3.0, 0.05, 2.6},
    {4.07, 0.035, 3.4},
};
constexpr Partial kGlockPartials[] = {
    {1.0, 1.0, 1.0},
    {2.756, 0.26, 2.4},
    {5.404, 0.09, 4.2},
    {8.933, 0.035, 7.0},
};

// Higher notes ring for less time: 2.4 s at 440 Hz, about 1.9 s at 880 Hz. The clamp keeps extreme
// pitches between 0.9 and 4 s.
double CelestaT60(double hz) {
    return std::clamp(2.4 * std::pow(440.0 / hz, 0.35), 0.9, 4.0);
}
double GlockT60(double hz) {
    return std::clamp(3.2 * std::pow(1046.0 / hz, 0.3), 1.2, 5.0);
}
double ChimeT60(double hz) {
    return std::clamp(4.0 * std::pow(660.0 / hz, 0.3), 1.8, 6.0);
}

// The literal 4 must match the length of the partial table, since RenderStruck indexes the table
// by it. Anything other than the glockenspiel gets the celesta's recipe, so a further struck
// instrument needs its own branch here.
StruckVoice Struck(Instrument instrument, double hz) {
    if (instrument == Instrument::kGlock) return {kGlockPartials, 4, GlockT60(hz), 0.0015, -1.0, 0.0};
    return {kCelestaPartials, 4, CelestaT60(hz), 0.002, 0.45, 0.22};
}

// Takes the earlier of two ends, natural decay or damper. A celesta A at 440 Hz held for 0.5 s
// decays for 2.4 * 1.5 = 3.6 s, but the damper silences it by 0.5 + 0.45 + 11 * 0.22 = 3.37 s, so
// 3.37 s is used. The glockenspiel has no damper and takes the decay alone.
size_t StruckSpan(const NoteEvent& note) {
    const StruckVoice voice = Struck(note.instrument, MidiToHz(note.pitch));
    double seconds = voice.t60 * 1.5;  // -90 dB
    if (voice.damperHold >= 0.0) {
        const double damped =
            static_cast<double>(note.length) / kFs + voice.damperHold + 11.0 * voice.damperTime;  // -95 dB
        seconds = std::min(seconds, damped);
    }
    return Samples(seconds);
}

// Sums the partials into a mono buffer first, then applies attack, damper, level and pan once to
// the sum.
void RenderStruck(const NoteEvent& note, size_t span, float* left, float* right) {
    const double hz = MidiToHz(note.pitch);
    const StruckVoice voice = Struck(note.instrument, hz);
    const PanGains gains = Pan(note.pan);
    Random random(note.seed);
    std::vector<double> mono(span, 0.0);
    for (int p = 0; p < voice.count; ++p) {
        const Partial& partial = voice.partials[p];
        const double partialHz = hz * partial.ratio;
        // A partial too close to half the sample rate would fold back as a false lower tone, so
        // high notes keep fewer partials. The tables list ratios in rising order, so once one is
        // skipped the rest are too, and the phases drawn for the lower ones are unaffected.
        if (partialHz > kNyquistGuard) continue;
        // The fundamental starts at phase zero; the other partials start anywhere, which varies
        // the strike from seed to seed.
        Phasor osc(partialHz, random.Between(0.0, kTwoPi) * (p == 0 ? 0.0 : 1.0));
        // The amplitude falls by the same factor every sample: keep it as a running product.
        const double fall = std::exp(-kLn1000 * partial.faster / (voice.t60 * kFs));
        double amp = partial.amp;
        for (size_t n = 0; n < span; ++n) {
            mono[n] += amp * osc.Next();
            amp *= fall;
        }
    }
    const size_t attack = Samples(voice.attack);
    // Without a damper the start is set beyond any sample index, so the test in the loop never
    // passes.
    const double damperStart =
        voice.damperHold >= 0.0 ? static_cast<double>(note.length) + voice.damperHold * kFs : 1e300;
    // The condition also avoids a division by zero, as an undamped voice has a damperTime of 0.
    const double damperFall = voice.damperHold >= 0.0 ? std::exp(-1.0 / (voice.damperTime * kFs)) : 1.0;
    double damper = 1.0;
    for (size_t n = 0; n < span; ++n) {
        double env = note.amplitude;
        if (n < attack) env *= SmoothRise(static_cast<double>(n), static_cast<double>(attack));
        // A running product, so the damper fades smoothly from 1 on top of the partials' own
        // decay.
        if (static_cast<double>(n) >= damperStart) damper *= damperFall;
        const double value = mono[n] * env * damper;
        left[n] += static_cast<float>(value * gains.left);
        right[n] += static_cast<float>(value * gains.right);
    }
}

// ---- The chime: two-operator FM with an inharmonic ratio; the index falls, leaving a pure tone. ----

constexpr double kChimeRatio = 3.5;

// The written length plays no part: a chime rings out for one and a half times its 60 dB decay,
// which is 90 dB.
size_t ChimeSpan(const NoteEvent& note) {
    return Samples(ChimeT60(MidiToHz(note.pitch)) * 1.5);
}

void RenderChime(const NoteEvent& note, size_t span, float* left, float* right) {
    const double hz = MidiToHz(note.pitch);
    const double t60 = ChimeT60(hz);
    const PanGains gains = Pan(note.pan);
    // Keep the sidebands under the Nyquist guard: fewer of them for high notes.
    const double index0 = 1.3 * std::min(1.0, 1000.0 / hz);
    // The index falls with a 0.35 s time constant, much sooner than the note itself, so the bright
    // strike gives way to a plain sine while the note still rings.
    const double indexFall = std::exp(-1.0 / (0.35 * kFs));
    const double ampFall = std::exp(-kLn1000 / (t60 * kFs));
    const size_t attack = Samples(0.002);
    const double carrierStep = kTwoPi * hz / kFs;
    const double modulatorStep = carrierStep * kChimeRatio;
    double index = index0;
    double amp = note.amplitude;
    for (size_t n = 0; n < span; ++n) {
        const double t = static_cast<double>(n);
        // Both phases are computed from the sample number instead of being accumulated, so
        // rounding errors do not build up over a long ring.
        const double modulator = std::sin(modulatorStep * t);
        double value = std::sin(carrierStep * t + index * modulator) * amp;
        if (n < attack) value *= SmoothRise(t, static_cast<double>(attack));
        left[n] += static_cast<float>(value * gains.left);
        right[n] += static_cast<float>(value * gains.right);
        index *= indexFall;
        amp *= ampFall;
    }
}

// ---- Strings: three detuned band-limited saws spread across the stereo field, through a low-pass. ----

constexpr double kStringsAttack = 0.45;
constexpr double kStringsRelease = 1.0;  // to -60 dB

// The release drops 60 dB per kStringsRelease, so 1.3 times that leaves the tail 78 dB down when
// it is cut. A 1 s note spans 2.3 s.
size_t StringsSpan(const NoteEvent& note) {
    return note.length + Samples(kStringsRelease * 1.3);
}

// The envelope of a sustained note: a smooth rise, a hold and an exponential release from wherever
// the rise had got to when the note ended.
class SustainEnvelope {
public:
    // Attack and release are in seconds, length in samples. The release is the time to fall 60 dB
    // and must be above zero, since it is a divisor.
    SustainEnvelope(double attack, double release, size_t length)
        : attack_(attack * kFs), fall_(std::exp(-kLn1000 / (release * kFs))), length_(length) {}
    // Call exactly once per output sample, because the position in the note is counted here. Once
    // length_ is reached, level_ is no longer recomputed but shrunk from its last value, so a note
    // shorter than its attack fades without a jump. With a length of 0 the level stays 0.
    double Next() {
        const double t = static_cast<double>(n_);
        if (n_ < length_) {
            level_ = SmoothRise(t, attack_);
        } else {
            level_ *= fall_;
        }
        ++n_;
        return level_;
    }

private:
    double attack_;
    double fall_;
    size_t length_;
    size_t n_ = 0;
    double level_ = 0.0;
};

// Runs the saws at full level through the filters and applies the envelope afterwards, so the
// envelope shapes the filtered sound. Left and right need their own filters because each filter
// carries state from sample to sample.
void RenderStrings(const NoteEvent& note, size_t span, float* left, float* right) {
    const double hz = MidiToHz(note.pitch);
    Random random(note.seed);
    constexpr int kSaws = 3;
    constexpr double kDetuneCents[kSaws] = {-7.0, 0.0, 7.0};
    constexpr double kSpread[kSaws] = {-0.55, 0.0, 0.55};
    double phase[kSaws];
    double step[kSaws];
    PanGains gains[kSaws];
    for (int s = 0; s < kSaws; ++s) {
        phase[s] = random.Uniform();
        const double cents = kDetuneCents[s] + random.Between(-1.5, 1.5);
        // Phase is counted in cycles, from 0 up to 1, so the step is the fraction of a cycle per
        // sample. 1200 cents make an octave, a factor of two.
        step[s] = hz * std::pow(2.0, cents / 1200.0) / kFs;
        gains[s] = Pan(note.pan + kSpread[s]);
    }
    // The filter follows the pitch to keep a similar tone colour: 440 Hz gives 1540 Hz. Below 200
    // Hz it stays at 700 Hz and above 800 Hz at 2800 Hz.
    const double cutoff = std::clamp(hz * 3.5, 700.0, 2800.0);
    StateVariableFilter filterLeft(cutoff, 0.6);
    StateVariableFilter filterRight(cutoff, 0.6);
    StateVariableFilter smoothLeft(cutoff * 1.6, 0.5);
    StateVariableFilter smoothRight(cutoff * 1.6, 0.5);
    Phasor vibrato(random.Between(4.6, 5.4), random.Between(0.0, kTwoPi));
    // For small shifts 2^x is close to 1 + x ln 2, which lets the loop use a multiplication
    // instead of a power. The result is about 0.0017.
    const double vibratoDepth = 3.0 / 1200.0 * std::numbers::ln2;  // three cents
    // A quiet sine at the fundamental, without the vibrato, gives the pad a round, steady core.
    Phasor core(hz, 0.0);
    SustainEnvelope envelope(kStringsAttack, kStringsRelease, note.length);
    const PanGains body = Pan(note.pan);
    const double scale = note.amplitude / kSaws;
    for (size_t n = 0; n < span; ++n) {
        // One bend is shared by the three saws, so their detuning against each other stays
        // constant.
        const double bend = 1.0 + vibratoDepth * vibrato.Next();
        double sumLeft = 0.0;
        double sumRight = 0.0;
        for (int s = 0; s < kSaws; ++s) {
            const double dt = step[s] * bend;
            // PolyBlep rounds off the saw's jump at the wrap, which would otherwise alias. It
            // needs the phase before the step is added, and the same dt that the phase then
            // advances by.
            const double saw = 2.0 * phase[s] - 1.0 - PolyBlep(phase[s], dt);
            phase[s] += dt;
            if (phase[s] >= 1.0) phase[s] -= 1.0;
            sumLeft += saw * gains[s].left;
            sumRight += saw * gains[s].right;
        }
        const double round = 0.35 * core.Next();
        const double env = envelope.Next() * scale;
        const double outLeft = smoothLeft.Process(filterLeft.Process(sumLeft)) + round * body.left;
        const double outRight = smoothRight.Process(filterRight.Process(sumRight)) + round * body.right;
        left[n] += static_cast<float>(outLeft * env);
        right[n] += static_cast<float>(outRight * env);
    }
}

// ---- Flute: a sine with two soft overtones, breath noise and a vibrato that comes in late. ----

constexpr double kFluteRelease = 0.25;

size_t FluteSpan(const NoteEvent& note) {
    return note.length + Samples(kFluteRelease * 1.3);
}

// The overtones are taken from the same phase as the fundamental, so the vibrato bends all of them
// together.
void RenderFlute(const NoteEvent& note, size_t span, float* left, float* right) {
    const double hz = MidiToHz(note.pitch);
    Random random(note.seed);
    const PanGains gains = Pan(note.pan);
    // A small gap before the next note keeps repeated notes apart.
    const size_t sounding = note.length > Samples(0.12) ? note.length - Samples(0.04) : note.length;
    SustainEnvelope envelope(0.07, kFluteRelease, sounding);
    StateVariableFilter breath(std::min(hz * 2.0, 9000.0), 1.5);
    const double vibratoStep = kTwoPi * random.Between(4.9, 5.4) / kFs;
    const size_t vibratoDelay = Samples(0.25);
    const size_t vibratoRamp = Samples(0.45);
    double phase = 0.0;
    double vibratoPhase = 0.0;
    const double step = hz / kFs;
    // The third harmonic is left out of notes where it would come too near half the sample rate
    // and alias.
    const bool thirdFits = 3.0 * hz < kNyquistGuard;
    for (size_t n = 0; n < span; ++n) {
        double depth = 0.0;
        // Guards the unsigned subtraction as well as delaying the vibrato: it starts after 0.25 s
        // and reaches its full 0.4 percent, about 7 cents, at 0.7 s.
        if (n > vibratoDelay)
            depth = 0.004 * std::min(1.0, static_cast<double>(n - vibratoDelay) / vibratoRamp);
        const double bend = 1.0 + depth * std::sin(vibratoPhase);
        vibratoPhase += vibratoStep;
        const double angle = kTwoPi * phase;
        double tone = std::sin(angle) + 0.16 * std::sin(2.0 * angle);
        if (thirdFits) tone += 0.05 * std::sin(3.0 * angle);
        phase += step * bend;
        // Dropping a whole cycle causes no click, because the overtones are whole multiples of the
        // fundamental and wrap at the same point.
        if (phase >= 1.0) phase -= 1.0;
        const double env = envelope.Next();
        // The call advances the filter; the breath sound is its band output, read below, so the
        // return value is not needed.
        breath.Process(random.Between(-1.0, 1.0));
        // More breath for the first 80 ms marks the start of the note.
        const double chiff = n < Samples(0.08) ? 0.10 : 0.035;
        const double value = (tone + chiff * breath.band()) * env * note.amplitude;
        left[n] += static_cast<float>(value * gains.left);
        right[n] += static_cast<float>(value * gains.right);
    }
}

// ---- Bass: a plucked, mostly-sine bass whose overtones fade first. ----

constexpr double kBassRelease = 0.18;

size_t BassSpan(const NoteEvent& note) {
    return note.length + Samples(kBassRelease * 1.3);
}

void RenderBass(const NoteEvent& note, size_t span, float* left, float* right) {
    const double hz = MidiToHz(note.pitch);
    Random random(note.seed);
    const PanGains gains = Pan(note.pan);
    // Ends the note 30 ms early to separate repeated notes. Only notes over 0.1 s are shortened,
    // so the subtraction cannot wrap below zero.
    const size_t sounding = note.length > Samples(0.1) ? note.length - Samples(0.03) : note.length;
    SustainEnvelope envelope(0.012, kBassRelease, sounding);
    Phasor first(hz, 0.0);
    Phasor second(2.0 * hz, random.Between(0.0, kTwoPi));
    Phasor third(3.0 * hz, random.Between(0.0, kTwoPi));
    const double bodyFall = std::exp(-1.0 / (0.7 * kFs));
    const double secondFall = std::exp(-1.0 / (0.35 * kFs));
    const double thirdFall = std::exp(-1.0 / (0.2 * kFs));
    double body = 0.45;  // the part of the level that dies away; 0.55 stays while the note is held
    double secondAmp = 0.35;
    double thirdAmp = 0.14;
    for (size_t n = 0; n < span; ++n) {
        const double tone = first.Next() + secondAmp * second.Next() + thirdAmp * third.Next();
        // Starts at full level and sinks towards 0.55 with a 0.7 s time constant: after 0.7 s the
        // factor is 0.55 + 0.45 * 0.37, about 0.72. The release envelope multiplies this.
        const double value = tone * (0.55 + body) * envelope.Next() * note.amplitude;
        body *= bodyFall;
        secondAmp *= secondFall;
        thirdAmp *= thirdFall;
        left[n] += static_cast<float>(value * gains.left);
        right[n] += static_cast<float>(value * gains.right);
    }
}

// ---- Sleigh bells: one shake is a handful of jingles, each a burst of ringing, band-passed noise. ----

constexpr int kJingles = 6;
constexpr double kShakeSeconds = 0.05;
constexpr double kJingleSeconds = 0.6;  // the ring is 70 dB down by then

// Long enough for a jingle that starts at the very end of the shake to ring out, whatever the
// note's written length.
size_t SleighSpan(const NoteEvent&) {
    return Samples(kShakeSeconds + kJingleSeconds);
}

// The first jingle lands exactly on the beat at full loudness; the other five follow within 50 ms,
// quieter and scattered around the note's pan.
void RenderSleigh(const NoteEvent& note, size_t span, float* left, float* right) {
    Random random(note.seed);
    for (int j = 0; j < kJingles; ++j) {
        const size_t offset = Samples(kShakeSeconds * random.Uniform() * (j == 0 ? 0.0 : 1.0));
        const double loudness = note.amplitude * (j == 0 ? 1.0 : random.Between(0.35, 0.8));
        const PanGains gains = Pan(note.pan + random.Between(-0.3, 0.3));
        const double decay = random.Between(0.015, 0.04);
        const double noiseFall = std::exp(-1.0 / (decay * kFs));
        const double ringFall = std::exp(-1.0 / (0.07 * kFs));
        // Elements of a braced list are evaluated from left to right, so the order of the random
        // draws is fixed here and for the rings below.
        StateVariableFilter bands[3] = {
            StateVariableFilter(5200.0 * random.Between(0.92, 1.08), 6.0),
            StateVariableFilter(7400.0 * random.Between(0.92, 1.08), 6.0),
            StateVariableFilter(9800.0 * random.Between(0.92, 1.08), 6.0),
        };
        Phasor rings[2] = {Phasor(random.Between(4300.0, 6000.0), 0.0),
                           Phasor(random.Between(6500.0, 8800.0), 0.0)};
        const size_t attack = Samples(0.0015);
        double noiseAmp = 1.0;
        double ringAmp = 0.22;
        // Written as a sum because offset can exceed a span trimmed by the buffer's end; span -
        // offset would then wrap to a huge unsigned value.
        for (size_t n = 0; n + offset < span; ++n) {
            const double noise = random.Between(-1.0, 1.0) * noiseAmp;
            double value = 0.0;
            for (auto& band : bands) {
                band.Process(noise);
                value += band.band();
            }
            value += ringAmp * (rings[0].Next() + 0.7 * rings[1].Next());
            if (n < attack) value *= SmoothRise(static_cast<double>(n), static_cast<double>(attack));
            value *= loudness;
            left[n + offset] += static_cast<float>(value * gains.left);
            right[n + offset] += static_cast<float>(value * gains.right);
            // The noise dies with a time constant of 15 to 40 ms and the ring with 70 ms, so the
            // rattle comes first and the metallic tone outlasts it.
            noiseAmp *= noiseFall;
            ringAmp *= ringFall;
        }
    }
}

}  // namespace

// The number of samples the note needs including its tail, before any trimming to a buffer. A new
// instrument needs a case both here and in RenderNote; a value without one gets 0 and is not
// rendered.
size_t NoteSpan(const NoteEvent& note) {
    switch (note.instrument) {
        case Instrument::kCelesta:
        case Instrument::kGlock:
            return StruckSpan(note);
        case Instrument::kChime:
            return ChimeSpan(note);
        case Instrument::kStrings:
            return StringsSpan(note);
        case Instrument::kFlute:
            return FluteSpan(note);
        case Instrument::kBass:
            return BassSpan(note);
        case Instrument::kSleigh:
            return SleighSpan(note);
    }
    return 0;
}

void RenderNote(const NoteEvent& note, StereoBuffer& out) {
    // Must come before the subtraction below, which is unsigned and would wrap for a note starting
    // past the end.
    if (note.start >= out.frames()) return;
    const size_t span = std::min(NoteSpan(note), out.frames() - note.start);
    if (span == 0) return;
    // kUnpitched is -1, which is no real note number, so a pitched instrument given it stays
    // silent instead of sounding a meaningless frequency.
    if (note.pitch == kUnpitched && !IsUnpitched(note.instrument)) return;
    float* left = out.left.data() + note.start;
    float* right = out.right.data() + note.start;
    switch (note.instrument) {
        case Instrument::kCelesta:
        case Instrument::kGlock:
            RenderStruck(note, span, left, right);
            break;
        case Instrument::kChime:
            RenderChime(note, span, left, right);
            break;
        case Instrument::kStrings:
            RenderStrings(note, span, left, right);
            break;
        case Instrument::kFlute:
            RenderFlute(note, span, left, right);
            break;
        case Instrument::kBass:
            RenderBass(note, span, left, right);
            break;
        case Instrument::kSleigh:
            RenderSleigh(note, span, left, right);
            break;
    }
}

}  // namespace tk::music
