/*
 * Ties each game state to the functions that draw, update and answer it, in one table fixed at
 * compile time. ScreenOf looks up a single row and AllScreens hands out the whole table in its
 * order. The small functions before the table fit others to the signatures its columns need, and a
 * compile-time check keeps the rows and the states in step.
 */
#include "ui/screen_table.h"

#include "core/sprite_slot.h"
#include "ui/board_screen.h"
#include "ui/credits.h"
#include "ui/main_menu.h"
#include "ui/scoreboard.h"
#include "ui/settings_screen.h"
#include "ui/well_done.h"

namespace tk {

namespace {

void DrawStudioSplash(const GameContext& ctx) {
    ctx.rt.DrawSprite(kSlotStudioLogo, 0, 0);
}

void DrawTitleSplash(const GameContext& ctx) {
    ctx.rt.DrawSprite(kSlotTitleLogo, 0, 0);
}

// Serves both splash rows; the state being entered decides which logos go.
void LeaveSplash(GameContext& ctx, GameState to) {
    DropPassedSplashLogos(ctx, to);
}

// Gives a click handler that returns nothing the table's signature, with false because such a
// screen has no settings to apply. The handler is a template argument, so each use is a plain
// function whose address the constant table can hold.
template <void (*Click)(GameContext&, int, int)>
bool PlainClick(GameContext& ctx, int x, int y) {
    Click(ctx, x, y);
    return false;
}

void AdvanceWellDoneFade(GameContext& ctx) {
    AdvanceWellDone(ctx.board);
}

// The position is ignored: a click at any point counts.
bool WellDoneAnywhere(GameContext& ctx, int, int) {
    WellDoneClick(ctx);
    return false;
}

// The settings screen edits a copy of the settings in force, made as it opens.
void PendOnEntering(GameContext& ctx, GameState) {
    // The sets are listed first because PendFromCurrent looks up the current set's row in that
    // list; the other way round the row could belong to the old list.
    LookForCardSets(ctx);
    PendFromCurrent(ctx);
}

// The text build makes the screens' texts in this order, the first screen to show a shared slot
// (OK, YES, NO) giving its text.
constexpr ScreenDescription kScreens[] = {
    {.state = GameState::StudioSplash,
     .backdrop = Backdrop::Alone,
     .draw = DrawStudioSplash,
     .leave = LeaveSplash},
    {.state = GameState::TitleSplash,
     .backdrop = Backdrop::Alone,
     .draw = DrawTitleSplash,
     .leave = LeaveSplash},
    {.state = GameState::Playing,
     .backdrop = Backdrop::Board,
     .click = PlainClick<BoardClick>,
     .buildLists = BuildScoreboard},
    {.state = GameState::MainMenu,
     .backdrop = Backdrop::PanelOnBoard,
     .draw = DrawMainMenu,
     .items = MainMenuItems,
     .focus = MainMenuFocus,
     .click = PlainClick<MainMenuClick>},
    {.state = GameState::NewGamePrompt,
     .backdrop = Backdrop::PanelOnBoard,
     .draw = DrawNewGamePrompt,
     .items = NewGamePromptItems,
     .focus = NewGamePromptFocus,
     .click = PlainClick<NewGamePromptClick>},
    {.state = GameState::QuitPrompt,
     .backdrop = Backdrop::PanelOnBoard,
     .draw = DrawQuitPrompt,
     .items = QuitPromptItems,
     .focus = QuitPromptFocus,
     .click = PlainClick<QuitPromptClick>},
    {.state = GameState::Credits,
     .backdrop = Backdrop::PanelOnBoard,
     .draw = DrawCreditsScreen,
     .items = CreditsItems,
     .focus = CreditsFocus,
     .click = PlainClick<CreditsClick>},
    {.state = GameState::Settings,
     .backdrop = Backdrop::PanelOnBoard,
     .draw = DrawSettingsScreen,
     .items = SettingsItems,
     .focus = SettingsFocus,
     .click = SettingsClick,
     .enter = PendOnEntering,
     .buildLists = BuildSettingsLists},
    {.state = GameState::WellDone,
     .backdrop = Backdrop::Board,
     .draw = DrawWellDone,
     .update = AdvanceWellDoneFade,
     .focus = WellDoneFocus,
     .click = WellDoneAnywhere},
};

// Counts on WellDone being the last state and on the values running from 0 without gaps; a state
// added after it would escape the check below.
constexpr int kStates = static_cast<int>(GameState::WellDone) + 1;

constexpr bool EveryStateOnce() {
    for (int state = 0; state < kStates; ++state) {
        int rows = 0;
        // The comparison adds 1 for a matching row and 0 otherwise.
        for (const ScreenDescription& screen : kScreens) rows += static_cast<int>(screen.state) == state;
        if (rows != 1) return false;
    }
    // One row for each state and no more rows than states also rules out a row for a value beyond
    // the range.
    return std::size(kScreens) == kStates;
}
static_assert(EveryStateOnce(), "one row for every state");

}  // namespace

const ScreenDescription& ScreenOf(GameState state) {
    for (const ScreenDescription& screen : kScreens)
        if (screen.state == state) return screen;
    return kScreens[0];  // every state has its row (checked above)
}

std::span<const ScreenDescription> AllScreens() {
    // The span views the constant table itself, so it stays valid for the whole run.
    return kScreens;
}

void DropPassedSplashLogos(GameContext& ctx, GameState state) {
    // Both logos are still to be shown from here, so neither goes.
    if (state == GameState::StudioSplash) return;
    ctx.rt.FreeSprite(kSlotStudioLogo);
    // Going from the first splash to the title frees only the studio's logo; going on to the main
    // menu frees the title's too, and asks again for the studio's, already gone.
    if (state != GameState::TitleSplash) ctx.rt.FreeSprite(kSlotTitleLogo);
}

}  // namespace tk
