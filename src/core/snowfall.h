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
    // Where this frame shows it: the update moves x and y on for the next frame and keeps these.
    std::int32_t shownX = 0;
    std::int32_t shownY = 0;
};

constexpr int kSnowflakeCount = 150;
using Snowfall = std::array<Snowflake, kSnowflakeCount>;

// A fresh snowfall: every flake in one row just above the screen, racing at 1 to 50 pixels a frame.
void CreateSnowflakes(Snowfall& flakes, Random& random, int screenWidth);
// One frame's step: each flake is shown where it is and moves on; flakes that fell out come
// back slow (1 to 5).
void AdvanceSnowfall(Snowfall& flakes, Random& random, int screenWidth, int screenHeight);
// Draws each flake where the last step showed it; moves nothing.
void DrawSnowfall(const Snowfall& flakes, Runtime& rt);

}  // namespace tk
