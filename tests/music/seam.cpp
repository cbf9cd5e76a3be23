/*
 * Measures the step from each channel's last sample back to its first beside the ordinary steps
 * between neighbouring samples, so that a jump can be judged against the steps around it.
 */
#include "seam.h"

#include <algorithm>
#include <cmath>

namespace tk::music::testing {

Seam MeasureSeam(const std::vector<std::vector<float>>& channels, size_t window) {
    Seam seam;
    std::vector<double> steps;
    for (const auto& samples : channels) {
        const size_t n = samples.size();
        seam.jump = std::max(seam.jump, std::abs(static_cast<double>(samples[n - 1]) - samples[0]));
        seam.startLevel = std::max(seam.startLevel, std::abs(static_cast<double>(samples[0])));
        for (size_t i = 1; i < n; ++i) {
            const double step = std::abs(static_cast<double>(samples[i]) - samples[i - 1]);
            steps.push_back(step);
            // Step i joins samples i - 1 and i: with n = 10 and window = 2, steps 1, 2, 8 and 9
            // count.
            if (i <= window || i >= n - window) seam.nearbyStep = std::max(seam.nearbyStep, step);
        }
    }
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        seam.typicalStep = steps[steps.size() / 2];
    }
    return seam;
}

bool SeamIsSmooth(const Seam& seam, double largestJump) {
    return seam.jump <= seam.nearbyStep && seam.jump <= largestJump;
}

}  // namespace tk::music::testing
