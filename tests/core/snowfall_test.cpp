#include "core/snowfall.h"

#include <gtest/gtest.h>

#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"

namespace tk {
namespace {

TEST(SnowfallTest, NewSnowStartsAboveTheScreenFastAndIsRebornSlow) {
    Random random(11);
    Snowfall flakes;
    CreateSnowflakes(flakes, random, 1280);
    int fastest = 0, widest = 0;
    for (const Snowflake& f : flakes) {
        EXPECT_EQ(f.y, -32);
        EXPECT_GE(f.x, 0);
        EXPECT_LE(f.x, 1280);
        EXPECT_GE(f.speed, 1);
        EXPECT_LE(f.speed, 50);
        fastest = std::max(fastest, f.speed);
        widest = std::max(widest, f.x);
    }
    EXPECT_GT(fastest, 5);    // the first fall uses the wide range
    EXPECT_GT(widest, 1000);  // and the whole width

    HeadlessRuntime rt;
    ASSERT_TRUE(rt.OpenFullScreen(1280, 720, "t"));
    ASSERT_TRUE(rt.CreateSprite(kSlotSnowflake, BlankImage(8, 8, 255, 255, 255), true));
    for (int frame = 0; frame < 2000; ++frame) {
        AdvanceSnowfall(flakes, random, 1280, 720);
        DrawSnowfall(flakes, rt);
    }
    for (const Snowflake& f : flakes) {
        EXPECT_GE(f.speed, 1);
        EXPECT_LE(f.speed, 5);  // every flake has fallen out at least once by now
    }
}

TEST(SnowfallTest, DrawsBeforeMovingAndRebornOnlyPastTheBottom) {
    Random random(1);
    Snowfall flakes;
    CreateSnowflakes(flakes, random, 640);
    flakes[0] = {100, 356, 4};  // lands exactly on the bottom edge
    flakes[1] = {200, 358, 3};  // falls past it
    HeadlessRuntime rt;
    ASSERT_TRUE(rt.OpenFullScreen(640, 360, "t"));
    ASSERT_TRUE(rt.CreateSprite(kSlotSnowflake, BlankImage(8, 8, 255, 255, 255), true));

    AdvanceSnowfall(flakes, random, 640, 360);
    DrawSnowfall(flakes, rt);
    ASSERT_EQ(rt.draws.size(), 150u);
    EXPECT_EQ(rt.draws[0].y, 356);
    EXPECT_TRUE(rt.draws[0].blended);
    EXPECT_EQ(rt.draws[0].opacity, 255);
    EXPECT_EQ(flakes[0].y, 360);  // equal to the height: drawn once more
    EXPECT_EQ(flakes[0].x, 100);
    EXPECT_EQ(flakes[1].y, -32);  // past it: reborn
    EXPECT_LE(flakes[1].speed, 5);

    rt.ClearDraws();
    AdvanceSnowfall(flakes, random, 640, 360);
    DrawSnowfall(flakes, rt);
    EXPECT_EQ(rt.draws[0].y, 360);
    EXPECT_EQ(flakes[0].y, -32);
}

}  // namespace
}  // namespace tk
