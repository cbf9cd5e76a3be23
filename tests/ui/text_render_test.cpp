/*
 * Tests the text drawing by its pixels: each test draws white words on a plain canvas and looks at
 * where the ink lies, how wide it is and how it blends. No picture is stored to compare with;
 * expectations come from measured widths, from font heights worked out by hand, or from a second
 * drawing that has to match. Single lines come first, then paragraphs with their centring,
 * wrapping and cutting at the box. The size of the letters depends on the face the machine offers,
 * so many checks are bounds instead of exact numbers.
 */
#include "platform/text_render.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "text_test_support.h"

namespace tk {
namespace {

using testing_support::InkOf;
using testing_support::PixelAt;
using testing_support::Rgb;
using testing_support::SameRows;

constexpr Colour kWhite{255, 255, 255, 255};
// Has to be the colour RedCanvas fills with, since InkOf takes it as the background. Its blue is
// 0, which lets a test read the coverage of white text straight from the blue channel.
constexpr Rgb kRed{191, 4, 0};

Image RedCanvas(int w, int h) {
    return BlankImage(w, h, 191, 4, 0);
}

// Loads at a fixed 96 dpi, so the pixel heights do not depend on the display. It uses EXPECT
// because a function that returns a value cannot hold a GoogleTest ASSERT.
Font Loaded(int points, bool bold = false) {
    Font font;
    EXPECT_TRUE(LoadFont(font, "Arial Black", points, bold, 96));
    return font;
}

TEST(TextRender, FontHeightIsPointsTimesDpiOver72Rounded) {
    // 40 points at 96 dpi are 40 * 96 / 72 = 53.3, so 53 pixels; 14 points give 18.7, so 19. The
    // last case lands on a half, 9 * 100 / 72 = 12.5, and goes up to 13.
    const struct {
        int points;
        int dpi;
        int pixels;
    } cases[] = {
        {40, 96, 53}, {14, 96, 19}, {11, 96, 15}, {20, 96, 27}, {14, 120, 23}, {10, 72, 10}, {9, 100, 13},
    };
    for (const auto& c : cases) {
        Font font;
        ASSERT_TRUE(LoadFont(font, "Arial Black", c.points, false, c.dpi));
        EXPECT_EQ(FontPixelHeight(font), c.pixels) << c.points << " pt at " << c.dpi << " dpi";
    }
}

TEST(TextRender, WithoutAScreenTheDisplayDpiIs96) {
    EXPECT_EQ(DisplayDpi(), 96);
    Font font;
    // Asking for the display's dpi gives the same 19 pixels as a plain 96 does in the test above.
    ASSERT_TRUE(LoadFont(font, "Arial Black", 14, false, kDpiOfDisplayAtFirstUse));
    EXPECT_EQ(FontPixelHeight(font), 19);
}

TEST(TextRender, AMissingFamilyFallsBackToAHeavySans) {
    Font font;
    ASSERT_TRUE(LoadFont(font, "No Such Family At All", 14, false, 96));
    // FontFamily names the face that was really loaded, not the one asked for. A system with
    // another heavy fallback needs its name added here.
    const std::set<std::string> fallbacks{"Lato Black", "Lato Heavy", "DejaVu Sans"};
    EXPECT_TRUE(fallbacks.count(FontFamily(font))) << FontFamily(font);
    EXPECT_GT(TextWidth(font, "Snow"), 0);
}

TEST(TextRender, TheMenuFaceIsFound) {
    const Font font = Loaded(14);
    EXPECT_FALSE(FontFamily(font).empty());
}

TEST(TextRender, AFontThatIsNotLoadedMeasuresZeroAndDrawsNothing) {
    Font none;
    Image canvas = RedCanvas(100, 40);
    const Image before = canvas;
    EXPECT_EQ(TextWidth(none, "Snow"), 0);
    DrawText(canvas, none, 0, 0, "Snow", kWhite);
    DrawParagraph(canvas, none, 0, 0, 100, 40, "Snow", kWhite);
    // The whole buffer is compared, so a change to a single byte, alpha included, would show.
    EXPECT_EQ(canvas.rgba, before.rgba);
    EXPECT_EQ(FontFamily(none), "");
    EXPECT_EQ(FontPixelHeight(none), 0);
}

TEST(TextRender, EmptyTextMeasuresZeroAndDrawsNothing) {
    const Font font = Loaded(20);
    Image canvas = RedCanvas(100, 40);
    DrawText(canvas, font, 0, 0, "", kWhite);
    EXPECT_EQ(TextWidth(font, ""), 0);
    EXPECT_FALSE(InkOf(canvas, kRed).Any());
}

// What is measured is what is drawn: the ink ends inside the measured width, close to its end.
TEST(TextRender, TheMeasuredWidthHoldsTheInk) {
    const Font font = Loaded(40, true);
    // 40 points make an em of 53 pixels, so the bounds below are 17 pixels at either end and 79
    // rows down, just inside the canvas of 80.
    const int em = FontPixelHeight(font);
    for (const std::string text : {"Start", "Continue", "Quit", "W", "Settings and more", "il1"}) {
        Image canvas = RedCanvas(1200, 80);
        DrawText(canvas, font, 0, 0, text, kWhite);
        const int width = TextWidth(font, text);
        const auto ink = InkOf(canvas, kRed);
        ASSERT_TRUE(ink.Any()) << text;
        // The ink's right is the last column that has ink, so it has to be less than the width and
        // not equal to it.
        EXPECT_LT(ink.right, width) << text;
        EXPECT_GE(ink.right, width - em / 3) << text;
        EXPECT_LT(ink.left, em / 3) << text;
        EXPECT_LT(ink.bottom, em * 3 / 2) << text;
    }
    EXPECT_LT(TextWidth(font, "Start"), TextWidth(font, "Start a new game"));
}

TEST(TextRender, TextIsBlendedByItsCoverage) {
    const Font font = Loaded(40, true);
    Image canvas = RedCanvas(400, 80);
    DrawText(canvas, font, 0, 0, "Snowy", kWhite);
    int white = 0, partial = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb p = PixelAt(canvas, x, y);
            ASSERT_EQ(canvas.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * 4 + 3], 255);
            // Every pixel lies between the background and white, by one coverage for all channels.
            const double coverage = p.b / 255.0;
            // A half covered pixel has b = 128, so r should be 191 + 64 * 0.5 = 223 and g 4 + 251
            // * 0.5 = 130. The tolerance leaves room for rounding to whole values in each channel.
            EXPECT_NEAR(p.r, 191 + 64 * coverage, 1.5) << x << "," << y;
            EXPECT_NEAR(p.g, 4 + 251 * coverage, 1.5) << x << "," << y;
            if (p == Rgb{255, 255, 255})
                ++white;
            else if (p.b != 0)
                ++partial;
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(partial, 20);  // anti-aliased edges
}

TEST(TextRender, TheColoursAlphaScalesTheCoverage) {
    const Font font = Loaded(40, true);
    Image canvas = BlankImage(300, 80, 0, 0, 0);
    DrawText(canvas, font, 0, 0, "Snow", Colour{255, 255, 255, 128});
    // Edges are fainter than the colour's own alpha, so only the brightest pixel, one that is
    // fully covered, can show the 128.
    int brightest = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) brightest = std::max(brightest, PixelAt(canvas, x, y).r);
    EXPECT_NEAR(brightest, 128, 2);
}

TEST(TextRender, APlaceIsAShiftAndTheCanvasEdgeCuts) {
    const Font font = Loaded(20);
    Image atZero = RedCanvas(300, 40);
    DrawText(atZero, font, 0, 0, "Holly", kWhite);
    // Fractions are rounded to the nearest pixel, 7.4 to 7 and 7.6 to 8, and the negative place
    // pushes the start of the word off the canvas.
    const struct {
        double x;
        int shift;
    } cases[] = {{30, 30}, {-12, -12}, {7.4, 7}, {7.6, 8}};
    for (const auto& c : cases) {
        Image moved = RedCanvas(300, 40);
        DrawText(moved, font, c.x, 5, "Holly", kWhite);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 300; ++x) {
                // Looks back to where this pixel came from in the unshifted drawing. fromY needs
                // no upper check, since it is at most 39 - 5 = 34; fromX does, because a shift of
                // -12 asks for columns up to 311.
                const int fromX = x - c.shift, fromY = y - 5;
                const Rgb expected =
                    fromX >= 0 && fromX < 300 && fromY >= 0 ? PixelAt(atZero, fromX, fromY) : kRed;
                ASSERT_EQ(PixelAt(moved, x, y), expected) << "at " << c.x << ": " << x << "," << y;
            }
        }
    }
}

TEST(TextRender, Utf8IsReadAsCharacters) {
    const Font font = Loaded(14);
    // Read byte by byte, "ö" would be two characters, "Ã¶".
    EXPECT_LT(TextWidth(font, "\xC3\xB6"), TextWidth(font, "\xC3\x83\xC2\xB6"));
    EXPECT_GT(TextWidth(font, "\xC3\xB6"), 0);
}

TEST(TextRender, AShortParagraphIsOneCentredLine) {
    const Font font = Loaded(20);
    Image canvas = RedCanvas(540, 80);
    DrawParagraph(canvas, font, 0, 0, 540, 80, "Quit?", kWhite);
    const auto ink = InkOf(canvas, kRed);
    ASSERT_TRUE(ink.Any());
    // Columns run from 0 to 539, so 539 - right is the margin on the right and has to match the
    // one on the left.
    EXPECT_NEAR(ink.left, 539 - ink.right, 3);
    EXPECT_LT(ink.bottom, FontPixelHeight(font) * 3 / 2);
}

TEST(TextRender, AParagraphWrapsCentresAndIsCutAtTheBox) {
    const Font font = Loaded(20);
    const std::string text =
        "Do you really want to leave the snowy village, the warm fire and every card you have found "
        "so far, on this long winter night?";
    // The tall canvas has room for all the lines. The small box has to show the same first 80
    // rows, so its height may cut the text but not change where lines break.
    Image tall = RedCanvas(540, 400);
    DrawParagraph(tall, font, 0, 0, 540, 400, text, kWhite);
    Image box = RedCanvas(540, 80);
    DrawParagraph(box, font, 0, 0, 540, 80, text, kWhite);

    const auto all = InkOf(tall, kRed);
    ASSERT_TRUE(all.Any());
    EXPECT_GT(all.bottom, 80);  // it does run past the box
    EXPECT_TRUE(SameRows(box, Image(CropImage(tall, 0, 0, 540, 80)), 0, 80));
    // Each line (a run of rows with ink) is centred on its own.
    int lines = 0;
    // Walks down the rows: empty ones are skipped, and from the first row with ink the end is
    // moved on to the next empty one. This needs at least one empty row between two lines.
    for (int y = 0; y < tall.height;) {
        if (!InkOf(tall, kRed, y, y + 1).Any()) {
            ++y;
            continue;
        }
        int end = y;
        while (end < tall.height && InkOf(tall, kRed, end, end + 1).Any()) ++end;
        const auto line = InkOf(tall, kRed, y, end);
        EXPECT_NEAR(line.left, 539 - line.right, 3) << "line at " << y;
        ++lines;
        y = end;
    }
    EXPECT_GE(lines, 3);
}

TEST(TextRender, AParagraphStaysInsideItsBoxOnALargerCanvas) {
    const Font font = Loaded(20);
    const std::string text = "Snow falls on the village, on the tree and on every roof, all night long";
    // Same place and width, with only the height of the box different, so the lines break alike in
    // both.
    Image roomy = RedCanvas(400, 300), boxed = RedCanvas(400, 300);
    DrawParagraph(roomy, font, 20, 10, 300, 280, text, kWhite);
    DrawParagraph(boxed, font, 20, 10, 300, 50, text, kWhite);
    ASSERT_GT(InkOf(roomy, kRed).bottom, 70);  // the words need more than the small box
    const auto ink = InkOf(boxed, kRed);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.right, 320);
    EXPECT_GE(ink.top, 10);
    // The box covers rows 10 to 59, so 59 is the last row that may have ink.
    EXPECT_EQ(ink.bottom, 59);  // a line runs across the bottom edge and is cut there
    EXPECT_TRUE(SameRows(boxed, roomy, 0, 60));
}

TEST(TextRender, AWordWiderThanTheBoxIsBroken) {
    const Font font = Loaded(20);
    Image canvas = RedCanvas(300, 200);
    DrawParagraph(canvas, font, 50, 0, 200, 200, "Snowflakesnowflakesnowflakesnowflake", kWhite);
    const auto ink = InkOf(canvas, kRed);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 50);
    EXPECT_LT(ink.right, 250);
    // The font is 27 pixels high, so ink below row 40 cannot belong to the first line.
    EXPECT_GT(ink.bottom, FontPixelHeight(font) * 3 / 2);  // more than one line
}

// The pieces of a word too wide for its box, found the plain way: from the start of what is left,
// the most whole characters whose width fits (at least one), until the rest fits.
std::vector<std::string> PiecesThatFit(const Font& font, std::string rest, int width) {
    // The lead byte of a UTF-8 character tells its length: 0xC3, which begins "ö", is at least
    // 0xC0 but below 0xE0 and gives 2.
    const auto charLength = [](unsigned char lead) {
        return lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : lead >= 0xC0 ? 2u : 1u;
    };
    std::vector<std::string> pieces;
    while (TextWidth(font, rest) > width) {
        // The first character is taken without measuring. In a box narrower than any letter each
        // round still shortens the rest, so the loop ends.
        std::size_t cut = charLength(static_cast<unsigned char>(rest[0]));
        while (cut < rest.size()) {
            const std::size_t next = cut + charLength(static_cast<unsigned char>(rest[cut]));
            // Measures the whole piece with the next character added instead of summing single
            // widths, so spacing between letters counts as it does in a line. The first one too
            // many ends the piece.
            if (TextWidth(font, rest.substr(0, next)) > width) break;
            cut = next;
        }
        pieces.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
    // The rest is empty when the last character was itself too wide and went out as a piece of its
    // own.
    if (!rest.empty()) pieces.push_back(rest);
    return pieces;
}

TEST(TextRender, AVeryLongWordIsBrokenIntoTheLongestPiecesThatFit) {
    const Font font = Loaded(20);
    std::string longWord;
    // Two words take turns, one of them with an "ö", so breaks fall at different places and some
    // come near a character of two bytes.
    for (int i = 0; i < 120; ++i) longWord += i % 3 ? "Schneeflöckchen" : "Wintertag";
    const struct {
        std::string word;
        int width;
    } cases[] = {
        {longWord, 200},
        {longWord.substr(0, 400), 97},
        {longWord.substr(0, 100), 30},  // two or three letters a line
    };
    for (const auto& c : cases) {
        const std::vector<std::string> pieces = PiecesThatFit(font, c.word, c.width);
        ASSERT_GT(pieces.size(), 10u) << c.width;
        std::string stacked;
        // A newline between the pieces forces the breaks by hand. The long word drawn without them
        // has to give the same picture.
        for (const std::string& piece : pieces) stacked += (stacked.empty() ? "" : "\n") + piece;
        // Twice the font's height for each piece leaves room for all lines, so neither drawing is
        // cut at the bottom.
        const int height = static_cast<int>(pieces.size()) * FontPixelHeight(font) * 2;
        Image broken = RedCanvas(c.width, height), expected = RedCanvas(c.width, height);
        DrawParagraph(broken, font, 0, 0, c.width, height, c.word, kWhite);
        DrawParagraph(expected, font, 0, 0, c.width, height, stacked, kWhite);
        // Two empty pictures would be equal too, so the ink has to reach well down the canvas.
        EXPECT_GT(InkOf(broken, kRed).bottom, height / 3) << c.width;
        EXPECT_TRUE(SameRows(broken, expected, 0, height)) << c.width;
    }
}

TEST(TextRender, ANewlineStartsALine) {
    const Font font = Loaded(20);
    Image one = RedCanvas(540, 120), two = RedCanvas(540, 120);
    DrawParagraph(one, font, 0, 0, 540, 120, "Yes", kWhite);
    DrawParagraph(two, font, 0, 0, 540, 120, "Yes\nYes", kWhite);
    const auto a = InkOf(one, kRed), b = InkOf(two, kRed);
    ASSERT_TRUE(a.Any() && b.Any());
    EXPECT_EQ(a.top, b.top);
    // Half the font's height is 13 pixels, more than a stray row or two, so the second word stands
    // on a line of its own.
    EXPECT_GT(b.bottom, a.bottom + FontPixelHeight(font) / 2);
    // Both lines hold the same word and each is centred on its own, so the left edge does not
    // move.
    EXPECT_EQ(a.left, b.left);
}

}  // namespace
}  // namespace tk
