// The game's dice: uniform integers and shuffles from one seedable generator, so a test can
// replay a deal exactly.
#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace tk {

class Random {
public:
    Random();  // seeded from the system's entropy
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // A uniform integer in [min, max]; min when max < min.
    int Int(int min, int max);

    // Fisher-Yates, front to back: for each i from 1 on, swap item i with a uniformly chosen
    // item j in [0, i]. Every order is equally likely.
    template <typename Sequence>
    void Shuffle(Sequence& items) {
        const int count = static_cast<int>(items.size());
        for (int i = 1; i < count; ++i) std::swap(items[i], items[Int(0, i)]);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace tk
