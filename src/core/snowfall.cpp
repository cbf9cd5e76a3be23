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
    }
}

void DrawSnowfall(Snowfall& flakes, Runtime& rt, Random& random, int screenWidth, int screenHeight) {
    for (Snowflake& flake : flakes) {
        rt.DrawSpriteBlended(kSlotSnowflake, flake.x, flake.y, 255);
        flake.y += flake.speed;
        if (flake.y > screenHeight) {
            flake.x = random.Int(0, screenWidth);
            flake.y = kStartY;
            flake.speed = random.Int(1, 5);
        }
    }
}

}  // namespace tk
