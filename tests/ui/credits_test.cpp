#include "ui/credits.h"

#include <gtest/gtest.h>

#include <string>

#include "core/build_info.h"
#include "core/sprite_slot.h"
#include "text_test_support.h"
#include "ui/text_sprites.h"

namespace tk {
namespace {

using testing_support::English;
using testing_support::German;
using testing_support::InkOf;
using testing_support::kBackground;
using testing_support::SameRows;
using testing_support::Shown;

class CreditsTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.texts = English();
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;
        ASSERT_TRUE(rt.OpenWindow(1280, 720, "Tinselkin", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
    }

    Image Panel() {
        BuildCreditsPanel(ctx);
        return Shown(rt, kSlotCreditsPanel);
    }
};

constexpr int kTops[kCreditsLines] = {0, 26, 46, 72, 92, 112, 132, 163, 179, 198, 214, 233, 249, 268, 284};
// The lines in the player's language: the captions and the copyright notice.
constexpr bool kTranslated[kCreditsLines] = {false, true, false, true, false, false, false, true,
                                             false, true, false, true, false, true,  false};

// The rows of line i, down to where the next line starts.
int BandEnd(int i) {
    return i + 1 < kCreditsLines ? kTops[i + 1] : 320;
}

TEST_F(CreditsTest, TheLinesAreTheGamesOwnCreditsAndTheRoleCaptions) {
    const auto lines = CreditsLines(ctx);
    const std::string version = std::string(kProductName) + " " + kProductVersion;
    EXPECT_EQ(lines[0].text, "Tinselkin 1.0.0.3");
    EXPECT_EQ(lines[0].text, version);
    EXPECT_EQ(lines[1].text, "CODE AND DESIGN");
    EXPECT_EQ(lines[2].text, "Marrowbeck Interactive");
    EXPECT_EQ(lines[3].text, "\xC2\xA9 2026 Marrowbeck Interactive. All rights reserved.");
    EXPECT_EQ(lines[4].text, "Quillmoth game studio");
    EXPECT_EQ(lines[5].text, "Marrowbeck Interactive Ltd.");
    EXPECT_EQ(lines[6].text, kStudioWebAddress);
    const struct {
        int line;
        const char* caption;
    } captions[] = {{7, "HAND PICTURE"}, {9, "TREE PICTURE"}, {11, "MUSIC"}, {13, "CARD PICTURES"}};
    for (const auto& c : captions) {
        EXPECT_EQ(lines[c.line].text, c.caption);
        // Who filled the role, a slash with a space each side, and where to find them.
        const std::string& credit = lines[c.line + 1].text;
        EXPECT_EQ(credit.rfind("Marrowbeck Interactive", 0), 0u) << credit;
        EXPECT_NE(credit.find(std::string(" / ") + kStudioWebAddress), std::string::npos) << credit;
    }
    for (int i = 0; i < kCreditsLines; ++i) {
        EXPECT_EQ(lines[i].y, kTops[i]) << i;
        EXPECT_EQ(lines[i].font, i < 7 ? kOptionFont : kCreditsFont) << i;
    }
}

TEST_F(CreditsTest, ThePanelIsAnOpaqueSpriteOfFifteenCentredLines) {
    const Image panel = Panel();
    ASSERT_EQ(panel.width, 530);
    ASSERT_EQ(panel.height, 320);
    EXPECT_EQ(testing_support::PixelAt(panel, 0, 0), kBackground);
    for (int i = 0; i < kCreditsLines; ++i) {
        const auto ink = InkOf(panel, kBackground, kTops[i], BandEnd(i));
        ASSERT_TRUE(ink.Any()) << "line " << i + 1;
        EXPECT_NEAR(ink.left, 529 - ink.right, 4) << "line " << i + 1;
    }
}

TEST_F(CreditsTest, ALanguageChangeChangesOnlyTheCaptionsAndTheNotice) {
    const Image english = Panel();
    ctx.texts = German();
    const Image german = Panel();
    for (int i = 0; i < kCreditsLines; ++i) {
        EXPECT_EQ(SameRows(english, german, kTops[i], BandEnd(i)), !kTranslated[i]) << "line " << i + 1;
    }
    EXPECT_EQ(CreditsLines(ctx)[3].text, "\xC2\xA9 2026 Marrowbeck Interactive. Alle Rechte vorbehalten.");
}

// The notice is never left out: a language without it, or with it empty, shows the English; one
// that orders it otherwise gets the year and the studio where it puts them; one too long for the
// lines' font takes the smaller font of the credits and still fits the panel.
TEST_F(CreditsTest, TheCopyrightNoticeFillsInTheYearAndStudioAndFitsThePanel) {
    const struct {
        const char* pattern;  // nullptr: the language has no such key
        const char* line;
        int font;
    } cases[] = {
        {nullptr, "\xC2\xA9 2026 Marrowbeck Interactive. All rights reserved.", kOptionFont},
        {"", "\xC2\xA9 2026 Marrowbeck Interactive. All rights reserved.", kOptionFont},
        {"%2 \xC2\xA9 %1. Minden jog fenntartva.",
         "Marrowbeck Interactive \xC2\xA9 2026. Minden jog fenntartva.", kOptionFont},
        {"\xC2\xA9 %1 %2. Todos los derechos reservados.",
         "\xC2\xA9 2026 Marrowbeck Interactive. Todos los derechos reservados.", kCreditsFont},
    };
    for (const auto& c : cases) {
        if (c.pattern == nullptr) {
            ctx.texts.erase(kCreditsRightsKey);
        } else {
            ctx.texts[kCreditsRightsKey] = c.pattern;
        }
        const CreditsLine notice = CreditsLines(ctx)[3];
        EXPECT_EQ(notice.text, c.line);
        EXPECT_EQ(notice.font, c.font) << c.line;
        // In the smaller font it sits lower, centred on the row the lines' font would fill.
        EXPECT_EQ(notice.y > kTops[3], c.font == kCreditsFont) << c.line;
        // Drawn whole: its ink ends inside the panel and keeps off the line above.
        const Image panel = Panel();
        const auto ink = InkOf(panel, kBackground, kTops[3], kTops[4]);
        ASSERT_TRUE(ink.Any()) << c.line;
        EXPECT_GT(ink.left, 0) << c.line;
        EXPECT_LT(ink.right, 529) << c.line;
        EXPECT_FALSE(InkOf(panel, kBackground, kTops[3] - 2, kTops[3]).Any()) << c.line;
    }
}

TEST_F(CreditsTest, AMissingCaptionLeavesItsLineEmptyAndTheOthersInPlace) {
    const Image full = Panel();
    ctx.texts.erase("tCreditsMUSIC");
    const Image missing = Panel();
    EXPECT_FALSE(InkOf(missing, kBackground, kTops[11], kTops[12]).Any());
    for (int i = 0; i < kCreditsLines; ++i) {
        if (i == 11) continue;
        EXPECT_TRUE(SameRows(full, missing, kTops[i], BandEnd(i))) << "line " << i + 1;
    }
}

TEST_F(CreditsTest, ACaptionWiderThanThePanelIsCutOnBothSides) {
    ctx.texts["tCreditsXMASTREE"] =
        "THE PICTURE OF THE CHRISTMAS TREE WITH ALL ITS CANDLES AND BAUBLES AND THE STAR ON TOP";
    ASSERT_GT(TextWidth(ctx.fonts[kCreditsFont], ctx.texts["tCreditsXMASTREE"]), 530);
    const std::string& caption = ctx.texts["tCreditsXMASTREE"];
    const Image panel = Panel();
    // The same line on a canvas wide enough for all of it, the panel's columns in its middle.
    constexpr int kPad = 200;
    Image wide = BlankImage(530 + 2 * kPad, 320, 191, 4, 0);
    const double left = (530 - TextWidth(ctx.fonts[kCreditsFont], caption)) / 2.0;
    ASSERT_LT(left, 0);
    DrawText(wide, ctx.fonts[kCreditsFont], kPad + left, kTops[9], caption, kTextWhite);
    EXPECT_TRUE(InkOf(CropImage(wide, 0, 0, kPad, 320), kBackground).Any());
    EXPECT_TRUE(InkOf(CropImage(wide, kPad + 530, 0, kPad, 320), kBackground).Any());
    const Image middle = CropImage(wide, kPad, kTops[9], 530, kTops[10] - kTops[9]);
    EXPECT_EQ(CropImage(panel, 0, kTops[9], 530, kTops[10] - kTops[9]).rgba, middle.rgba);
}

TEST_F(CreditsTest, ARebuildOnAReopenedScreenLooksTheSame) {
    const Image before = Panel();
    rt.CloseScreen();
    ASSERT_TRUE(rt.OpenWindow(1280, 720, "Tinselkin", false));
    ASSERT_TRUE(rt.OpenWindowScreen());
    EXPECT_FALSE(rt.SpriteExists(kSlotCreditsPanel));
    EXPECT_EQ(Panel().rgba, before.rgba);
}

}  // namespace
}  // namespace tk
