// How smoothly a looping track runs from its last sample back into its first.
#ifndef TINSELKIN_TESTS_MUSIC_SEAM_H_
#define TINSELKIN_TESTS_MUSIC_SEAM_H_

#include <cstddef>
#include <vector>

namespace tk::music::testing {

struct Seam {
    double jump = 0.0;         // the step from the last sample to the first, largest over the channels
    double nearbyStep = 0.0;   // the largest ordinary step within the window either side of the seam
    double startLevel = 0.0;   // |first sample|, largest over the channels
    double typicalStep = 0.0;  // the median step over the whole track
};

// channels: one array per channel, all of the same length (at least 2 * window + 1 samples).
Seam MeasureSeam(const std::vector<std::vector<float>>& channels, size_t window);

// A seam that clicks stands out from the steps around it; a smooth one is just another step. The
// jump must also stay small against full scale, so a loud but noisy neighbourhood cannot hide a cut.
bool SeamIsSmooth(const Seam& seam, double largestJump = 0.05);

}  // namespace tk::music::testing

#endif  // TINSELKIN_TESTS_MUSIC_SEAM_H_
