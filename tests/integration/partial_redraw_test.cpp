// Without a GPU the SDL runtime draws a frame only where it differs from the one before. Each
// case draws one frame and then another on the software renderer, and the screen must then be,
// pixel for pixel, what drawing the second frame whole on a fresh screen gives; the redrawn area
// shows that the second frame really was drawn only in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "integration_support.h"
#include "platform/png_codec.h"
#include "platform/sdl_runtime.h"

namespace tk {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

enum Slot { kBack, kOtherBack, kGlow, kKeyed, kShade, kStrip, kCard, kReadBack = 99 };

// A picture whose every pixel differs from its neighbours, so a misplaced draw shows.
Image Pattern(int width, int height, int seed, bool seeThrough) {
    Image image = BlankImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7 + seed);
            p[1] = static_cast<std::uint8_t>(y * 11 + seed * 3);
            p[2] = static_cast<std::uint8_t>((x * y + seed) * 5);
            p[3] = seeThrough ? static_cast<std::uint8_t>((x + y) * 255 / (width + height)) : 255;
        }
    }
    return image;
}

// A picture with pure black in it, which a sprite without alpha keys out.
Image Keyed() {
    Image image = Pattern(10, 10, 40, false);
    for (int y = 3; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            std::fill_n(&image.rgba[(static_cast<std::size_t>(y) * 10 + x) * 4], 3, 0);
    return image;
}

// An opaque card whose corners are see-through, as the game's cards and menu panel are.
Image Card() {
    Image image = Pattern(30, 24, 70, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x < 3 || x >= 27) && (y < 3 || y >= 21))
                image.rgba[(static_cast<std::size_t>(y) * 30 + x) * 4 + 3] = 0;
    return image;
}

void CreateSprites(SdlRuntime& rt) {
    ASSERT_TRUE(rt.CreateSprite(kBack, Pattern(kW, kH, 1, false), false));
    ASSERT_TRUE(rt.CreateSprite(kOtherBack, Pattern(kW, kH, 90, false), false));
    ASSERT_TRUE(rt.CreateSprite(kGlow, Pattern(12, 9, 17, true), true));
    ASSERT_TRUE(rt.CreateSprite(kKeyed, Keyed(), false));
    ASSERT_TRUE(rt.CreateSprite(kShade, BlankImage(40, 30, 10, 20, 30), true));
    ASSERT_TRUE(rt.CreateSprite(kStrip, Pattern(20, 8, 60, true), true));
    rt.ClipSprite(kStrip, 4, 2, 12, 5);
    ASSERT_TRUE(rt.CreateSprite(kCard, Card(), true));
}

struct Draw {
    int slot;
    int x, y;
    int opacity;                // kCopy draws opaque
    int width = 0, height = 0;  // the display size; 0 x 0 for the sprite's own
};
constexpr int kCopy = -1;

// How much of the screen the second frame draws anew.
enum class Redrawn { Nothing, Part, All };

struct RedrawCase {
    const char* name;
    std::vector<Draw> before;
    std::vector<Draw> after;
    Redrawn redrawn;
};

const std::vector<Draw> kScene = {
    {kBack, 0, 0, kCopy},  {kGlow, 5, 5, 255},      {kKeyed, 20, 8, 255},         {kGlow, 24, 12, 128},
    {kStrip, 40, 30, 255}, {kKeyed, 50, 40, kCopy}, {kGlow, 30, 20, 255, 20, 14},
};

std::vector<Draw> With(std::vector<Draw> draws, std::size_t at, Draw draw) {
    draws[at] = draw;
    return draws;
}
std::vector<Draw> Without(std::vector<Draw> draws, std::size_t at) {
    draws.erase(draws.begin() + static_cast<std::ptrdiff_t>(at));
    return draws;
}
std::vector<Draw> Plus(std::vector<Draw> draws, Draw draw) {
    draws.push_back(draw);
    return draws;
}

// A glow under a card (whose opaque part spans 10..40 x 13..31), and the same card scaled up.
const std::vector<Draw> kUnder = Plus(Plus(kScene, {kGlow, 14, 15, 255}), {kCard, 10, 10, 255});
const std::vector<Draw> kUnderScaled = Plus(Plus(kScene, {kGlow, 14, 15, 255}), {kCard, 8, 8, 255, 36, 30});

const RedrawCase kCases[] = {
    {"nothing changed", kScene, kScene, Redrawn::Nothing},
    {"a sprite moved a little, over others", kScene, With(kScene, 2, {kKeyed, 23, 10, 255}), Redrawn::Part},
    {"a sprite moved far", kScene, With(kScene, 1, {kGlow, 44, 2, 255}), Redrawn::Part},
    {"a sprite's opacity changed", kScene, With(kScene, 3, {kGlow, 24, 12, 40}), Redrawn::Part},
    {"a sprite's display size changed", kScene, With(kScene, 6, {kGlow, 30, 20, 255, 8, 30}), Redrawn::Part},
    {"a sprite went partly off the screen", kScene, With(kScene, 4, {kStrip, 58, 44, 255}), Redrawn::Part},
    {"a sprite left the frame", kScene, Without(kScene, 2), Redrawn::Part},
    {"a sprite came into the frame", kScene, Plus(kScene, {kKeyed, 2, 30, 200}), Redrawn::Part},
    {"a shade of one colour came over the middle", kScene, Plus(kScene, {kShade, 12, 9, 128}), Redrawn::Part},
    {"the shade went", Plus(kScene, {kShade, 12, 9, 128}), kScene, Redrawn::Part},
    {"another picture covers the screen", kScene, With(kScene, 0, {kOtherBack, 0, 0, kCopy}), Redrawn::All},
    {"after a frame that did not cover the screen", Without(kScene, 0), kScene, Redrawn::All},
    {"a sprite moved under an opaque card", kUnder, With(kUnder, 7, {kGlow, 16, 17, 255}), Redrawn::Nothing},
    {"a sprite moved under an opaque scaled card", kUnderScaled, With(kUnderScaled, 7, {kGlow, 16, 17, 255}),
     Redrawn::Nothing},
    {"a sprite moved out from under the card", kUnder, With(kUnder, 7, {kGlow, 36, 14, 255}), Redrawn::Part},
    {"a sprite moved into a card's see-through corner", kUnder, With(kUnder, 7, {kGlow, 9, 9, 255}),
     Redrawn::Part},
    {"a sprite moved under a card drawn see-through", With(kUnder, 8, {kCard, 10, 10, 200}),
     With(With(kUnder, 8, {kCard, 10, 10, 200}), 7, {kGlow, 16, 17, 255}), Redrawn::Part},
    {"the card moved away from a sprite that moved under it", kUnder,
     With(With(kUnder, 8, {kCard, 30, 20, 255}), 7, {kGlow, 16, 17, 255}), Redrawn::Part},
    {"a sprite moved under the card and another over it", Plus(kUnder, {kKeyed, 20, 20, 255}),
     With(With(Plus(kUnder, {kKeyed, 20, 20, 255}), 7, {kGlow, 16, 17, 255}), 9, {kKeyed, 22, 20, 255}),
     Redrawn::Part},
};

void DrawFrame(SdlRuntime& rt, const std::vector<Draw>& draws) {
    for (const Draw& d : draws) {
        rt.SetSpriteDisplaySize(d.slot, d.width, d.height);
        if (d.opacity == kCopy)
            rt.DrawSprite(d.slot, d.x, d.y);
        else
            rt.DrawSpriteBlended(d.slot, d.x, d.y, d.opacity);
    }
    rt.Flip();
}

Image ReadScreen(SdlRuntime& rt, const integration::ScratchDir& dir) {
    const std::string path = (dir.path() / "screen.png").string();
    if (!rt.CopyScreenToSprite(kReadBack, 0, 0, kW, kH) || !rt.SaveSpritePng(kReadBack, path)) return {};
    return DecodePng(integration::ReadBytes(path));
}

// The first pixel where two pictures differ, or "" when they are the same.
std::string FirstDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return "the sizes differ";
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (a.rgba[i] == b.rgba[i]) continue;
        const std::size_t pixel = i / 4;
        return "pixel " + std::to_string(pixel % a.width) + "," + std::to_string(pixel / a.width) +
               " channel " + std::to_string(i % 4) + ": " + std::to_string(a.rgba[i]) + " against " +
               std::to_string(b.rgba[i]);
    }
    return "";
}

TEST(SdlPartialRedrawTest, ScreenEqualsTheSameFrameDrawnWhole) {
    integration::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    SdlRuntime rt;
    ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sprite));
    ASSERT_TRUE(rt.OpenWindow(kW, kH, "Tinselkin partial redraw", false));
    for (const RedrawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // In part: the second frame over the first.
        ASSERT_TRUE(rt.OpenWindowScreen());
        CreateSprites(rt);
        rt.SetFilteredSampling(true);
        DrawFrame(rt, c.before);
        EXPECT_EQ(rt.RedrawnArea(), kW * kH) << "a fresh screen is drawn whole";
        DrawFrame(rt, c.after);
        const long long redrawn = rt.RedrawnArea();
        const Image inPart = ReadScreen(rt, dir);
        rt.CloseScreen();

        // Whole: the second frame alone, on a fresh screen.
        ASSERT_TRUE(rt.OpenWindowScreen());
        CreateSprites(rt);
        rt.SetFilteredSampling(true);
        DrawFrame(rt, c.after);
        EXPECT_EQ(rt.RedrawnArea(), kW * kH);
        const Image whole = ReadScreen(rt, dir);
        rt.CloseScreen();

        ASSERT_EQ(inPart.width, kW);
        EXPECT_EQ(FirstDifference(inPart, whole), "");
        switch (c.redrawn) {
            case Redrawn::Nothing:
                EXPECT_EQ(redrawn, 0);
                break;
            case Redrawn::Part:
                EXPECT_GT(redrawn, 0);
                EXPECT_LT(redrawn, kW * kH);
                break;
            case Redrawn::All:
                EXPECT_EQ(redrawn, kW * kH);
                break;
        }
    }
}

// A screen opened again on the same window starts black, whatever the window showed before,
// both where a first frame does not reach and when it is read before any frame.
TEST(SdlPartialRedrawTest, AReopenedScreenIsBlackWhereNothingWasDrawn) {
    integration::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    SdlRuntime rt;
    ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sprite));
    ASSERT_TRUE(rt.OpenWindow(kW, kH, "Tinselkin fresh screen", false));
    const struct { int x, y, w, h; } glow{5, 5, 12, 9};  // where kGlow lands
    const std::vector<Draw> kFirstFrames[] = {{}, {{kGlow, glow.x, glow.y, 255}}};
    for (const std::vector<Draw>& first : kFirstFrames) {
        SCOPED_TRACE(first.empty() ? "read before any frame" : "a first frame that covers a corner");
        ASSERT_TRUE(rt.OpenWindowScreen());
        CreateSprites(rt);
        DrawFrame(rt, {{kBack, 0, 0, kCopy}});
        rt.CloseScreen();

        ASSERT_TRUE(rt.OpenWindowScreen());
        CreateSprites(rt);
        if (!first.empty()) DrawFrame(rt, first);
        const Image screen = ReadScreen(rt, dir);
        rt.CloseScreen();
        ASSERT_EQ(screen.width, kW);
        int drawn = 0, notBlack = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = &screen.rgba[(static_cast<std::size_t>(y) * kW + x) * 4];
                const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                const bool inGlow = x >= glow.x && x < glow.x + glow.w && y >= glow.y && y < glow.y + glow.h;
                if (!first.empty() && inGlow)
                    drawn += black ? 0 : 1;
                else
                    notBlack += black ? 0 : 1;
            }
        }
        EXPECT_EQ(notBlack, 0);
        if (!first.empty()) {
            EXPECT_GT(drawn, 0);
        }
    }
}

}  // namespace
}  // namespace tk
