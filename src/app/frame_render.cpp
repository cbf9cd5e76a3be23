#include "app/frame_render.h"

#include "core/sprite_slot.h"
#include "ui/board_screen.h"
#include "ui/credits.h"
#include "ui/focus.h"
#include "ui/main_menu.h"
#include "ui/screen_layout.h"
#include "ui/settings_screen.h"
#include "ui/well_done.h"

namespace tk {

namespace {

bool IsSplash(GameState state) {
    return state == GameState::StudioSplash || state == GameState::TitleSplash;
}

}  // namespace

void UpdateFrame(GameContext& ctx) {
    const GameState state = ctx.loop.state;
    // The game's time runs only while its board is played, by the clock: since the last pass,
    // which a slow machine makes longer than a frame. A first pass counts as one frame.
    const std::int64_t now = ctx.rt.ClockMicros();
    if (state == GameState::Playing)
        AddPlayTime(ctx.board, ctx.loop.clockMicros >= 0 ? now - ctx.loop.clockMicros
                                                         : (1'000'000 + kFrameRate - 1) / kFrameRate);
    ctx.loop.clockMicros = now;
    // What every state after the splashes shows moves on: the snow and the board behind them.
    if (IsSplash(state)) return;
    AdvanceSnowfall(ctx.snow, ctx.random, ctx.screenWidth, ctx.screenHeight);
    AdvancePairFade(ctx.board);
    if (state == GameState::WellDone) AdvanceWellDone(ctx.board);
}

void DrawFrame(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const GameState state = ctx.loop.state;
    if (state == GameState::StudioSplash) {
        rt.DrawSprite(kSlotStudioLogo, 0, 0);
        return;
    }
    if (state == GameState::TitleSplash) {
        rt.DrawSprite(kSlotTitleLogo, 0, 0);
        return;
    }
    rt.DrawSprite(kSlotBackground, 0, 0);
    DrawSnowfall(ctx.snow, rt);
    DrawBoard(ctx);
    switch (state) {
        case GameState::MainMenu:
            DrawOverlayPanel(ctx);
            DrawMainMenu(ctx);
            break;
        case GameState::NewGamePrompt:
            DrawOverlayPanel(ctx);
            DrawNewGamePrompt(ctx);
            break;
        case GameState::QuitPrompt:
            DrawOverlayPanel(ctx);
            DrawQuitPrompt(ctx);
            break;
        case GameState::Credits:
            DrawOverlayPanel(ctx);
            DrawCreditsScreen(ctx);
            break;
        case GameState::Settings:
            DrawOverlayPanel(ctx);
            DrawSettingsScreen(ctx);
            break;
        case GameState::WellDone:
            DrawWellDone(ctx);
            break;
        default:
            break;
    }
    DrawFocusRing(ctx);
}

}  // namespace tk
