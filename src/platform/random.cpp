#include "platform/random.h"

namespace tk {

Random::Random() : engine_(std::random_device{}()) {}

int Random::Int(int min, int max) {
    if (max <= min) return min;
    // Rejection keeps every value equally likely, and the same on every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

}  // namespace tk
