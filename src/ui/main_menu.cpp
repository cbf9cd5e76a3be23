#include "ui/main_menu.h"

#include "core/card_board.h"
#include "core/frame_loop.h"
#include "core/sprite_slot.h"
#include "ui/settings_screen.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

constexpr int kItemHeight = 80;
constexpr int kPromptButtonHeight = 40;

void StartNewGame(GameContext& ctx) { DealNewGame(ctx.board, ctx.loop, ctx.random); }

}  // namespace

void MainMenuClick(GameContext& ctx, int x, int y) {
    LoopState& loop = ctx.loop;
    for (int index = kHitStart; index <= kHitQuit; ++index) {
        if (!HitsEntry(ctx.hits, index, x, y, kItemHeight)) continue;
        WaitInFullScreen(ctx);
        switch (ctx.hits[index].slot) {
            case kSlotStart:
                if (loop.gameInProgress)
                    loop.state = GameState::NewGamePrompt;
                else
                    StartNewGame(ctx);
                break;
            case kSlotContinue:
                if (loop.gameInProgress) loop.state = GameState::Playing;
                break;
            case kSlotSettings: EnterSettings(ctx); break;
            case kSlotCredits: loop.state = GameState::Credits; break;
            case kSlotQuit: loop.state = GameState::QuitPrompt; break;
            default: break;
        }
        return;
    }
}

void NewGamePromptClick(GameContext& ctx, int x, int y) {
    if (HitsEntry(ctx.hits, kHitYes, x, y, kPromptButtonHeight)) {
        StartNewGame(ctx);
        WaitInFullScreen(ctx);
    } else if (HitsEntry(ctx.hits, kHitNo, x, y, kPromptButtonHeight)) {
        WaitInFullScreen(ctx);
        ctx.loop.state = GameState::MainMenu;
    }
}

void QuitPromptClick(GameContext& ctx, int x, int y) {
    if (HitsEntry(ctx.hits, kHitYes, x, y, kPromptButtonHeight)) {
        ctx.loop.quitRequested = true;
    } else if (HitsEntry(ctx.hits, kHitNo, x, y, kPromptButtonHeight)) {
        WaitInFullScreen(ctx);
        ctx.loop.state = GameState::MainMenu;
    }
}

void CreditsClick(GameContext& ctx, int x, int y) {
    if (!HitsEntry(ctx.hits, kHitCreditsOk, x, y, kPromptButtonHeight)) return;
    WaitInFullScreen(ctx);
    ctx.loop.state = GameState::MainMenu;
}

void WellDoneClick(GameContext& ctx) {
    WaitInFullScreen(ctx);
    ctx.loop.state = GameState::MainMenu;
}

void EnterSettings(GameContext& ctx) {
    PendFromCurrent(ctx);
    ctx.loop.state = GameState::Settings;
}

}  // namespace tk
