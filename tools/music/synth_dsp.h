// The synthesiser's building blocks, shared by the instruments (synth.cpp) and the rendering of
// a whole piece (render.cpp): constants, the note's random generator, pitch and pan, a phasor sine,
// a state-variable filter, click-free rises, the saw's band-limiting and the mixing helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "synth.h"

namespace tk::music::dsp {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFs = kSampleRate;
constexpr double kLn1000 = 6.907755278982137;  // an exponential decay over T60 falls by this many e-folds
constexpr double kNyquistGuard = 0.45 * kFs;   // no partial is made above this

// A small, fast and well-mixed generator; every note owns one, seeded from its place in the score.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }

private:
    uint64_t state_;
};

inline double MidiToHz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Constant-power pan: equal gains of 1/sqrt(2) in the middle.
struct PanGains {
    double left;
    double right;
};
inline PanGains Pan(double pan) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

// A sine made by rotating a phasor: one complex multiply a sample instead of a sin call. Renormalised
// now and then so rounding cannot make it grow or shrink.
class Phasor {
public:
    Phasor(double hertz, double phase)
        : re_(std::cos(phase)),
          im_(std::sin(phase)),
          stepRe_(std::cos(kTwoPi * hertz / kFs)),
          stepIm_(std::sin(kTwoPi * hertz / kFs)) {}
    double Next() {
        const double value = im_;
        const double re = re_ * stepRe_ - im_ * stepIm_;
        im_ = re_ * stepIm_ + im_ * stepRe_;
        re_ = re;
        if (++count_ == 4096) {
            count_ = 0;
            const double norm = 1.0 / std::sqrt(re_ * re_ + im_ * im_);
            re_ *= norm;
            im_ *= norm;
        }
        return value;
    }

private:
    double re_, im_, stepRe_, stepIm_;
    int count_ = 0;
};

// The state-variable filter in its trapezoidal form: stable at any cutoff, low-pass and band-pass outputs.
class StateVariableFilter {
public:
    StateVariableFilter(double cutoff, double q) {
        const double g = std::tan(kPi * std::min(cutoff, 0.49 * kFs) / kFs);
        const double k = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Returns the low-pass output; band() is the band-pass of the same sample.
    double Process(double input) {
        const double v3 = input - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        band_ = v1;
        return v2;
    }
    double band() const { return band_; }

private:
    double a1_, a2_, a3_;
    double ic1_ = 0.0, ic2_ = 0.0, band_ = 0.0;
};

// A rising edge that starts at exactly zero and ends flat, so no note ever starts with a click.
inline double SmoothRise(double t, double attack) {
    if (t >= attack) return 1.0;
    const double x = std::sin(0.5 * kPi * t / attack);
    return x * x;
}

// The band-limited step correction for a saw (polyBLEP): rounds off the jump that would alias.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline size_t Samples(double seconds) {
    return static_cast<size_t>(std::max(0.0, std::round(seconds * kFs)));
}

// ---- Mixing helpers ----

// A one-pole high-pass at a few hertz: takes out any offset without touching the bass.
inline void RemoveDc(std::vector<float>& channel) {
    constexpr double kPole = 0.9995;
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (float& sample : channel) {
        const double out = sample - previousIn + kPole * previousOut;
        previousIn = sample;
        previousOut = out;
        sample = static_cast<float>(out);
    }
}

inline uint64_t NoteSeed(size_t index, const Note& note) {
    Random mix(0x7469'6e73'656cULL ^ (static_cast<uint64_t>(index) << 20) ^
               (static_cast<uint64_t>(note.pitch + 2) << 8) ^ static_cast<uint64_t>(note.voice));
    return mix.Next();
}

}  // namespace tk::music::dsp
