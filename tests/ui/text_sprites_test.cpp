/*
 * Tests of the sprites that hold the menu's texts, built into a runtime that logs each created
 * sprite. The fixture loads fonts, texts, option lists and arrow pictures into one GameContext and
 * opens a screen with a menu panel. The tests then run a full or language build, or a single
 * maker, and check the outcome from three sides: the log of created slots, the pixels a sprite
 * shows, and the hit table in the context. Expected positions are worked out from text widths
 * measured with the same fonts, so they don't depend on the exact glyph sizes.
 */
#include "ui/text_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/asset_loading.h"
#include "core/sprite_slot.h"
#include "text_test_support.h"
#include "ui/screen_layout.h"
#include "ui/settings_screen.h"

namespace tk {
namespace {

using testing_support::English;
using testing_support::German;
using testing_support::InkOf;
using testing_support::kBackground;
using testing_support::PixelAt;
using testing_support::RecordingRuntime;
using testing_support::Rgb;
using testing_support::Shown;

constexpr int kW = 1280;
constexpr int kH = 720;
// A 600 x 620 panel puts the menu's corner at (340, 50).
constexpr int kPanelW = 600;
constexpr int kPanelH = 620;
// Half of what the panel leaves free: (1280 - 600) / 2 = 340 and (720 - 620) / 2 = 50. They are
// written out as numbers, so they must be changed by hand with the four sizes above.
constexpr int kLeft = 340;
constexpr int kTop = 50;

// The two arrows differ from each other and from the red background, so a swapped or undrawn arrow
// shows up in the pixel checks.
constexpr Rgb kLeftArrowColour{0, 200, 0};
constexpr Rgb kRightArrowColour{0, 0, 200};
constexpr int kArrowSide = 16;

// An arrow picture of one colour whose first column is see-through and second half-covered.
Image ArrowPicture(Rgb colour) {
    Image picture = BlankImage(kArrowSide, kArrowSide, static_cast<std::uint8_t>(colour.r),
                               static_cast<std::uint8_t>(colour.g), static_cast<std::uint8_t>(colour.b));
    for (int y = 0; y < kArrowSide; ++y) {
        // Pixels are four bytes with alpha last, row after row. For y = 2 and column 0 the byte is
        // (2 * 16 + 0) * 4 + 3 = 131.
        picture.rgba[(static_cast<std::size_t>(y) * kArrowSide + 0) * 4 + 3] = 0;
        // 128 of 255 is about half, so green over a background red of 191 should leave about 95.
        // The panel test relies on this mix to tell blending from plain copying.
        picture.rgba[(static_cast<std::size_t>(y) * kArrowSide + 1) * 4 + 3] = 128;
    }
    return picture;
}

// Shared set-up for the tests. The context is constructed from the runtime, and members are
// initialised in the order of declaration, so rt has to stay above ctx.
class TextSpritesTest : public ::testing::Test {
protected:
    RecordingRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its fonts. They are loaded before the first screen is opened.
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.texts = English();
        // The order gives the row numbers the tests use: en_GB is row 1. The last name is split
        // into two literals because a hex escape takes every hex digit that follows, and the "a"
        // of "ais" would be read as part of it.
        ctx.languages = {{"de_DE", "Deutsch"},
                         {"en_GB", "English"},
                         {"fr_FR",
                          "Fran\xC3\xA7"
                          "ais"}};
        // Rows 0 to 3 of the resolution list; the current mode set below is row 2.
        ctx.screenModes = {"800x600", "1024x768", "1280x720", "1920x1080"};
        ctx.current.language = "en_GB";
        ctx.current.screenMode = "1280x720";
        ctx.current.gameScreen = kWindowed;
        // The pictures have to be in place before a build, since the arrows are drawn into the
        // labels panel while it is made.
        ctx.pictures[kPictureLeftArrow] = ArrowPicture(kLeftArrowColour);
        ctx.pictures[kPictureRightArrow] = ArrowPicture(kRightArrowColour);
        OpenScreen(kW, kH);
    }

    // Replaces the screen with one of another size. Closing drops every sprite, so the panel is
    // made again each time. The assertions leave this helper but not its caller: a test that calls
    // it from its own body would go on after a failure here.
    void OpenScreen(int w, int h) {
        rt.CloseScreen();
        ctx.screenWidth = w;
        ctx.screenHeight = h;
        ASSERT_TRUE(rt.OpenWindow(w, h, "Tinselkin", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_TRUE(rt.CreateSprite(kSlotMenuPanel, BlankImage(kPanelW, kPanelH, 20, 20, 20), true));
        // Forget the panel just made, so that the log begins with the first sprite of the build
        // under test.
        rt.created.clear();
    }

    // The width a one-line text gets: measured with its font, at most its canvas.
    int Width(int font, const std::string& key, int canvas) {
        // Reads the texts as they are at the moment of the call, so after a change of language it
        // must be called once the new texts are set. A text of 620 pixels on a canvas of 500 gives
        // 500.
        return std::min(TextWidth(ctx.fonts[font], Text(ctx, key)), canvas);
    }

    // One row of a list as it should look: the text centred in 280 x 30 on the background.
    Image ListRow(const std::string& text, Colour colour) {
        // The result is compared byte for byte with real rows, so size, background and text
        // position must match exactly. Dividing by 2.0 keeps the half pixel: a text 75 wide starts
        // at 140 - 37.5 = 102.5, not at 103.
        Image row = BlankImage(280, 30, 191, 4, 0);
        DrawText(row, ctx.fonts[kOptionFont], 140 - TextWidth(ctx.fonts[kOptionFont], text) / 2.0, 0, text,
                 colour);
        return row;
    }
};

// One expected row of the hit table. It has no height, because HitsEntry is given the height by
// its caller.
struct ExpectedEntry {
    int index, slot, x, y, width;
};

// Checks just the listed entries, so a test may pass a part of the table. Non-fatal checks let one
// run report every wrong field, each with its entry's index.
void ExpectEntries(const MenuHitTable& hits, const std::vector<ExpectedEntry>& expected) {
    for (const ExpectedEntry& e : expected) {
        const MenuHitEntry& got = hits[e.index];
        EXPECT_EQ(got.slot, e.slot) << "entry " << e.index;
        EXPECT_EQ(got.x, e.x) << "entry " << e.index;
        EXPECT_EQ(got.y, e.y) << "entry " << e.index;
        EXPECT_EQ(got.width, e.width) << "entry " << e.index;
    }
}

// Every entry once its texts are measured, for the 1280 x 720 screen with the 600 x 620 panel.
std::vector<ExpectedEntry> EntriesFor(int w37, int w38, int w40, int w41, int w42, int w45, int w46, int w47,
                                      int w48) {
    // The question box is 540 wide and centred, so it starts at (1280 - 540) / 2 = 370. Yes keeps
    // 20 from its left edge and therefore always starts at 390; No keeps 20 from the right edge,
    // so its start depends on its width: 40 wide gives 370 + 540 - 40 - 20 = 850. The settings
    // rows further down are 35 apart, from 230 to 510, and several entries share one slot, such as
    // 51 and 53 for the arrows.
    const int questionLeft = (kW - 540) / 2;
    return {
        {kHitStart, 37, (kW - w37) / 2, kTop + 150, w37},
        {kHitContinue, 38, (kW - w38) / 2, kTop + 230, w38},
        {kHitSettings, 40, (kW - w40) / 2, kTop + 310, w40},
        {kHitCredits, 41, (kW - w41) / 2, kTop + 390, w41},
        {kHitQuit, 42, (kW - w42) / 2, kTop + 480, w42},
        {kHitCreditsOk, 45, (kW - w45) / 2, kTop + 540, w45},
        {kHitYes, 47, questionLeft + 20, kTop + 300, w47},
        {kHitNo, 48, questionLeft + 540 - w48 - 20, kTop + 300, w48},
        {kHitLanguagePrevious, 51, kLeft + 269, kTop + 230, 20},
        {kHitLanguageNext, 53, kLeft + 569, kTop + 230, 20},
        {kHitMusicBox, 55, kLeft + 269, kTop + 265, 20},
        {kHitGameScreenPrevious, 51, kLeft + 269, kTop + 335, 20},
        {kHitGameScreenNext, 53, kLeft + 569, kTop + 335, 20},
        {kHitScreenModePrevious, 51, kLeft + 269, kTop + 370, 20},
        {kHitScreenModeNext, 53, kLeft + 569, kTop + 370, 20},
        {kHitSettingsOk, 45, kLeft + 100, kTop + 560, w45},
        {kHitSettingsCancel, 46, kLeft + kPanelW - w46 - 100, kTop + 560, w46},
        {kHitBoardPrevious, 51, kLeft + 269, kTop + 405, 20},
        {kHitBoardNext, 53, kLeft + 569, kTop + 405, 20},
        {kHitPlayersPrevious, 51, kLeft + 269, kTop + 440, 20},
        {kHitPlayersNext, 53, kLeft + 569, kTop + 440, 20},
        {kHitOpponentPrevious, 51, kLeft + 269, kTop + 475, 20},
        {kHitOpponentNext, 53, kLeft + 569, kTop + 475, 20},
        {kHitCardsPrevious, 51, kLeft + 269, kTop + 510, 20},
        {kHitCardsNext, 53, kLeft + 569, kTop + 510, 20},
        {kHitEffectsBox, 55, kLeft + 269, kTop + 300, 20},
    };
}

TEST_F(TextSpritesTest, AFullBuildMakesEveryTextSpriteInOrderWithoutAlpha) {
    BuildTextSprites(ctx, TextBuild::Full);
    // The questions, then screen by screen, then the scoreboard's names, pairs and boxes, then the
    // settings lists, then the well-done banner's words. Only the scoreboard and the words, drawn
    // over the board, have alpha.
    const std::vector<int> order{50, 49, 37, 38, 39, 40, 41, 42, 47, 48, 43, 45, 44, 46, 76, 81,  77, 82,
                                 78, 83, 79, 84, 80, 85, 86, 87, 57, 60, 58, 59, 73, 74, 75, 118, 119};
    std::vector<int> made;
    for (const auto& [slot, alpha] : rt.created) {
        made.push_back(slot);
        // Alpha is expected for the slots of the scoreboard range and for the banner's words;
        // every other slot must be created without it.
        EXPECT_EQ(alpha,
                  (slot >= kSlotFirstPlayerName && slot <= kSlotScoreBoxTurn) || slot == kSlotWellDoneWords)
            << "slot " << slot;
    }
    // Comparing whole sequences also catches a slot that is made twice or left out, which a check
    // for existence would miss.
    EXPECT_EQ(made, order);
    // The log tells that a sprite was made, not that it is still there once the build is over.
    for (int slot : order) EXPECT_TRUE(rt.SpriteExists(slot)) << slot;
    // The overlay is the caller's, right after the build.
    EXPECT_FALSE(rt.SpriteExists(kSlotOverlay));
}

TEST_F(TextSpritesTest, ALanguageBuildLeavesTheLanguageAndResolutionListsAlone) {
    BuildTextSprites(ctx, TextBuild::Full);
    // Freed by hand so that a build which remade one of them would be noticed by its mere
    // existence below.
    for (int slot : {kSlotLanguageRow, kSlotScreenModeRow, kSlotScreenModeGreyed}) rt.FreeSprite(slot);
    rt.created.clear();
    ctx.texts = German();
    BuildTextSprites(ctx, TextBuild::Language);
    std::vector<int> made;
    for (const auto& [slot, alpha] : rt.created) made.push_back(slot);
    // Compared with the full order, slots 57, 58, 59, 73 and 74 are left out, while 60 is made
    // again because its words depend on the language.
    EXPECT_EQ(made, (std::vector<int>{50, 49, 37, 38, 39, 40, 41, 42, 47, 48, 43, 45, 44, 46,  76,
                                      81, 77, 82, 78, 83, 79, 84, 80, 85, 86, 87, 60, 75, 118, 119}));
    for (int slot : {kSlotLanguageRow, kSlotScreenModeRow, kSlotScreenModeGreyed})
        EXPECT_FALSE(rt.SpriteExists(slot)) << slot;
}

TEST_F(TextSpritesTest, TheFullBuildFillsEveryHitEntry) {
    // Start from an empty table, so that the values checked can come from nothing but this build.
    ctx.hits = {};
    BuildTextSprites(ctx, TextBuild::Full);
    // The last argument is the canvas width, which caps the result: 500 for menu items and 300 for
    // buttons.
    const int w37 = Width(kMenuItemFont, "tMenuSTART", 500), w38 = Width(kMenuItemFont, "tMenuCONTINUE", 500),
              w40 = Width(kMenuItemFont, "tMenuSETTINGS", 500),
              w41 = Width(kMenuItemFont, "tMenuCREDITS", 500), w42 = Width(kMenuItemFont, "tMenuQUIT", 500),
              w45 = Width(kButtonFont, "tMenuOK", 300), w46 = Width(kButtonFont, "tMenuCANCEL", 300),
              w47 = Width(kButtonFont, "tMenuYES", 300), w48 = Width(kButtonFont, "tMenuNO", 300);
    // Without this a missing text or an empty font would give width 0 on both sides, and the
    // comparison below would pass for nothing.
    for (int w : {w37, w38, w40, w41, w42, w45, w46, w47, w48}) EXPECT_GT(w, 10);
    ExpectEntries(ctx.hits, EntriesFor(w37, w38, w40, w41, w42, w45, w46, w47, w48));

    // Each one-line sprite is exactly its text: as wide as its entry, as high as its canvas.
    const struct {
        // Slot 39 is expected to be as wide as slot 38: it is the greyed form of the same text.
        int slot, width, height;
    } sizes[] = {{37, w37, 80},  {38, w38, 80},  {39, w38, 80}, {40, w40, 80}, {41, w41, 80}, {42, w42, 80},
                 {45, w45, 40},  {46, w46, 40},  {47, w47, 40}, {48, w48, 40}, {49, 540, 80}, {50, 540, 80},
                 {43, 530, 320}, {44, 530, 320}, {57, 280, 30}, {58, 280, 30}, {59, 280, 30}, {60, 280, 30}};
    for (const auto& s : sizes) {
        EXPECT_EQ(rt.SpriteWidth(s.slot), s.width) << "slot " << s.slot;
        EXPECT_EQ(rt.SpriteHeight(s.slot), s.height) << "slot " << s.slot;
    }
}

TEST_F(TextSpritesTest, ALanguageChangeRecentresTheItemsAndTakesTheNewButtonWidths) {
    BuildTextSprites(ctx, TextBuild::Full);
    // A copy, since the second build writes into the table of the context.
    const MenuHitTable english = ctx.hits;
    ctx.texts = German();
    BuildTextSprites(ctx, TextBuild::Language);
    const int w37 = Width(kMenuItemFont, "tMenuSTART", 500), w38 = Width(kMenuItemFont, "tMenuCONTINUE", 500),
              w40 = Width(kMenuItemFont, "tMenuSETTINGS", 500),
              w41 = Width(kMenuItemFont, "tMenuCREDITS", 500), w42 = Width(kMenuItemFont, "tMenuQUIT", 500),
              w45 = Width(kButtonFont, "tMenuOK", 300), w46 = Width(kButtonFont, "tMenuCANCEL", 300),
              w47 = Width(kButtonFont, "tMenuYES", 300), w48 = Width(kButtonFont, "tMenuNO", 300);
    ExpectEntries(ctx.hits, EntriesFor(w37, w38, w40, w41, w42, w45, w46, w47, w48));
    // The German words are all of other widths, so every text entry has moved or changed size.
    for (int index : {kHitStart, kHitContinue, kHitSettings, kHitCredits, kHitQuit, kHitCreditsOk, kHitNo,
                      kHitSettingsCancel}) {
        EXPECT_NE(ctx.hits[index].x, english[index].x) << index;
    }
    // Yes and the settings' OK are checked here and not above, because their left edges are fixed
    // at 390 and 440 and stay put when the word changes; their widths are what must differ.
    for (int index : {kHitYes, kHitNo, kHitCreditsOk, kHitSettingsOk, kHitSettingsCancel})
        EXPECT_NE(ctx.hits[index].width, english[index].width) << index;
}

// An entry is hit strictly between its edges. The language's next arrow starts at x = 340 + 569 =
// 909 and is 20 wide, so 910 to 928 hit while 909 and 929 miss; the same holds for y.
TEST_F(TextSpritesTest, EntriesAreOpenRectangles) {
    BuildTextSprites(ctx, TextBuild::Full);
    const struct {
        int index, height;
    } items[] = {{kHitStart, 80}, {kHitYes, 40}, {kHitLanguageNext, 20}, {kHitSettingsCancel, 40}};
    for (const auto& item : items) {
        const MenuHitEntry e = ctx.hits[item.index];
        // Each edge point takes its other coordinate from the middle, so a wrong answer points to
        // one edge.
        const int midX = e.x + e.width / 2, midY = e.y + item.height / 2;
        const struct {
            int x, y;
            bool hit;
        } points[] = {
            {midX, midY, true},
            {e.x, midY, false},
            {e.x + 1, midY, true},
            {e.x + e.width, midY, false},
            {e.x + e.width - 1, midY, true},
            {midX, e.y, false},
            {midX, e.y + 1, true},
            {midX, e.y + item.height, false},
            {midX, e.y + item.height - 1, true},
        };
        for (const auto& p : points)
            EXPECT_EQ(HitsEntry(ctx.hits, item.index, p.x, p.y, item.height), p.hit)
                << "entry " << item.index << " at " << p.x << "," << p.y;
    }
}

// A missing text still gets a sprite of full height but of width 0. As both edges are excluded, no
// x lies between e.x and e.x + 0, and the entry can't be hit.
TEST_F(TextSpritesTest, AMissingKeyGivesAnEmptyItemThatIsNeverHit) {
    ctx.texts.erase("tMenuQUIT");
    ctx.texts.erase("tMenuNO");
    BuildTextSprites(ctx, TextBuild::Full);
    const struct { int slot, index, height; } missing[] = {{kSlotQuit, kHitQuit, 80}, {kSlotNo, kHitNo, 40}};
    for (const auto& m : missing) {
        EXPECT_TRUE(rt.SpriteExists(m.slot));
        EXPECT_EQ(rt.SpriteWidth(m.slot), 0);
        EXPECT_EQ(rt.SpriteHeight(m.slot), m.height);
        EXPECT_EQ(ctx.hits[m.index].width, 0);
        // Every column of the screen is tried at the item's middle height, so that only the zero
        // width can be what prevents a hit.
        for (int x = 0; x < kW; ++x)
            ASSERT_FALSE(HitsEntry(ctx.hits, m.index, x, ctx.hits[m.index].y + m.height / 2, m.height)) << x;
    }
    // With width 0 the centring formula gives the middle of the screen, (1280 - 0) / 2 = 640.
    EXPECT_EQ(ctx.hits[kHitQuit].x, kW / 2);
    // The rest is built as usual.
    EXPECT_GT(ctx.hits[kHitYes].width, 0);
    // The right-aligned button collapses onto its right edge: 370 + 540 - 0 - 20 = 890.
    EXPECT_EQ(ctx.hits[kHitNo].x, (kW - 540) / 2 + 540 - 20);
}

TEST_F(TextSpritesTest, AnItemWiderThanItsCanvasIsCutThere) {
    ctx.texts["tMenuSTART"] = "Begin a brand new game of cards on this long and snowy winter evening";
    ctx.texts["tMenuOK"] = "Understood, take me back to the menu at once please";
    // These two make sure the texts really overrun their canvases with the loaded fonts; otherwise
    // the cut would not be tested.
    ASSERT_GT(TextWidth(ctx.fonts[kMenuItemFont], ctx.texts["tMenuSTART"]), 500);
    ASSERT_GT(TextWidth(ctx.fonts[kButtonFont], ctx.texts["tMenuOK"]), 300);
    BuildTextSprites(ctx, TextBuild::Full);
    EXPECT_EQ(rt.SpriteWidth(kSlotStart), 500);
    EXPECT_EQ(ctx.hits[kHitStart].width, 500);
    // Centring uses the cut width, (1280 - 500) / 2 = 390, and not the full width of the text.
    EXPECT_EQ(ctx.hits[kHitStart].x, (kW - 500) / 2);
    EXPECT_EQ(rt.SpriteWidth(kSlotOk), 300);
    EXPECT_EQ(ctx.hits[kHitCreditsOk].width, 300);
    EXPECT_EQ(ctx.hits[kHitSettingsOk].width, 300);
    // Left-aligned: the text runs to the cut edge.
    const Image start = Shown(rt, kSlotStart);
    // The columns run from 0 to 499; the slack of nine allows for a gap between letters or words
    // at the cut.
    EXPECT_GE(InkOf(start, kBackground).right, 490);
}

TEST_F(TextSpritesTest, MakeTextSpriteReturnsTheClampedWidth) {
    // A text that fits, an empty one, one longer than its canvas, and a short one on a canvas of
    // 20. All go to the same slot, so each call also has to replace the sprite before it.
    const struct {
        std::string text;
        int canvas;
    } cases[] = {
        {"Yes", 300}, {"", 300}, {"A very long button caption indeed, far too long", 300}, {"Yes", 20}};
    for (const auto& c : cases) {
        const int expected = std::min(TextWidth(ctx.fonts[kButtonFont], c.text), c.canvas);
        // The returned width, the sprite's width and the width in the hit table must agree. The
        // last one shows that the maker updates the table itself, without a full build.
        EXPECT_EQ(MakeTextSprite(ctx, kSlotYes, c.text, c.canvas, 40, kButtonFont, kTextWhite), expected)
            << c.text;
        EXPECT_EQ(rt.SpriteWidth(kSlotYes), expected) << c.text;
        EXPECT_EQ(ctx.hits[kHitYes].width, expected) << c.text;
    }
}

TEST_F(TextSpritesTest, TextIsWhiteOrGreyOnTheBackground) {
    BuildTextSprites(ctx, TextBuild::Full);
    const struct {
        int slot;
        Rgb colour;
    } cases[] = {{kSlotContinue, {255, 255, 255}},
                 {kSlotContinueGreyed, {190, 190, 190}},
                 {kSlotOk, {255, 255, 255}},
                 {kSlotScreenModeRow, {255, 255, 255}},
                 {kSlotScreenModeGreyed, {190, 190, 190}}};
    for (const auto& c : cases) {
        const Image shown = Shown(rt, c.slot);
        int full = 0, background = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const Rgb p = PixelAt(shown, x, y);
                if (p == c.colour) ++full;
                if (p == kBackground) ++background;
                // Between the background and the text colour, channel by channel.
                ASSERT_LE(p.g, c.colour.g) << c.slot;
                // Red is 191 in the background, 190 in grey and 255 in white, so a blend of
                // background and text never falls below 190.
                ASSERT_GE(p.r, 190) << c.slot;
            }
        }
        // Requires some pixels in the pure text colour and at least a third left as background,
        // which rules out both a blank sprite and a filled one.
        EXPECT_GT(full, 30) << c.slot;
        EXPECT_GT(background, shown.width * shown.height / 3) << c.slot;
        EXPECT_EQ(PixelAt(shown, 0, shown.height - 1), kBackground) << c.slot;
    }
}

TEST_F(TextSpritesTest, AQuestionWrapsAndLosesWhatRunsBelowItsBox) {
    const std::string longQuestion =
        "Do you really want to start again? The cards you have turned, the pairs you have found and "
        "the time you have played will all be gone, like footprints under fresh snow.";
    MakeQuestionSprite(ctx, kSlotQuitQuestion, longQuestion);
    EXPECT_EQ(rt.SpriteWidth(kSlotQuitQuestion), 540);
    EXPECT_EQ(rt.SpriteHeight(kSlotQuitQuestion), 80);
    // The same paragraph on a canvas high enough for more lines. Its top 80 rows are what the
    // question's sprite must show.
    Image tall = BlankImage(540, 400, 191, 4, 0);
    DrawParagraph(tall, ctx.fonts[kButtonFont], 0, 0, 540, 400, longQuestion, kTextWhite);
    // Guards the test: the text has to reach well below row 80, or nothing would be cut off.
    ASSERT_GT(InkOf(tall, kBackground).bottom, 100);
    const Image shown = Shown(rt, kSlotQuitQuestion);
    EXPECT_TRUE(testing_support::SameRows(shown, CropImage(tall, 0, 0, 540, 80), 0, 80));
    EXPECT_GT(InkOf(shown, kBackground, 60, 80).right, 0);  // the box is full to its bottom
}

TEST_F(TextSpritesTest, AShortQuestionIsOneCentredLine) {
    MakeQuestionSprite(ctx, kSlotNewGameQuestion, "New game?");
    const Image shown = Shown(rt, kSlotNewGameQuestion);
    const auto ink = InkOf(shown, kBackground);
    ASSERT_TRUE(ink.Any());
    // The columns are 0 to 539, so this compares the left margin with the right one: ink from 200
    // to 338 gives 200 against 201. The tolerance covers rounding and the uneven space around
    // glyphs.
    EXPECT_NEAR(ink.left, 539 - ink.right, 3);
    EXPECT_LT(ink.bottom, 40);
}

TEST_F(TextSpritesTest, ListRowsAreCentredAndShownOneAtATime) {
    const std::vector<std::string> rows{"Deutsch", "English",
                                        "Fran\xC3\xA7"
                                        "ais"};
    MakeListSprite(ctx, kSlotLanguageRow, rows, kOptionFont, kTextWhite);
    EXPECT_EQ(rt.SpriteWidth(kSlotLanguageRow), 280);
    EXPECT_EQ(rt.SpriteHeight(kSlotLanguageRow), 30);
    // Out of order on purpose of the check: rows are reached by jumping forward and back, and the
    // sprite's reported size must stay that of one row.
    for (int r : {2, 0, 1}) {
        ShowListRow(ctx, kSlotLanguageRow, r);
        EXPECT_EQ(rt.SpriteWidth(kSlotLanguageRow), 280);
        EXPECT_EQ(rt.SpriteHeight(kSlotLanguageRow), 30);
        const Image shown = Shown(rt, kSlotLanguageRow);
        EXPECT_EQ(shown.rgba, ListRow(rows[r], kTextWhite).rgba) << "row " << r;
        const auto ink = InkOf(shown, kBackground);
        EXPECT_NEAR(ink.left, 279 - ink.right, 3) << "row " << r;
    }
}

TEST_F(TextSpritesTest, AListWithNoRowsHasNoSprite) {
    // A sprite is made first, so the empty list after it has to remove an existing sprite and not
    // merely refrain from making one.
    MakeListSprite(ctx, kSlotScreenModeRow, {"800x600"}, kOptionFont, kTextWhite);
    ASSERT_TRUE(rt.SpriteExists(kSlotScreenModeRow));
    MakeListSprite(ctx, kSlotScreenModeRow, {}, kOptionFont, kTextWhite);
    EXPECT_FALSE(rt.SpriteExists(kSlotScreenModeRow));

    // The same rule through a full build: both forms of the resolution list vanish, while the
    // language list, which still has rows, is built.
    ctx.screenModes.clear();
    BuildTextSprites(ctx, TextBuild::Full);
    EXPECT_FALSE(rt.SpriteExists(kSlotScreenModeRow));
    EXPECT_FALSE(rt.SpriteExists(kSlotScreenModeGreyed));
    EXPECT_TRUE(rt.SpriteExists(kSlotLanguageRow));
}

TEST_F(TextSpritesTest, TheBuildShowsTheCurrentRowOfEachList) {
    // A value that is not found in its list falls back to row 0, so "it_IT" shows Deutsch and
    // "1280X720" shows 800x600.
    const struct {
        std::string language, screenMode;
        GameScreenKind gameScreen;
        int languageRow, modeRow;
    } cases[] = {
        {"en_GB", "1280x720", kWindowed, 1, 2},
        {"fr_FR", "800x600", kFullScreen, 2, 0},
        {"it_IT", "1920x1080", kBorderless, 0, 3},  // a language that is not in the list
        {"EN_GB", "1280X720", kWindowed, 0, 0},     // compared exactly
    };
    // Indexed by the value of GameScreenKind, so the order here has to follow that enumeration.
    const std::vector<std::string> gameScreens{"Full screen", "Window", "Borderless"};
    for (const auto& c : cases) {
        ctx.current.language = c.language;
        ctx.current.screenMode = c.screenMode;
        ctx.current.gameScreen = c.gameScreen;
        BuildTextSprites(ctx, TextBuild::Full);
        EXPECT_EQ(Shown(rt, kSlotLanguageRow).rgba,
                  ListRow(ctx.languages[c.languageRow].name, kTextWhite).rgba)
            << c.language;
        EXPECT_EQ(Shown(rt, kSlotScreenModeRow).rgba, ListRow(ctx.screenModes[c.modeRow], kTextWhite).rgba)
            << c.screenMode;
        // The greyed list holds the same rows as the white one and must be switched to the same
        // row.
        EXPECT_EQ(Shown(rt, kSlotScreenModeGreyed).rgba, ListRow(ctx.screenModes[c.modeRow], kTextGrey).rgba)
            << c.screenMode;
        EXPECT_EQ(Shown(rt, kSlotGameScreenRow).rgba, ListRow(gameScreens[c.gameScreen], kTextWhite).rgba)
            << c.gameScreen;
    }
}

TEST_F(TextSpritesTest, ALanguageBuildShowsTheGameScreenRowInTheNewLanguage) {
    BuildTextSprites(ctx, TextBuild::Full);
    ctx.texts = German();
    // Changed between the builds, so the language build must read the current choice again as well
    // as the new words.
    ctx.current.gameScreen = kBorderless;
    BuildTextSprites(ctx, TextBuild::Language);
    EXPECT_EQ(Shown(rt, kSlotGameScreenRow).rgba, ListRow("Rahmenlos", kTextWhite).rgba);
}

TEST_F(TextSpritesTest, OnASmallScreenTheMenuCornerIsNegativeAndTruncatedTowardZero) {
    // (597 - 600) / 2 and (617 - 620) / 2 are both -1, not -2.
    OpenScreen(597, 617);
    ASSERT_EQ(MenuLeft(ctx), -1);
    ASSERT_EQ(MenuTop(ctx), -1);
    BuildTextSprites(ctx, TextBuild::Full);
    // Taken from the sprites, because this test is about positions; the widths themselves are
    // checked elsewhere.
    const int w37 = rt.SpriteWidth(kSlotStart), w46 = rt.SpriteWidth(kSlotCancel);
    ExpectEntries(ctx.hits, {
                                {kHitStart, 37, (597 - w37) / 2, -1 + 150, w37},
                                {kHitYes, 47, (597 - 540) / 2 + 20, -1 + 300, rt.SpriteWidth(kSlotYes)},
                                {kHitLanguagePrevious, 51, -1 + 269, -1 + 230, 20},
                                {kHitScreenModeNext, 53, -1 + 569, -1 + 370, 20},
                                {kHitSettingsOk, 45, -1 + 100, -1 + 560, rt.SpriteWidth(kSlotOk)},
                                {kHitSettingsCancel, 46, -1 + 600 - w46 - 100, -1 + 560, w46},
                            });
    // A screen far smaller than the panel: (400 - 600) / 2 = -100 and (300 - 620) / 2 = -160.
    // Entries keep their offsets from that corner, so the music box ends up at (169, 105).
    OpenScreen(400, 300);
    BuildTextSprites(ctx, TextBuild::Full);
    EXPECT_EQ(ctx.hits[kHitMusicBox].x, -100 + 269);
    EXPECT_EQ(ctx.hits[kHitMusicBox].y, -160 + 265);
}

TEST_F(TextSpritesTest, TheLabelsPanelHoldsTheLabelsAndTheLiveArrows) {
    BuildTextSprites(ctx, TextBuild::Full);
    ASSERT_EQ(rt.SpriteWidth(kSlotSettingsLabels), 530);
    ASSERT_EQ(rt.SpriteHeight(kSlotSettingsLabels), 320);
    const Image panel = Shown(rt, kSlotSettingsLabels);
    // Positions within the panel. The arrows' hit entries lie 69 further right and 215 further
    // down from the menu's corner, as 269 - 200 and 230 - 15 show, so the two sets of numbers have
    // to move together.
    const struct {
        int x, y;
        Rgb colour;
    } arrows[] = {{200, 15, kLeftArrowColour},   {200, 120, kLeftArrowColour},  {200, 155, kLeftArrowColour},
                  {200, 190, kLeftArrowColour},  {200, 225, kLeftArrowColour},  {200, 260, kLeftArrowColour},
                  {200, 295, kLeftArrowColour},  {500, 295, kRightArrowColour}, {500, 15, kRightArrowColour},
                  {500, 120, kRightArrowColour}, {500, 155, kRightArrowColour}, {500, 190, kRightArrowColour},
                  {500, 225, kRightArrowColour}, {500, 260, kRightArrowColour}};
    for (const auto& a : arrows) {
        // Column 0 of the picture is see-through, column 1 half-covered, the rest solid.
        for (int dy = 0; dy < kArrowSide; ++dy) {
            EXPECT_EQ(PixelAt(panel, a.x, a.y + dy), kBackground) << a.x << "," << a.y + dy;
            const Rgb half = PixelAt(panel, a.x + 1, a.y + dy);
            // For a left arrow, (191 + 0) / 2 = 95 in red and (4 + 200) / 2 = 102 in green; the
            // margin of 1 is there because 128 / 255 is not exactly a half.
            EXPECT_NEAR(half.r, (191 + a.colour.r) / 2, 1);
            EXPECT_NEAR(half.g, (4 + a.colour.g) / 2, 1);
            EXPECT_NEAR(half.b, (0 + a.colour.b) / 2, 1);
            for (int dx = 2; dx < kArrowSide; ++dx)
                ASSERT_EQ(PixelAt(panel, a.x + dx, a.y + dy), a.colour) << a.x + dx << "," << a.y + dy;
        }
        // One pixel past the picture to the right, above and below must be untouched, so the arrow
        // is neither scaled nor shifted.
        EXPECT_EQ(PixelAt(panel, a.x + kArrowSide, a.y + 5), kBackground);
        EXPECT_EQ(PixelAt(panel, a.x + 5, a.y - 1), kBackground);
        EXPECT_EQ(PixelAt(panel, a.x + 5, a.y + kArrowSide), kBackground);
    }
    // The music's and the sounds' rows have their boxes drawn separately: no arrow there.
    const auto boxRows = InkOf(CropImage(panel, 150, 45, 380, 70), kBackground);
    // The strip covers columns 150 to 529 and rows 45 to 114, between the arrows that end at row
    // 30 and those that begin at 120. It also requires the two labels there to end before column
    // 150.
    EXPECT_FALSE(boxRows.Any());
    // The nine labels start at the left edge, one below the other.
    for (int y : {10, 45, 80, 115, 150, 185, 220, 255, 290}) {
        // The rows are 35 apart and the strip is 190 wide, which keeps the arrows at column 200
        // out of the measurement.
        const auto label = InkOf(CropImage(panel, 0, y, 190, 30), kBackground);
        ASSERT_TRUE(label.Any()) << y;
        EXPECT_LT(label.left, 5) << y;
    }
    // Nothing between two rows' labels.
    EXPECT_FALSE(InkOf(CropImage(panel, 0, 37, 190, 7), kBackground).Any());
}

TEST_F(TextSpritesTest, WithoutArrowPicturesThePanelStillHasItsLabelsAndEntries) {
    ctx.pictures.clear();
    ctx.hits = {};
    // Called on its own after the table was emptied, which shows that this step fills the settings
    // entries itself.
    MakeOptionLabels(ctx);
    const Image panel = Shown(rt, kSlotSettingsLabels);
    // Inside the place of the first left arrow, at its column 5 and row 5, where a picture would
    // be solid.
    EXPECT_EQ(PixelAt(panel, 205, 20), kBackground);
    EXPECT_EQ(ctx.hits[kHitMusicBox].x, kLeft + 269);
}

TEST_F(TextSpritesTest, ASpriteThatCannotBeMadeKeepsItsEntries) {
    BuildTextSprites(ctx, TextBuild::Full);
    const MenuHitTable before = ctx.hits;
    rt.CloseScreen();  // every sprite is gone and none can be made
    // German widths differ from the English ones, so an entry updated in spite of the failed
    // sprite would be seen.
    ctx.texts = German();
    BuildTextSprites(ctx, TextBuild::Language);
    for (int i = 0; i < kMenuHitEntries; ++i) {
        EXPECT_EQ(ctx.hits[i].x, before[i].x) << i;
        EXPECT_EQ(ctx.hits[i].width, before[i].width) << i;
    }
    EXPECT_FALSE(rt.SpriteExists(kSlotStart));
}

TEST_F(TextSpritesTest, AFontThatFailedToLoadGivesEmptyItems) {
    // Just this one font is emptied. Its items get width 0 but still exist, and the buttons, drawn
    // with another font, keep their widths.
    ctx.fonts[kMenuItemFont] = Font{};
    BuildTextSprites(ctx, TextBuild::Full);
    EXPECT_TRUE(rt.SpriteExists(kSlotStart));
    EXPECT_EQ(rt.SpriteWidth(kSlotStart), 0);
    EXPECT_EQ(ctx.hits[kHitStart].width, 0);
    EXPECT_GT(ctx.hits[kHitYes].width, 0);
}

TEST(MenuFonts, TheFourFontsAreSizedFromTheirPoints) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ASSERT_TRUE(LoadMenuFonts(ctx));
    // No screen, so 96 dpi: points x 96 / 72, rounded.
    const int expected[] = {53, 19, 15, 27};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FontPixelHeight(ctx.fonts[i]), expected[i]) << i;
    // The menu items are the heavy ones.
    const std::string word = "Snow";
    Font plain;
    ASSERT_TRUE(LoadFont(plain, kMenuFontFamily, 40, false, 96));
    // Both fonts have the same 40 points, so the weight is the difference. Equal widths pass too,
    // since a heavier face need not be wider.
    EXPECT_GE(TextWidth(ctx.fonts[kMenuItemFont], word), TextWidth(plain, word));
}

}  // namespace
}  // namespace tk
