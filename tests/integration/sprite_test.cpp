// Sprites on the SDL runtime's software renderer. Every check reads the back buffer back the
// way a screenshot does (copy to a sprite, save as PNG, decode), so it sees real pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "integration_support.h"
#include "platform/png_codec.h"
#include "platform/sdl_runtime.h"

namespace tk {
namespace {

// Every position the tests read has to lie inside this 64 x 48 screen, because At does no bounds
// check. The tallest stretched picture, 20 rows drawn from row 20, ends at row 39, and the check
// just below it reads row 40.
constexpr int kW = 64;
constexpr int kH = 48;
constexpr int kSlotBack = 0;
constexpr int kSlotTest = 7;
// ReadScreen overwrites this slot on every call, so a test keeps its own pictures in other slots.
constexpr int kSlotReadBack = 99;

struct Rgb {
    int r, g, b;
};

// Lets Near and the failure messages print a colour. It stands in the same namespace as Rgb, so
// the stream expressions find it through the argument's type.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kBack{40, 80, 200};

// Source over destination at the given alpha, as the screen should show it.
Rgb Mix(Rgb src, Rgb dst, int alpha) {
    // Rounds to the nearest value instead of cutting off. Mix(kRed, kBack, 128) gives red (250 *
    // 128 + 40 * 127) / 255 = 145.4, so 145, and the whole colour is (145, 50, 105).
    const auto channel = [alpha](int s, int d) {
        return static_cast<int>(std::lround((s * alpha + d * (255 - alpha)) / 255.0));
    };
    return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b)};
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 0) {
    // Each channel has to be within the tolerance on its own; the differences are not added up.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << actual << ", want " << expected << " within " << tolerance;
}

void SetPixel(Image& image, int x, int y, Rgb c, int alpha = 255) {
    // Pixels lie row by row, four bytes each, in the order red, green, blue, alpha. In a picture
    // 16 wide, (15, 15) starts at byte (15 * 16 + 15) * 4 = 1020. Nothing checks the position, so
    // the caller must stay inside the picture.
    std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(c.r);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.b);
    p[3] = static_cast<std::uint8_t>(alpha);
}

// A picture whose left columns are one colour and the rest another.
Image Columns(int width, int height, int leftColumns, Rgb left, Rgb right) {
    Image image = BlankImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        // Overwrites all four bytes, so the blank picture's own colour never shows and every pixel
        // ends with alpha 255.
        for (int x = 0; x < width; ++x) SetPixel(image, x, y, x < leftColumns ? left : right);
    }
    return image;
}

// Four coloured quadrants, so any part of the picture shows where it came from.
constexpr Rgb kTopLeft{220, 30, 30};
constexpr Rgb kTopRight{30, 220, 30};
constexpr Rgb kBottomLeft{30, 30, 220};
constexpr Rgb kBottomRight{220, 220, 30};

// The halves come from integer division, so the size should be even for equal quadrants: 8 gives
// four 4 x 4 blocks, 2 gives one pixel per colour.
Image Quadrants(int size) {
    Image image = BlankImage(size, size, 0, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            SetPixel(image, x, y,
                     y < size / 2 ? (x < size / 2 ? kTopLeft : kTopRight)
                                  : (x < size / 2 ? kBottomLeft : kBottomRight));
        }
    }
    return image;
}

// Gives each test its own runtime with an open window and screen, an empty scratch folder and the
// background in kSlotBack. The usual round is DrawBackground, one draw of the sprite under test,
// ReadScreen, the pixel checks, then Flip.
class SdlSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sprite));
        ASSERT_TRUE(rt.OpenWindow(kW, kH, "Tinselkin sprites", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_FALSE(dir.path().empty());
        // Comes after OpenWindowScreen because sprites can't be made without a screen, which
        // ClosingTheScreenFreesEverySprite checks.
        ASSERT_TRUE(rt.CreateSprite(kSlotBack, BlankImage(kW, kH, kBack.r, kBack.g, kBack.b), true));
    }

    // The background covers the whole screen, so drawing it first wipes out whatever an earlier
    // round left there.
    void DrawBackground() { rt.DrawSprite(kSlotBack, 0, 0); }

    // The back buffer as it would go into a screenshot.
    Image ReadScreen() {
        const std::string path = (dir.path() / "screen.png").string();
        // A failed copy or save gives an empty image instead of stopping the test. That is why
        // callers assert the width before they call At, which would otherwise index into an empty
        // buffer.
        if (!rt.CopyScreenToSprite(kSlotReadBack, 0, 0, kW, kH)) return {};
        if (!rt.SaveSpritePng(kSlotReadBack, path)) return {};
        return DecodePng(integration::ReadBytes(path));
    }

    // Drops the alpha byte, since the checks compare only the colours on the screen. The position
    // must be inside the image.
    static Rgb At(const Image& image, int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    SdlRuntime rt;
    integration::ScratchDir dir;
};

TEST_F(SdlSpriteTest, ReadBackSeesTheWholeScreen) {
    DrawBackground();
    const Image screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    ASSERT_EQ(screen.height, kH);
    // Only the first pair names its type; the list takes its element type from it and the other
    // corners are converted.
    for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
        EXPECT_TRUE(Near(At(screen, x, y), kBack)) << "at " << x << "," << y;
}

// One 16 x 16 sprite drawn over the background, opaque or blended.
constexpr int kOpaque = std::numeric_limits<int>::min();  // DrawSprite instead of DrawSpriteBlended

// One row of the drawing table. withAlpha goes to CreateSprite: true uses the picture's own alpha,
// false makes a keyed sprite, whose pure black pixels are see-through when blended and whose alpha
// bytes don't count.
struct DrawCase {
    const char* name;
    bool withAlpha;
    Rgb colour;
    int pictureAlpha;
    // Either the argument for DrawSpriteBlended or kOpaque. kOpaque is the lowest int, so it can't
    // be confused with the out-of-range opacities -40 and 300, which have to reach the blended
    // call.
    int opacity;
    Rgb expected;
    // Zero where the picture or the background must come through unchanged, 2 where the renderer's
    // rounding may differ from that of Mix.
    int tolerance;
};

constexpr Rgb kRed{250, 20, 10};
constexpr Rgb kBlack{0, 0, 0};
// One step away from black in a single channel, to show that only exactly (0, 0, 0) is keyed out.
constexpr Rgb kNearBlack{1, 0, 0};

// Where both alphas apply they multiply: 128 * 128 / 255 is about 64, hence Mix at 64. The keyed
// black rows show that the key works only in blended drawing, as the same picture drawn opaque
// covers the background with black.
const DrawCase kDrawCases[] = {
    {"opaque replaces", true, kRed, 255, kOpaque, kRed, 0},
    {"opaque replaces even where the picture is see-through", true, kRed, 100, kOpaque, kRed, 0},
    {"opaque black with alpha is black", true, kBlack, 255, kOpaque, kBlack, 0},
    {"blended at full opacity replaces", true, kRed, 255, 255, kRed, 0},
    {"blended at 128 mixes half", true, kRed, 255, 128, Mix(kRed, kBack, 128), 2},
    {"blended at 0 leaves the screen", true, kRed, 255, 0, kBack, 0},
    {"blended above 255 is fully opaque", true, kRed, 255, 300, kRed, 0},
    {"blended below 0 leaves the screen", true, kRed, 255, -40, kBack, 0},
    {"blended keeps the picture's alpha", true, kRed, 128, 255, Mix(kRed, kBack, 128), 2},
    {"blended multiplies both alphas", true, kRed, 128, 128, Mix(kRed, kBack, 64), 2},
    {"keyed colour is opaque", false, kRed, 255, kOpaque, kRed, 0},
    {"keyed colour ignores the picture's alpha", false, kRed, 0, kOpaque, kRed, 0},
    {"keyed near-black is opaque", false, kNearBlack, 255, kOpaque, kNearBlack, 0},
    {"keyed pure black drawn opaque is black", false, kBlack, 255, kOpaque, kBlack, 0},
    {"keyed pure black blended at full opacity is see-through", false, kBlack, 255, 255, kBack, 0},
    {"keyed colour blended at 128 mixes half", false, kRed, 255, 128, Mix(kRed, kBack, 128), 2},
    {"keyed pure black blended is see-through", false, kBlack, 255, 200, kBack, 0},
};

// Each case is drawn twice: as a picture of one colour and as one with a single odd pixel in
// its bottom-right corner, so that any shortcut for plain pictures has to agree with the rest.
TEST_F(SdlSpriteTest, DrawsOpaqueAndBlendedWithAndWithoutAlpha) {
    for (const DrawCase& c : kDrawCases) {
        for (const bool plain : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (plain ? ", plain picture" : ", with an odd pixel"));
            Image picture = BlankImage(16, 16, 0, 0, 0);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) SetPixel(picture, x, y, c.colour, c.pictureAlpha);
            }
            // Drawn at (8, 8), this pixel lands on (23, 23), which no check reads, so both
            // versions of a case share the same expected colours.
            if (!plain) SetPixel(picture, 15, 15, {9, 99, 199});
            ASSERT_TRUE(rt.CreateSprite(kSlotTest, picture, c.withAlpha));
            DrawBackground();
            if (c.opacity == kOpaque)
                rt.DrawSprite(kSlotTest, 8, 8);
            else
                rt.DrawSpriteBlended(kSlotTest, 8, 8, c.opacity);
            // Read before Flip, because SDL doesn't promise that the back buffer keeps its
            // contents once it has been presented.
            const Image screen = ReadScreen();
            ASSERT_EQ(screen.width, kW);
            EXPECT_TRUE(Near(At(screen, 8, 8), c.expected, c.tolerance));
            // The sprite covers 8 to 23 both ways. (22, 22) is its last diagonal pixel before the
            // odd one, while (7, 7) and (24, 24) lie just outside.
            EXPECT_TRUE(Near(At(screen, 22, 22), c.expected, c.tolerance));
            EXPECT_TRUE(Near(At(screen, 7, 7), kBack));
            EXPECT_TRUE(Near(At(screen, 24, 24), kBack));
            rt.Flip();
        }
    }
}

TEST_F(SdlSpriteTest, KeyingIsPerPixel) {
    // The left four columns are black and the right four coloured. Drawn at (20, 20), screen x 21
    // is picture column 1, which is see-through, and x 25 is column 5, which is opaque.
    ASSERT_TRUE(rt.CreateSprite(kSlotTest, Columns(8, 4, 4, kBlack, {200, 30, 30}), false));
    DrawBackground();
    rt.DrawSpriteBlended(kSlotTest, 20, 20, 255);
    const Image screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    EXPECT_TRUE(Near(At(screen, 21, 21), kBack));
    EXPECT_TRUE(Near(At(screen, 25, 21), {200, 30, 30}));
}

struct ClipCase {
    int x, y, width, height;
    // The size left after the rectangle is cut at the picture's edge: from 6, a width of 10 in a
    // picture 8 wide leaves 2.
    int shownWidth, shownHeight;
    Rgb colour;  // every shown pixel has it
};

TEST_F(SdlSpriteTest, ClipShowsOnlyItsRectangleAndSetsTheSize) {
    // Each rectangle stays within one quadrant, so one colour is enough to check it. The 2 x 3
    // case would show width and height being swapped.
    const ClipCase kCases[] = {
        {4, 0, 4, 4, 4, 4, kTopRight},
        {0, 4, 4, 4, 4, 4, kBottomLeft},
        {5, 5, 2, 3, 2, 3, kBottomRight},
        {6, 6, 10, 10, 2, 2, kBottomRight},  // reaching past the picture stops at its edge
    };
    for (const ClipCase& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << "clip " << c.x << "," << c.y << " " << c.width << "x" << c.height);
        // A new sprite for every case, so no earlier clip plays a part; clipping the same sprite
        // again is left to ClippedPictureStretchesToTheDisplaySize.
        ASSERT_TRUE(rt.CreateSprite(kSlotTest, Quadrants(8), true));
        rt.ClipSprite(kSlotTest, c.x, c.y, c.width, c.height);
        EXPECT_EQ(rt.SpriteWidth(kSlotTest), c.shownWidth);
        EXPECT_EQ(rt.SpriteHeight(kSlotTest), c.shownHeight);

        DrawBackground();
        rt.DrawSprite(kSlotTest, 10, 10);
        const Image screen = ReadScreen();
        ASSERT_EQ(screen.width, kW);
        // Goes one pixel past the shown part on each side, so a clip that draws too much fails as
        // well. For 4 x 4 shown, it reads 9 to 14 and expects the colour only from 10 to 13.
        for (int y = 9; y <= 10 + c.shownHeight; ++y) {
            for (int x = 9; x <= 10 + c.shownWidth; ++x) {
                const bool inside = x >= 10 && y >= 10 && x < 10 + c.shownWidth && y < 10 + c.shownHeight;
                EXPECT_TRUE(Near(At(screen, x, y), inside ? c.colour : kBack)) << "at " << x << "," << y;
            }
        }
        rt.Flip();

        // A saved sprite is its clipped part too.
        const std::string path = (dir.path() / "clipped.png").string();
        ASSERT_TRUE(rt.SaveSpritePng(kSlotTest, path));
        const Image saved = DecodePng(integration::ReadBytes(path));
        EXPECT_EQ(saved.width, c.shownWidth);
        EXPECT_EQ(saved.height, c.shownHeight);
        // The size checks above don't end the test when they fail, so an empty picture has to be
        // kept away from At.
        if (!saved.Empty()) {
            EXPECT_TRUE(Near(At(saved, saved.width - 1, saved.height - 1), c.colour));
        }
    }
}

TEST_F(SdlSpriteTest, DisplaySizeStretchesPixelForPixelWithoutFiltering) {
    // Set before CreateSprite, as in the other stretching tests, so the sprite is made with the
    // sampling under test.
    rt.SetFilteredSampling(false);
    ASSERT_TRUE(rt.CreateSprite(kSlotTest, Quadrants(2), true));
    rt.SetSpriteDisplaySize(kSlotTest, 16, 12);
    EXPECT_EQ(rt.SpriteWidth(kSlotTest), 2);  // the size as clipped, not as shown
    EXPECT_EQ(rt.SpriteHeight(kSlotTest), 2);

    DrawBackground();
    rt.DrawSprite(kSlotTest, 4, 4);
    Image screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    // Each source pixel becomes an 8 x 6 block from (4, 4) to (19, 15).
    EXPECT_TRUE(Near(At(screen, 4, 4), kTopLeft));
    // (11, 9) is the last pixel of the first block and (12, 4) the first of the block to its
    // right, so a border that is off by one or smoothed shows up here.
    EXPECT_TRUE(Near(At(screen, 11, 9), kTopLeft));
    EXPECT_TRUE(Near(At(screen, 12, 4), kTopRight));
    EXPECT_TRUE(Near(At(screen, 19, 9), kTopRight));
    EXPECT_TRUE(Near(At(screen, 4, 10), kBottomLeft));
    EXPECT_TRUE(Near(At(screen, 19, 15), kBottomRight));
    EXPECT_TRUE(Near(At(screen, 20, 15), kBack));
    EXPECT_TRUE(Near(At(screen, 19, 16), kBack));
    rt.Flip();

    // 0 x 0 goes back to the sprite's own size.
    rt.SetSpriteDisplaySize(kSlotTest, 0, 0);
    DrawBackground();
    rt.DrawSprite(kSlotTest, 30, 30);
    screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    EXPECT_TRUE(Near(At(screen, 30, 30), kTopLeft));
    EXPECT_TRUE(Near(At(screen, 31, 31), kBottomRight));
    EXPECT_TRUE(Near(At(screen, 32, 30), kBack));
    EXPECT_TRUE(Near(At(screen, 30, 32), kBack));
}

// One quadrant of the picture, stretched: only its colour shows, right up to the rectangle's
// edges, whatever the filtering, the drawing, the clip before or the size before.
TEST_F(SdlSpriteTest, ClippedPictureStretchesToTheDisplaySize) {
    // The first step to the second changes only the clip, the second to the third only the size. A
    // value kept from the step before would therefore show as a wrong colour or a wrong edge.
    const struct {
        int clipX, clipY;
        Rgb colour;
        int width, height;
    } kSteps[] = {{4, 0, kTopRight, 16, 12}, {0, 4, kBottomLeft, 16, 12}, {0, 4, kBottomLeft, 10, 20}};
    for (const bool filtered : {false, true}) {
        rt.SetFilteredSampling(filtered);
        ASSERT_TRUE(rt.CreateSprite(kSlotTest, Quadrants(8), true));
        for (const auto& step : kSteps) {
            for (const bool blended : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << (filtered ? "filtered" : "unfiltered") << ", clip at " << step.clipX << ","
                             << step.clipY << ", shown " << step.width << "x" << step.height
                             << (blended ? ", blended" : ""));
                // The clip is counted from the whole picture, not from the previous clip.
                // Otherwise (0, 4) after a 4 x 4 clip would start below what was left.
                rt.ClipSprite(kSlotTest, step.clipX, step.clipY, 4, 4);
                rt.SetSpriteDisplaySize(kSlotTest, step.width, step.height);
                DrawBackground();
                if (blended)
                    rt.DrawSpriteBlended(kSlotTest, 30, 20, 255);
                else
                    rt.DrawSprite(kSlotTest, 30, 20);
                const Image screen = ReadScreen();
                ASSERT_EQ(screen.width, kW);
                // The last column and row covered: the 10 x 20 step gives 39 and 39. With
                // filtering on, these corners are where a neighbouring quadrant's colour would
                // leak in.
                const int right = 30 + step.width - 1, bottom = 20 + step.height - 1;
                for (const auto& [x, y] : {std::pair{30, 20}, {right, 20}, {30, bottom}, {right, bottom}})
                    EXPECT_TRUE(Near(At(screen, x, y), step.colour, 2)) << "at " << x << "," << y;
                EXPECT_TRUE(Near(At(screen, 29, 20), kBack));
                EXPECT_TRUE(Near(At(screen, right + 1, bottom), kBack));
                EXPECT_TRUE(Near(At(screen, right, bottom + 1), kBack));
                rt.Flip();
            }
        }
    }
}

// The game draws with filtering on. Stretched, the picture keeps its colours away from the
// edges between them and stays inside its rectangle, and a keyed picture's see-through black
// never darkens what shows through next to its colours.
TEST_F(SdlSpriteTest, FilteredStretchKeepsColoursAndHasNoDarkFringe) {
    rt.SetFilteredSampling(true);
    ASSERT_TRUE(rt.CreateSprite(kSlotTest, Quadrants(8), true));
    rt.SetSpriteDisplaySize(kSlotTest, 32, 32);
    DrawBackground();
    rt.DrawSprite(kSlotTest, 4, 4);
    Image screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    // Each picture pixel becomes 4 x 4, so the quadrants meet at screen x and y 20. The four
    // points are 8 pixels away from that border, out of reach of the blending between colours.
    EXPECT_TRUE(Near(At(screen, 12, 12), kTopLeft, 2));
    EXPECT_TRUE(Near(At(screen, 28, 12), kTopRight, 2));
    EXPECT_TRUE(Near(At(screen, 12, 28), kBottomLeft, 2));
    EXPECT_TRUE(Near(At(screen, 28, 28), kBottomRight, 2));
    for (const auto& [x, y] : {std::pair{3, 4}, {36, 4}, {4, 36}, {36, 36}})
        EXPECT_TRUE(Near(At(screen, x, y), kBack)) << "at " << x << "," << y;
    rt.Flip();

    // The picture is paler than this background, so any proper mix of the two is at least 200, and
    // a darker pixel can only come from the keyed black.
    constexpr Rgb kGrey{200, 200, 200};
    constexpr Rgb kPale{250, 250, 250};
    ASSERT_TRUE(rt.CreateSprite(kSlotBack, BlankImage(kW, kH, kGrey.r, kGrey.g, kGrey.b), true));
    // Each of the four pixels becomes 10 columns wide: see-through from x 10 to 29, pale from 30
    // to 49. If black were averaged in at the border, colour 125 at half alpha over 200 would give
    // about 162, well below the limit of 198.
    ASSERT_TRUE(rt.CreateSprite(kSlotTest, Columns(4, 1, 2, kBlack, kPale), false));
    rt.SetSpriteDisplaySize(kSlotTest, 40, 8);
    DrawBackground();
    rt.DrawSpriteBlended(kSlotTest, 10, 10, 255);
    screen = ReadScreen();
    ASSERT_EQ(screen.width, kW);
    EXPECT_TRUE(Near(At(screen, 11, 12), kGrey, 2));
    EXPECT_TRUE(Near(At(screen, 48, 12), kPale, 2));
    for (int x = 10; x < 50; ++x) {
        const Rgb c = At(screen, x, 12);
        EXPECT_GE(std::min({c.r, c.g, c.b}), kGrey.r - 2)
            << "darker than the background at x " << x << ": " << c;
    }
}

TEST_F(SdlSpriteTest, ClosingTheScreenFreesEverySprite) {
    // Even slots get sprites with alpha and odd ones keyed sprites, so both kinds are freed.
    // kSlotBack already holds the background, which the new sprite replaces.
    const int kSlots[] = {kSlotBack, 1, kSlotTest, 36, 61};
    for (int slot : kSlots) ASSERT_TRUE(rt.CreateSprite(slot, Quadrants(4), slot % 2 == 0));
    // Freed ahead of the others, so that closing the screen also meets a slot that is already
    // empty.
    rt.FreeSprite(1);
    EXPECT_FALSE(rt.SpriteExists(1));
    EXPECT_TRUE(rt.SpriteExists(kSlotTest));

    rt.CloseScreen();
    for (int slot : kSlots) {
        EXPECT_FALSE(rt.SpriteExists(slot)) << "slot " << slot;
        EXPECT_EQ(rt.SpriteWidth(slot), 0) << "slot " << slot;
        EXPECT_EQ(rt.SpriteHeight(slot), 0) << "slot " << slot;
    }
    // Without a screen there is nothing to draw on or make sprites for.
    rt.DrawSprite(kSlotBack, 0, 0);
    // Both calls have to report failure, while the DrawSprite before them has no result and only
    // has to return.
    EXPECT_FALSE(rt.CreateSprite(kSlotTest, Quadrants(4), true));
    EXPECT_FALSE(rt.CopyScreenToSprite(kSlotReadBack, 0, 0, 4, 4));

    // The window stays, and a new screen in it takes sprites again, starting empty.
    ASSERT_TRUE(rt.OpenWindowScreen());
    EXPECT_FALSE(rt.SpriteExists(kSlotTest));
    ASSERT_TRUE(rt.CreateSprite(kSlotTest, Quadrants(4), true));
    EXPECT_EQ(rt.SpriteWidth(kSlotTest), 4);
}

TEST_F(SdlSpriteTest, ScreenCopiesStayInsideTheScreen) {
    EXPECT_FALSE(rt.CopyScreenToSprite(kSlotReadBack, -1, 0, 4, 4));
    // Starting at 61, four columns would end one past the screen's 64. Such a copy is refused as a
    // whole, not cut to fit.
    EXPECT_FALSE(rt.CopyScreenToSprite(kSlotReadBack, kW - 3, 0, 4, 4));
    EXPECT_FALSE(rt.CopyScreenToSprite(kSlotReadBack, 0, kH - 3, 4, 4));
    EXPECT_FALSE(rt.CopyScreenToSprite(kSlotReadBack, 0, 0, 0, 4));
    // A refused copy leaves the slot empty.
    EXPECT_FALSE(rt.SpriteExists(kSlotReadBack));
    // The last position that fits, 60 + 4 = 64, so the limit itself is allowed.
    ASSERT_TRUE(rt.CopyScreenToSprite(kSlotReadBack, kW - 4, kH - 4, 4, 4));
    EXPECT_EQ(rt.SpriteWidth(kSlotReadBack), 4);
}

}  // namespace
}  // namespace tk
