// Rendering a whole piece, and a sound effect, from a score: every note through its instrument,
// the hall's reverb, and the loop's seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "synth.h"
#include "synth_dsp.h"

namespace tk::music {

using namespace dsp;

// ---- Reverb ----

namespace {
// Delay lengths in samples: primes, spread so their echoes do not pile up on one another.
constexpr std::array<int, 8> kLineDelays = {1297, 1453, 1613, 1777, 1931, 2087, 2239, 2383};

// A Schroeder all-pass: smears a click into a short burst before it enters the hall.
class AllPass {
public:
    AllPass(int delay, double gain) : buffer_(delay, 0.0), gain_(gain) {}
    // The slot read is the one written a full delay ago, so the read has to come before the write.
    // With gain 0.5 a single 1.0 comes out as -0.5 at once, then 0.75 one delay later, then 0.375,
    // and so on.
    double Process(double input) {
        const double delayed = buffer_[at_];
        const double stored = input + gain_ * delayed;
        buffer_[at_] = stored;
        at_ = (at_ + 1) % buffer_.size();
        return delayed - gain_ * stored;
    }

private:
    std::vector<double> buffer_;
    double gain_;
    size_t at_ = 0;
};
}  // namespace

// Each line's gain is chosen so that its sound falls by 60 dB, to a thousandth, in decaySeconds.
// If that time is 129700 samples, the 1297-sample line goes round 100 times and needs 10^-0.03,
// about 0.933 a pass. Longer lines go round less often and so get a smaller gain.
Reverb::Reverb(double decaySeconds, double damping) : damping_(damping) {
    for (int i = 0; i < kLines; ++i) {
        lines_[i].assign(kLineDelays[i], 0.0f);
        feedback_[i] = std::pow(10.0, -3.0 * kLineDelays[i] / (decaySeconds * kFs));
    }
}

// Replaces the buffer with the reverberated sound alone. The dry signal is lost, which is why
// RenderScore passes a separate send buffer and adds the result to its mix.
void Reverb::Process(StereoBuffer& buffer) {
    // One pass over the whole buffer: every state starts silent, so the same input always gives the
    // same hall.
    AllPass diffuseLeft[2] = {AllPass(225, 0.5), AllPass(341, 0.5)};
    // The right side uses other delays than the left, so the same input on both sides still
    // reaches the lines as two different signals.
    AllPass diffuseRight[2] = {AllPass(263, 0.5), AllPass(389, 0.5)};
    size_t at[kLines] = {};
    double lowpass[kLines] = {};
    for (auto& line : lines_) std::fill(line.begin(), line.end(), 0.0f);
    double highpassLeft = 0.0, highpassRight = 0.0;
    // The hall gets no deep bass: a one-pole high-pass around 200 Hz on its input.
    const double highpassPole = std::exp(-kTwoPi * 200.0 / kFs);
    double lastInLeft = 0.0, lastInRight = 0.0;
    constexpr double kOutScale = 0.5;
    for (size_t n = 0; n < buffer.frames(); ++n) {
        const double inLeft = buffer.left[n];
        const double inRight = buffer.right[n];
        // Only changes of the input get in: while it stays constant the difference is zero and the
        // output shrinks by highpassPole each sample.
        highpassLeft = highpassPole * (highpassLeft + inLeft - lastInLeft);
        highpassRight = highpassPole * (highpassRight + inRight - lastInRight);
        lastInLeft = inLeft;
        lastInRight = inRight;
        double feedLeft = highpassLeft;
        double feedRight = highpassRight;
        for (auto& stage : diffuseLeft) feedLeft = stage.Process(feedLeft);
        for (auto& stage : diffuseRight) feedRight = stage.Process(feedRight);

        double outputs[kLines];
        double sum = 0.0;
        for (int i = 0; i < kLines; ++i) {
            const double delayed = lines_[i][at[i]];
            // The low-pass sits inside the feedback path, so high frequencies lose a little more
            // on each pass and die away before the low ones. A damping of 0 passes the line
            // through unchanged.
            lowpass[i] = (1.0 - damping_) * delayed + damping_ * lowpass[i];
            outputs[i] = lowpass[i];
            sum += outputs[i];
        }
        // Householder mixing: every line feeds every other, and no energy is made on the way.
        const double reflect = sum * (2.0 / kLines);
        double outLeft = 0.0, outRight = 0.0;
        for (int i = 0; i < kLines; ++i) {
            const double feed = (i % 2 == 0) ? feedLeft : feedRight;
            // All outputs were read in the loop before this one, so no line sees a value written
            // in the same sample. With eight lines, a lone output of 1 gives reflect 0.25: its own
            // line gets 0.75 and the others -0.25, and the squares still add up to 1. Only
            // feedback_ then takes energy away.
            lines_[i][at[i]] = static_cast<float>((outputs[i] - reflect) * feedback_[i] + feed);
            at[i] = (at[i] + 1) % lines_[i].size();
            const double sign = (i / 2) % 2 == 0 ? 1.0 : -1.0;
            if (i % 2 == 0) {
                outLeft += sign * outputs[i];
            } else {
                outRight += sign * outputs[i];
            }
        }
        buffer.left[n] = static_cast<float>(outLeft * kOutScale);
        buffer.right[n] = static_cast<float>(outRight * kOutScale);
    }
}

// ---- The whole piece ----

size_t LoopFrames(const Score& score) {
    return Samples(score.LengthSeconds());
}

// Renders the notes into a dry mix and a reverb send, adds the hall, folds the tail if the piece
// loops, and scales to the wanted peak. The order matters: folding adds samples together, so the
// peak can only be measured after it.
StereoBuffer RenderScore(const Score& score, const RenderSettings& settings, RenderReport& report) {
    report = RenderReport{};
    const size_t loop = LoopFrames(score);
    const size_t tail = Samples(settings.tailSeconds);
    const size_t total = loop + tail;
    StereoBuffer mix(total);
    StereoBuffer send(total);
    const double framesPerBeat = score.SecondsPerBeat() * kFs;

    StereoBuffer scratch;
    for (size_t i = 0; i < score.notes.size(); ++i) {
        const Note& note = score.notes[i];
        const Voice& voice = score.voices[note.voice];
        // Flipping bits of the note's seed gives the loudness variation a different seed from the
        // one the instrument receives in event.seed.
        Random humanise(NoteSeed(i, note) ^ 0x5eed);
        // A player leans a little on the downbeat and lightly on the offbeats.
        const double inBar = std::fmod(note.startBeat, score.beatsPerBar);
        // In a bar of 4, beat 4 is a downbeat and gets 1.06, beat 5 stays at 1.0, and beat 5.5
        // gets 0.92.
        double accent = 1.0;
        if (inBar < 1e-6) {
            accent = 1.06;
        } else if (std::abs(inBar - std::round(inBar)) > 1e-6) {
            accent = 0.92;
        }
        NoteEvent event;
        event.instrument = voice.instrument;
        event.pitch = note.pitch;
        event.start = 0;
        event.length = static_cast<size_t>(std::llround(note.beats * framesPerBeat));
        event.amplitude = voice.gain * note.level * accent * humanise.Between(0.95, 1.05);
        event.pan = voice.pan;
        event.seed = NoteSeed(i, note);
        // Rounded from the absolute beat rather than summed from note lengths, so rounding errors
        // do not build up over the piece.
        const size_t start = static_cast<size_t>(std::llround(note.startBeat * framesPerBeat));
        // Also keeps the unsigned total - start below from wrapping round.
        if (start >= total) continue;
        const size_t span = std::min(NoteSpan(event), total - start);
        // The scratch buffer is shared by all notes, so it is resized and silenced before each
        // one.
        scratch.left.assign(span, 0.0f);
        scratch.right.assign(span, 0.0f);
        RenderNote(event, scratch);
        for (size_t n = 0; n < span; ++n) {
            mix.left[start + n] += scratch.left[n];
            mix.right[start + n] += scratch.right[n];
            send.left[start + n] += static_cast<float>(scratch.left[n] * voice.reverb);
            send.right[start + n] += static_cast<float>(scratch.right[n] * voice.reverb);
        }
    }

    Reverb hall;
    hall.Process(send);
    for (size_t n = 0; n < total; ++n) {
        mix.left[n] += static_cast<float>(send.left[n] * settings.reverbReturn);
        mix.right[n] += static_cast<float>(send.right[n] * settings.reverbReturn);
    }
    RemoveDc(mix.left);
    RemoveDc(mix.right);

    // Measured before the fold, while the tail is still at the end. The loudest sample of the last
    // 0.1 s shows how much sound the tail length cuts off.
    double residue = 0.0;
    for (size_t n = total - std::min(total, Samples(0.1)); n < total; ++n) {
        residue = std::max({residue, std::abs(static_cast<double>(mix.left[n])),
                            std::abs(static_cast<double>(mix.right[n]))});
    }

    if (settings.loop) {
        // Whatever still sounds after the end (rings, releases, the hall) belongs to the start of the
        // next time round: fold it on, so the last sample runs straight into the first.
        for (size_t n = 0; loop > 0 && n < tail; ++n) {
            // The modulo lets a tail longer than the loop wrap several times: with loop 100, frame
            // 230 has n = 130 and lands on frame 30. Reads start at loop and writes stay below it,
            // so folded samples are not folded again.
            mix.left[n % loop] += mix.left[loop + n];
            mix.right[n % loop] += mix.right[loop + n];
        }
        mix.left.resize(loop);
        mix.right.resize(loop);
    }

    double peak = 0.0;
    for (size_t n = 0; n < mix.frames(); ++n) {
        peak = std::max(
            {peak, std::abs(static_cast<double>(mix.left[n])), std::abs(static_cast<double>(mix.right[n]))});
    }
    report.frames = mix.frames();
    report.rawPeak = peak;
    // For a peak of -20 dBFS the target is 0.1, so a raw peak of 0.5 gives a gain of 0.2. Silence
    // keeps a gain of 1, which avoids a division by zero.
    report.gain = peak > 0.0 ? std::pow(10.0, settings.peakDbfs / 20.0) / peak : 1.0;
    // The residue was taken before scaling, so the gain is applied here to state it at the final
    // level. -300 stands for silence, whose logarithm does not exist.
    report.tailResidueDb = residue > 0.0 ? 20.0 * std::log10(residue * report.gain) : -300.0;
    double scaledPeak = 0.0;
    double largestStep = 0.0;
    for (size_t n = 0; n < mix.frames(); ++n) {
        mix.left[n] = static_cast<float>(mix.left[n] * report.gain);
        mix.right[n] = static_cast<float>(mix.right[n] * report.gain);
        scaledPeak = std::max({scaledPeak, std::abs(static_cast<double>(mix.left[n])),
                               std::abs(static_cast<double>(mix.right[n]))});
        if (n > 0) {
            largestStep = std::max({largestStep, std::abs(static_cast<double>(mix.left[n] - mix.left[n - 1])),
                                    std::abs(static_cast<double>(mix.right[n] - mix.right[n - 1]))});
        }
    }
    report.peak = scaledPeak;
    report.largestStep = largestStep;
    if (mix.frames() > 0) {
        const size_t last = mix.frames() - 1;
        // The step from the last sample back to the first, which the largestStep loop does not
        // cover.
        report.seamJump = std::max(std::abs(static_cast<double>(mix.left[0] - mix.left[last])),
                                   std::abs(static_cast<double>(mix.right[0] - mix.right[last])));
    }
    return mix;
}

// Renders without looping, then fades both ends and measures again the report values that the
// fades change at the edges and the peak.
StereoBuffer RenderEffect(const Score& score, RenderReport& report) {
    RenderSettings settings;
    settings.tailSeconds = kEffectTailSeconds;
    settings.peakDbfs = kEffectPeakDbfs;
    settings.loop = false;
    StereoBuffer sound = RenderScore(score, settings, report);
    const size_t frames = sound.frames();
    // Each fade is held to half the sound, so the two cannot overlap in a very short effect.
    const size_t fadeIn = std::min(frames / 2, Samples(kEffectFadeInSeconds));
    const size_t fadeOut = std::min(frames / 2, Samples(kEffectFadeOutSeconds));
    // Raised-cosine ramps, from exactly 0 at the first sample and to exactly 0 at the last.
    for (size_t n = 0; n < fadeIn; ++n) {
        const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(n) / fadeIn));
        sound.left[n] *= g;
        sound.right[n] *= g;
    }
    for (size_t n = 0; n < fadeOut; ++n) {
        // Counts inwards from the end, so n = 0, where the gain is 0, falls on the last sample.
        const size_t at = frames - 1 - n;
        const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(n) / fadeOut));
        sound.left[at] *= g;
        sound.right[at] *= g;
    }
    double peak = 0.0;
    for (size_t n = 0; n < frames; ++n)
        peak = std::max({peak, std::abs(static_cast<double>(sound.left[n])),
                         std::abs(static_cast<double>(sound.right[n]))});
    report.peak = peak;
    // An effect starts from silence and ends in it, so the jump is the distance of its outer
    // samples from 0, not from each other.
    if (frames > 0)
        report.seamJump = std::max({std::abs(static_cast<double>(sound.left[0])),
                                    std::abs(static_cast<double>(sound.right[0])),
                                    std::abs(static_cast<double>(sound.left[frames - 1])),
                                    std::abs(static_cast<double>(sound.right[frames - 1]))});
    return sound;
}

}  // namespace tk::music
