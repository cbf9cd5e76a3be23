#include "app/frame_render.h"

#include "core/sprite_slot.h"
#include "ui/board_screen.h"
#include "ui/focus.h"
#include "ui/screen_layout.h"
#include "ui/screen_table.h"

namespace tk {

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
    const ScreenDescription& screen = ScreenOf(state);
    if (screen.backdrop == Backdrop::Alone) return;
    AdvanceSnowfall(ctx.snow, ctx.random, ctx.screenWidth, ctx.screenHeight);
    AdvancePairFade(ctx.board);
    if (screen.update != nullptr) screen.update(ctx);
}

void DrawFrame(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const ScreenDescription& screen = ScreenOf(ctx.loop.state);
    if (screen.backdrop == Backdrop::Alone) {
        if (screen.draw != nullptr) screen.draw(ctx);
        return;
    }
    rt.DrawSprite(kSlotBackground, 0, 0);
    DrawSnowfall(ctx.snow, rt);
    DrawBoard(ctx);
    if (screen.backdrop == Backdrop::PanelOnBoard) DrawOverlayPanel(ctx);
    if (screen.draw != nullptr) screen.draw(ctx);
    DrawFocusRing(ctx);
}

}  // namespace tk
