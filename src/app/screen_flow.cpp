#include "app/screen_flow.h"

#include "ui/focus.h"
#include "ui/screen_table.h"

namespace tk {

void GoTo(GameContext& ctx, GameState next) {
    ctx.loop.stateRequested = false;
    const GameState from = ctx.loop.state;
    if (next == from) return;
    if (const auto leave = ScreenOf(from).leave) leave(ctx, next);
    ctx.loop.state = next;
    ResetFocus(ctx, from);
    if (const auto enter = ScreenOf(next).enter) enter(ctx, from);
}

void ApplyRequestedState(GameContext& ctx) {
    if (ctx.loop.stateRequested) GoTo(ctx, ctx.loop.requested);
}

}  // namespace tk
