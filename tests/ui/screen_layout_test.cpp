// Each menu screen draws its items and answers clicks from one table: wherever an item is drawn,
// its hit entry is, at every screen size and in every language.
#include "ui/screen_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_render.h"
#include "content/asset_loading.h"
#include "core/sprite_slot.h"
#include "text_test_support.h"
#include "ui/settings_screen.h"
#include "ui/text_sprites.h"

namespace tk {
namespace {

using testing_support::English;
using testing_support::German;
using testing_support::Texts;

// Opens a screen in a given size and language with plain sprites for the pictures, then records
// what DrawFrame draws. The tests hold those draws against ctx.hits, so neither side is compared
// with numbers written down here.
class ScreenLayoutTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.languages = {{"de_DE", "Deutsch"}, {"en_GB", "English"}};
        ctx.screenModes = {"800x600", "1280x720"};
        ctx.current.language = "en_GB";
        ctx.current.screenMode = "1280x720";
        // Away from a window the size row is greyed, which the test of the off arrows counts on.
        ctx.current.gameScreen = kFullScreen;
        ctx.pictures[kPictureLeftArrow] = BlankImage(16, 16, 0, 200, 0);
        ctx.pictures[kPictureRightArrow] = BlankImage(16, 16, 0, 0, 200);
    }

    // Starts over in another size or language. The texts and the open screen have to be in place
    // before BuildTextSprites, which renders the words into sprites.
    void Open(int w, int h, const Texts& texts) {
        rt.CloseScreen();
        ctx.screenWidth = w;
        ctx.screenHeight = h;
        ctx.texts = texts;
        // Emptied so that an entry left from the previous size or language cannot pass for a new
        // one.
        ctx.hits = {};
        ASSERT_TRUE(rt.OpenWindow(w, h, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        // The panel's size decides where the menu stands: 620 high on a screen of 720 it begins at
        // y 50.
        for (int slot : {kSlotMenuPanel, kSlotMenuShadow}) Make(slot, 600, 620);
        Make(kSlotDivider, 400, 4);
        for (int slot : {kSlotLeftOff, kSlotRightOff, kSlotBox, kSlotBoxTicked}) Make(slot, 20, 20);
        BuildTextSprites(ctx, TextBuild::Full);
    }

    void Make(int slot, int w, int h) { ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(w, h, 9, 9, 9), true)); }

    // The draws of one frame of a menu screen.
    std::vector<DrawCall> Frame(GameState state) {
        ctx.loop.state = state;
        // Leaves only this frame's draws in the list. The caller gets a copy, which the next frame
        // does not clear.
        rt.ClearDraws();
        DrawFrame(ctx);
        return rt.draws;
    }
};

TEST_F(ScreenLayoutTest, EveryItemIsDrawnWhereItsHitEntryAnswers) {
    const struct {
        GameState state;
        std::vector<int> entries;
    } screens[] = {
        {GameState::MainMenu, {kHitStart, kHitContinue, kHitSettings, kHitCredits, kHitQuit}},
        {GameState::NewGamePrompt, {kHitYes, kHitNo}},
        {GameState::QuitPrompt, {kHitYes, kHitNo}},
        {GameState::Credits, {kHitCreditsOk}},
        {GameState::Settings, {kHitSettingsOk, kHitSettingsCancel}},
    };
    // The languages differ in the widths of their words. 800 x 600 is lower than the panel, and
    // 597 x 617 is smaller than it by 3 both ways: half of -3 is -1 when truncated but -2 when
    // rounded down, so a draw and its hit entry have to halve alike to meet.
    const struct {
        int w, h;
        Texts texts;
    } setups[] = {{1280, 720, English()}, {1280, 720, German()}, {800, 600, German()}, {597, 617, English()}};
    ctx.loop.gameInProgress = true;  // Continue shows its own sprite
    for (const auto& setup : setups) {
        Open(setup.w, setup.h, setup.texts);
        for (const auto& screen : screens) {
            const std::vector<DrawCall> draws = Frame(screen.state);
            for (int entry : screen.entries) {
                const MenuHitEntry& e = ctx.hits[entry];
                int found = 0;
                for (const DrawCall& d : draws) {
                    if (d.slot != e.slot) continue;
                    ++found;
                    EXPECT_EQ(d.x, e.x) << "entry " << entry << " at " << setup.w << "x" << setup.h;
                    EXPECT_EQ(d.y, e.y) << "entry " << entry << " at " << setup.w << "x" << setup.h;
                    EXPECT_EQ(d.width, e.width) << "entry " << entry << " at " << setup.w << "x" << setup.h;
                }
                // Exactly one draw has to carry the entry's slot. With none, the comparisons above
                // would not have run at all.
                EXPECT_EQ(found, 1) << "entry " << entry << " in state " << static_cast<int>(screen.state);
            }
        }
    }
}

TEST_F(ScreenLayoutTest, TheOffArrowsAndTheBoxSitInsideTheSquaresThatAnswerForThem) {
    Open(1280, 720, English());
    // Full screen, the first language: every left arrow is off and the size row is greyed.
    ctx.pending = ctx.current;
    // The rows are set by hand: 0 is the first language, with nothing before it, and 1 is the
    // second of the two sizes.
    ctx.pending.languageRow = 0;
    ctx.pending.screenModeRow = 1;
    const std::vector<DrawCall> draws = Frame(GameState::Settings);
    // The pointers lead into draws, a constant copy that lasts until the test ends.
    std::vector<const DrawCall*> leftOff, box;
    for (const DrawCall& d : draws) {
        if (d.slot == kSlotLeftOff) leftOff.push_back(&d);
        // A box counts whether ticked or not, so the test does not depend on the sound settings.
        if (d.slot == kSlotBox || d.slot == kSlotBoxTicked) box.push_back(&d);
    }
    // Listed in the order the rows are drawn, since the draws are matched by index. The board size
    // row is not in the list, so the count below also requires that its left arrow is not off.
    const int entries[] = {kHitLanguagePrevious, kHitGameScreenPrevious, kHitScreenModePrevious,
                           kHitPlayersPrevious,  kHitOpponentPrevious,   kHitCardsPrevious};
    ASSERT_EQ(leftOff.size(), std::size(entries));
    for (std::size_t i = 0; i < leftOff.size(); ++i) {
        const MenuHitEntry& e = ctx.hits[entries[i]];
        EXPECT_EQ(leftOff[i]->x, e.x + kArrowInset) << entries[i];
        EXPECT_EQ(leftOff[i]->y, e.y + kArrowInset) << entries[i];
        // With x already checked, this comes down to the arrow being no wider than its entry.
        EXPECT_LE(leftOff[i]->x + leftOff[i]->width, e.x + e.width + kArrowInset) << entries[i];
    }
    // The music's box, then the sounds'.
    ASSERT_EQ(box.size(), 2u);
    for (std::size_t i = 0; i < box.size(); ++i) {
        const MenuHitEntry& e = ctx.hits[i == 0 ? kHitMusicBox : kHitEffectsBox];
        EXPECT_EQ(box[i]->x, e.x + kArrowInset);
        EXPECT_EQ(box[i]->y, e.y + kArrowInset);
    }
}

}  // namespace
}  // namespace tk
