#include "app/screen_flow.h"

#include "ui/focus.h"
#include "ui/screen_table.h"

namespace tk {

void GoTo(GameContext& ctx, GameState next) {
    ctx.loop.stateRequested = false;
    const GameState from = ctx.loop.state;
    if (next == from) return;
    if (const auto leave = ScreenOf(from).leave) leave(ctx, next);
    // The board left for the menu with a game on it: kept, should the game not come back to it.
    if (from == GameState::Playing && ctx.loop.gameInProgress && ctx.keepGame) ctx.keepGame(ctx);
    // A new deal played: the game kept from before is not the one to continue any more.
    if (next == GameState::Playing && ctx.match.newDeal) {
        ctx.match.newDeal = false;
        if (ctx.forgetKeptGame) ctx.forgetKeptGame(ctx);
    }
    ctx.loop.state = next;
    ResetFocus(ctx, from);
    if (const auto enter = ScreenOf(next).enter) enter(ctx, from);
}

void ApplyRequestedState(GameContext& ctx) {
    if (ctx.loop.stateRequested) GoTo(ctx, ctx.loop.requested);
}

}  // namespace tk
