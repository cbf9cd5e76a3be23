// The well-done banner's words: written in the player's language over the banner picture, in gold
// inside a dark outline, made smaller rather than running off the ribbon, and faded with it.
#include "ui/well_done.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/sprite_slot.h"
#include "text_test_support.h"
#include "ui/text_sprites.h"

namespace tk {
namespace {

using testing_support::English;

// A runtime that keeps the pixels of the last sprite made in each slot, alpha and all.
class KeepingRuntime : public HeadlessRuntime {
public:
    std::map<int, Image> made;

    bool CreateSprite(int slot, const Image& pixels, bool withAlpha) override {
        made[slot] = pixels;
        return HeadlessRuntime::CreateSprite(slot, pixels, withAlpha);
    }
};

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when nothing shows
    bool Any() const { return left >= 0; }
};

const std::uint8_t* At(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// Where the picture is not wholly see-through.
Box InkOf(const Image& image) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (At(image, x, y)[3] == 0) continue;
            if (!box.Any() || x < box.left) box.left = x;
            box.right = std::max(box.right, x);
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    return box;
}

bool Gold(const std::uint8_t* p) {
    return p[3] == 255 && p[0] >= 200 && p[1] >= 130 && p[2] <= 190 && p[0] > p[2] + 60;
}
bool Dark(const std::uint8_t* p) {
    return p[3] == 255 && p[0] <= 110 && p[1] <= 40 && p[2] <= 40;
}

class WellDoneWordsTest : public ::testing::Test {
protected:
    KeepingRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.texts = English();
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;
        ASSERT_TRUE(rt.OpenWindow(1280, 720, "Tinselkin", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
    }

    Image Words(const std::string& words) {
        ctx.texts[kWellDoneKey] = words;
        BuildWellDoneWords(ctx);
        EXPECT_TRUE(rt.SpriteExists(kSlotWellDoneWords)) << words;
        return rt.made[kSlotWellDoneWords];
    }
};

TEST_F(WellDoneWordsTest, TheWordsAreGoldInsideADarkOutline) {
    const Image words = Words("Well done!");
    ASSERT_EQ(words.width, kWellDoneWordsWidth);
    ASSERT_EQ(words.height, kWellDoneWordsHeight);
    int gold = 0, dark = 0, goldRows = 0;
    for (int y = 0; y < words.height; ++y) {
        bool rowHasGold = false;
        int firstSeen = -1, lastSeen = -1;
        for (int x = 0; x < words.width; ++x) {
            const std::uint8_t* p = At(words, x, y);
            gold += Gold(p);
            dark += Dark(p);
            rowHasGold = rowHasGold || Gold(p);
            if (p[3] == 255) {
                if (firstSeen < 0) firstSeen = x;
                lastSeen = x;
            }
        }
        if (!rowHasGold) continue;
        ++goldRows;
        // Across every row of the letters, the first and last solid pixels are the dark edge.
        EXPECT_TRUE(Dark(At(words, firstSeen, y))) << "row " << y;
        EXPECT_TRUE(Dark(At(words, lastSeen, y))) << "row " << y;
    }
    // Big letters: the gold runs over most of the ribbon's height and much of its area.
    EXPECT_GE(goldRows, 70);
    EXPECT_GT(gold, 12000);
    EXPECT_GT(dark, 4000);
}

TEST_F(WellDoneWordsTest, TheWordsComeFromTheLanguageAndAreEnglishWithoutIt) {
    const Image english = Words("Well done!");
    EXPECT_NE(Words("Gut gemacht!").rgba, english.rgba);
    for (const bool erased : {true, false}) {
        if (erased) {
            ctx.texts.erase(kWellDoneKey);
        } else {
            ctx.texts[kWellDoneKey] = "";
        }
        BuildWellDoneWords(ctx);
        EXPECT_EQ(rt.made[kSlotWellDoneWords].rgba, english.rgba) << erased;
    }
}

TEST_F(WellDoneWordsTest, LongWordsShrinkToFitTheRibbonAndOthersShareOneBaseline) {
    const Box english = InkOf(Words("Well done!"));
    enum Line { OnEnglishBaseline, BelowIt, Smaller };
    const struct {
        const char* words;
        Line line;
    } cases[] = {
        {"Well done!", OnEnglishBaseline},
        {"Bravo!", OnEnglishBaseline},
        {"\xCE\x9C\xCF\x80\xCF\x81\xCE\xAC\xCE\xB2\xCE\xBF!", BelowIt},  // Greek, its rho descending
        {"Gl\xC3\xBC"
         "ckwunsch zum Weihnachtssieg!",
         Smaller},
        {"\xCE\xA3\xCF\x85\xCE\xB3\xCF\x87\xCE\xB1\xCF\x81\xCE\xB7\xCF\x84\xCE\xAE\xCF\x81\xCE\xB9\xCE\xB1 "
         "\xCE\xB3\xCE\xB9\xCE\xB1 \xCF\x84\xCE\xB7 \xCE\xBD\xCE\xAF\xCE\xBA\xCE\xB7!",
         Smaller},
        {"Weihnachtsmannsmeisterschaftssiegerehrungsfeier!", Smaller},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const int pixels = WellDoneWordsPixels(c.words);
        ASSERT_GT(pixels, 0);
        const bool shrinks = c.line == Smaller;
        EXPECT_EQ(pixels < kWellDoneWordsPixels, shrinks) << pixels;
        // The largest size that fits: at it the words are within the fit, a pixel more they are not.
        Font font, bigger;
        ASSERT_TRUE(LoadFont(font, kMenuFontFamily, pixels, true, 72));
        EXPECT_LE(TextWidth(font, c.words), kWellDoneWordsFit);
        if (shrinks) {
            ASSERT_TRUE(LoadFont(bigger, kMenuFontFamily, pixels + 1, true, 72));
            EXPECT_GT(TextWidth(bigger, c.words), kWellDoneWordsFit);
        }
        // Nothing is cut: the outline and shadow end inside the sprite, centred on it.
        const Box ink = InkOf(Words(c.words));
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.left, 4);
        EXPECT_GE(ink.top, 4);
        EXPECT_LE(ink.right, kWellDoneWordsWidth - 5);
        EXPECT_LE(ink.bottom, kWellDoneWordsHeight - 5);
        EXPECT_NEAR(ink.left + ink.right, kWellDoneWordsWidth, 8);
        EXPECT_LE(ink.right - ink.left, kWellDoneWordsFit + 20);
        // Words of the design's size stand on the English words' baseline, whatever their own
        // letters reach down to.
        if (c.line == OnEnglishBaseline) {
            EXPECT_NEAR(ink.bottom, english.bottom, 1);
        } else if (c.line == BelowIt) {
            EXPECT_GT(ink.bottom, english.bottom + 8);
        }
    }
    // The English capitals are centred on the ribbon's middle (the shadow adds a little below).
    EXPECT_NEAR((english.top + english.bottom) / 2.0, kWellDoneWordsMiddle + 2, 4);
}

TEST_F(WellDoneWordsTest, TheWordsFadeInWithTheBannerOnEveryScreen) {
    ASSERT_TRUE(rt.CreateSprite(kSlotWellDone, BlankImage(700, 300, 200, 0, 0), true));
    BuildWellDoneWords(ctx);
    const auto drawn = [this](int slot) -> const DrawCall* {
        for (const DrawCall& call : rt.draws)
            if (call.slot == slot) return &call;
        return nullptr;
    };
    const Size screens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    for (const Size screen : screens) {
        ctx.screenWidth = screen.width;
        ctx.screenHeight = screen.height;
        for (const int alpha : {0, 40, 100, kHalfOpacity}) {
            ctx.board.wellDoneShown = alpha;
            rt.ClearDraws();
            DrawWellDone(ctx);
            const DrawCall* banner = drawn(kSlotWellDone);
            const DrawCall* words = drawn(kSlotWellDoneWords);
            ASSERT_NE(banner, nullptr);
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->opacity, banner->opacity) << alpha;
            EXPECT_TRUE(words->blended);
            EXPECT_EQ(words->x, banner->x + kWellDoneWordsLeft) << screen.width;
            EXPECT_EQ(words->y, banner->y + kWellDoneWordsTop) << screen.width;
            // Drawn after the banner, at its own size, within the banner.
            EXPECT_GT(words - rt.draws.data(), banner - rt.draws.data());
            EXPECT_EQ(words->width, kWellDoneWordsWidth);
            EXPECT_EQ(words->height, kWellDoneWordsHeight);
            EXPECT_LE(words->x + words->width, banner->x + banner->width);
            EXPECT_LE(words->y + words->height, banner->y + banner->height);
        }
    }
}

TEST_F(WellDoneWordsTest, TheTextBuildMakesTheWordsInTheNewLanguageAndAgainOnAReopenedScreen) {
    ctx.texts[kWellDoneKey] = "Gut gemacht!";
    BuildTextSprites(ctx, TextBuild::Full);
    const Image german = rt.made[kSlotWellDoneWords];
    ctx.texts[kWellDoneKey] = "Bravo !";
    BuildTextSprites(ctx, TextBuild::Language);
    const Image french = rt.made[kSlotWellDoneWords];
    EXPECT_NE(french.rgba, german.rgba);
    EXPECT_EQ(Words("Bravo !").rgba, french.rgba);

    rt.CloseScreen();
    ASSERT_TRUE(rt.OpenWindow(1280, 720, "Tinselkin", false));
    ASSERT_TRUE(rt.OpenWindowScreen());
    EXPECT_FALSE(rt.SpriteExists(kSlotWellDoneWords));
    BuildTextSprites(ctx, TextBuild::Full);
    EXPECT_TRUE(rt.SpriteExists(kSlotWellDoneWords));
    EXPECT_EQ(rt.made[kSlotWellDoneWords].rgba, french.rgba);
}

}  // namespace
}  // namespace tk
