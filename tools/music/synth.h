// The music synthesiser: renders a score to stereo samples, ready to loop, and its building blocks
// (one note of an instrument, the hall reverb), which the tests also play with.
#ifndef TINSELKIN_TOOLS_MUSIC_SYNTH_H_
#define TINSELKIN_TOOLS_MUSIC_SYNTH_H_

#include <cstdint>
#include <vector>

#include "score.h"

namespace tk::music {

inline constexpr int kSampleRate = 44100;

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

// One note to play, in samples.
struct NoteEvent {
    Instrument instrument = Instrument::kCelesta;
    int pitch = 60;          // MIDI number, or kUnpitched
    size_t start = 0;        // first sample
    size_t length = 0;       // written length; sustained instruments release after it, struck ones ring on
    double amplitude = 0.5;  // linear
    double pan = 0.0;        // -1 left to 1 right
    uint64_t seed = 1;       // for the detuning, phases and noise of this note
};

// How many samples a note sounds for, release and ring included (not cut to any buffer).
size_t NoteSpan(const NoteEvent& note);

// Adds one note into out (clipped at the end of out).
void RenderNote(const NoteEvent& note, StereoBuffer& out);

// A stereo hall: a feedback delay network with damping. Process replaces a dry send with the hall's
// answer to it, starting from silence each time; it is linear, so the tail of a loop can be folded
// back onto its start.
class Reverb {
public:
    explicit Reverb(double decaySeconds = 2.4, double damping = 0.35);
    void Process(StereoBuffer& buffer);

private:
    static constexpr int kLines = 8;
    std::vector<float> lines_[kLines];
    double feedback_[kLines];
    double damping_;
};

struct RenderSettings {
    double tailSeconds = 10.0;   // how long after the end the rings and the hall are rendered, then folded
    double peakDbfs = -3.0;      // the peak is scaled to this level
    double reverbReturn = 0.55;  // level of the hall in the mix
    bool loop = true;            // fold the tail onto the start so the end runs into the start
};

struct RenderReport {
    size_t frames = 0;            // the length of the loop
    double rawPeak = 0.0;         // before scaling
    double gain = 1.0;            // applied to reach the wanted peak
    double peak = 0.0;            // after scaling
    double tailResidueDb = -300;  // level left in the last 100 ms of the tail, before folding (dBFS)
    double seamJump = 0.0;        // |first - last| over both channels, after scaling
    double largestStep = 0.0;     // largest sample-to-sample step anywhere in the loop
};

// The whole piece. Every note is seeded from its place in the score, so the output is the same on
// every run.
StereoBuffer RenderScore(const Score& score, const RenderSettings& settings, RenderReport& report);

// The game's short sound effects sit this far below full scale: the music peaks at -3 dBFS, so an
// effect stays 6 dB under it, and both together still have room before clipping.
inline constexpr double kEffectPeakDbfs = -9.0;
inline constexpr double kEffectTailSeconds = 0.8;      // rings and hall after the last beat
inline constexpr double kEffectFadeInSeconds = 0.004;  // no click as it starts
inline constexpr double kEffectFadeOutSeconds = 0.15;  // nor as its tail is cut

// A sound effect: the score played once (no loop), with its tail, scaled to kEffectPeakDbfs and
// faded in and out so its first and last samples are silent.
StereoBuffer RenderEffect(const Score& score, RenderReport& report);

// The loop's length in samples: the score's length rounded to whole samples.
size_t LoopFrames(const Score& score);

}  // namespace tk::music

#endif  // TINSELKIN_TOOLS_MUSIC_SYNTH_H_
