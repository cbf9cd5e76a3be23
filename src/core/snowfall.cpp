/*
 * Moves and draws falling flakes that each hold two positions: the step saves the current one
 * before moving the flake, and drawing reads only that saved copy.
 */
#include "core/snowfall.h"

#include "core/sprite_slot.h"

namespace tk {

namespace {
constexpr int kStartY = -32;
}

void CreateSnowflakes(Snowfall& flakes, Random& random, int screenWidth) {
    for (Snowflake& flake : flakes) {
        flake.x = random.Int(0, screenWidth);
        flake.y = kStartY;
        flake.speed = random.Int(1, 50);
        flake.shownX = flake.x;
        flake.shownY = flake.y;
    }
}

void AdvanceSnowfall(Snowfall& flakes, Random& random, int screenWidth, int screenHeight) {
    for (Snowflake& flake : flakes) {
        flake.shownX = flake.x;
        flake.shownY = flake.y;
        flake.y += flake.speed;
        // With a height of 720, a flake at 715 with speed 10 reaches 725 and restarts at -32,
        // while its shown position stays 715 until the next step.
        if (flake.y > screenHeight) {
            flake.x = random.Int(0, screenWidth);
            flake.y = kStartY;
            flake.speed = random.Int(1, 5);
        }
    }
}

void DrawSnowfall(const Snowfall& flakes, Runtime& rt) {
    for (const Snowflake& flake : flakes)
        rt.DrawSpriteBlended(kSlotSnowflake, flake.shownX, flake.shownY, 255);
}

}  // namespace tk
