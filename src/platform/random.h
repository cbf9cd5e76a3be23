// The game's dice: uniform integers and shuffles from one seedable generator, so a test can
// replay a deal exactly.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tk {

class Random {
public:
    Random();  // seeded from the system's entropy
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // A uniform integer in [min, max]; min when max < min.
    int Int(int min, int max);

    // Fisher-Yates: every order equally likely.
    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[i], items[Int(0, i)]);
        }
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace tk
