// Snow behind everything from the board on: 150 flakes falling straight down, each at its own
// speed, reborn above the top edge once they leave the bottom.
#pragma once

#include <array>
#include <cstdint>

#include "platform/random.h"
#include "platform/runtime.h"

namespace tk {

struct Snowflake {
    std::int32_t x = 0;
    std::int32_t y = 0;  // negative while above the screen
    std::int32_t speed = 1;
};

constexpr int kSnowflakeCount = 150;
using Snowfall = std::array<Snowflake, kSnowflakeCount>;

// A fresh snowfall: every flake in one row just above the screen, racing at 1 to 50 pixels a frame.
void CreateSnowflakes(Snowfall& flakes, Random& random, int screenWidth);
// Draws each flake where it is, then moves it; flakes that fell out come back slow (1 to 5).
void DrawSnowfall(Snowfall& flakes, Runtime& rt, Random& random, int screenWidth, int screenHeight);

}  // namespace tk
