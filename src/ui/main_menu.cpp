#include "ui/main_menu.h"

#include <algorithm>

#include "content/card_set.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "ui/scoreboard.h"
#include "ui/settings_screen.h"

namespace tk {

namespace {

constexpr int kItemHeight = 80;
constexpr int kPromptButtonHeight = 40;

void BackToMenu(GameContext& ctx) {
    WaitInFullScreen(ctx);
    RequestState(ctx.loop, GameState::MainMenu);
}

// The main menu waits before an item acts, whatever it does.
constexpr ScreenItem kMainMenu[] = {
    {kSlotStart, ItemText::MenuItem, "tMenuSTART", Place::Centred, 0, 150, kHitStart, kItemHeight,
     [](GameContext& ctx) {
         if (ctx.loop.gameInProgress)
             RequestState(ctx.loop, GameState::NewGamePrompt);
         else
             StartNewGame(ctx);
     }},
    {kSlotContinue, ItemText::MenuItem, "tMenuCONTINUE", Place::Centred, 0, 230, kHitContinue, kItemHeight,
     [](GameContext& ctx) {
         if (ctx.loop.gameInProgress) RequestState(ctx.loop, GameState::Playing);
     },
     kSlotContinueGreyed},
    {kSlotSettings, ItemText::MenuItem, "tMenuSETTINGS", Place::Centred, 0, 310, kHitSettings, kItemHeight,
     EnterSettings},
    {kSlotCredits, ItemText::MenuItem, "tMenuCREDITS", Place::Centred, 0, 390, kHitCredits, kItemHeight,
     [](GameContext& ctx) { RequestState(ctx.loop, GameState::Credits); }},
    {kSlotQuit, ItemText::MenuItem, "tMenuQUIT", Place::Centred, 0, 480, kHitQuit, kItemHeight,
     [](GameContext& ctx) { RequestState(ctx.loop, GameState::QuitPrompt); }},
};

// A prompt: its title over the divider, the question, and YES and NO at the question's ends.
constexpr ScreenItem kNewGamePrompt[] = {
    {kSlotStart, ItemText::None, nullptr, Place::Centred, 0, 140},
    {kSlotDivider, ItemText::None, nullptr, Place::Centred, 0, 216},
    {kSlotNewGameQuestion, ItemText::Question, "tQuestionsSTART", Place::Centred, 0, 220},
    {kSlotYes, ItemText::Button, "tMenuYES", Place::QuestionLeft, 20, 300, kHitYes, kPromptButtonHeight,
     [](GameContext& ctx) {
         StartNewGame(ctx);
         WaitInFullScreen(ctx);
     }},
    {kSlotNo, ItemText::Button, "tMenuNO", Place::QuestionRight, 20, 300, kHitNo, kPromptButtonHeight,
     BackToMenu},
};

constexpr ScreenItem kQuitPrompt[] = {
    {kSlotQuit, ItemText::None, nullptr, Place::Centred, 0, 140},
    {kSlotDivider, ItemText::None, nullptr, Place::Centred, 0, 216},
    {kSlotQuitQuestion, ItemText::Question, "tQuestionsQUIT", Place::Centred, 0, 220},
    {kSlotYes, ItemText::Button, "tMenuYES", Place::QuestionLeft, 20, 300, kHitYes, kPromptButtonHeight,
     [](GameContext& ctx) { ctx.loop.quitRequested = true; }},
    {kSlotNo, ItemText::Button, "tMenuNO", Place::QuestionRight, 20, 300, kHitNo, kPromptButtonHeight,
     BackToMenu},
};

// Without a game to continue, Continue is shown greyed.
bool Greyed(const GameContext& ctx, const ScreenItem& item) {
    return item.greyedSlot != 0 && !ctx.loop.gameInProgress;
}

void Act(GameContext& ctx, ScreenItems items, int x, int y) {
    if (const ScreenItem* item = ClickedItem(ctx, items, x, y)) ChooseItem(ctx, *item);
}

}  // namespace

ScreenItems MainMenuItems() {
    return kMainMenu;
}
ScreenItems NewGamePromptItems() {
    return kNewGamePrompt;
}
ScreenItems QuitPromptItems() {
    return kQuitPrompt;
}

void DrawMainMenu(const GameContext& ctx) {
    for (const ScreenItem& item : kMainMenu)
        DrawItem(ctx, item, Greyed(ctx, item) ? item.greyedSlot : item.slot);
}

void DrawNewGamePrompt(const GameContext& ctx) {
    DrawItems(ctx, kNewGamePrompt);
}
void DrawQuitPrompt(const GameContext& ctx) {
    DrawItems(ctx, kQuitPrompt);
}

FocusItems MainMenuFocus(const GameContext& ctx) {
    FocusItems items;
    AddTableFocus(ctx, kMainMenu, items, Greyed);
    return items;
}
FocusItems NewGamePromptFocus(const GameContext& ctx) {
    FocusItems items;
    AddTableFocus(ctx, kNewGamePrompt, items);
    return items;
}
FocusItems QuitPromptFocus(const GameContext& ctx) {
    FocusItems items;
    AddTableFocus(ctx, kQuitPrompt, items);
    return items;
}

// The game the settings choose: its board (made anew when its shape changes) and its players. The
// keys' focus starts a new deal on the top-left place.
void StartNewGame(GameContext& ctx) {
    const BoardShape shape = kBoardShapes[std::clamp(ctx.current.boardSize, 0, kBoardSizes - 1)];
    if (!(ctx.board.shape == shape)) FillBoard(ctx.board, shape, ctx.board.faces);
    SetPlayers(ctx.match, ctx.current.people, ctx.current.opponent);
    // The players beside the board may need room that the board then leaves them; the faces are
    // made at the cards' size.
    LayBoard(ctx);
    const CardFaces faces = ChooseDeckFaces(ctx, shape);
    if (!(faces == ctx.board.faces)) {
        FillBoard(ctx.board, shape, faces);
        LayBoard(ctx);
    }
    DealNewGame(ctx.board, ctx.loop, ctx.random, &ctx.match);
    BuildScoreboard(ctx);
    RequestState(ctx.loop, GameState::Playing);
    ctx.focus.place = {};
}

void MainMenuClick(GameContext& ctx, int x, int y) {
    const ScreenItem* item = ClickedItem(ctx, kMainMenu, x, y);
    // A greyed item (Continue with no game) is no choice: no sound, no wait.
    if (item == nullptr || Greyed(ctx, *item)) return;
    WaitInFullScreen(ctx);
    ChooseItem(ctx, *item);
}

void NewGamePromptClick(GameContext& ctx, int x, int y) {
    Act(ctx, kNewGamePrompt, x, y);
}
void QuitPromptClick(GameContext& ctx, int x, int y) {
    Act(ctx, kQuitPrompt, x, y);
}

void EnterSettings(GameContext& ctx) {
    RequestState(ctx.loop, GameState::Settings);
}

}  // namespace tk
