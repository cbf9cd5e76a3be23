#include "ui/well_done.h"

#include "core/sprite_slot.h"

namespace tk {

void DrawWellDone(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int alpha = ctx.board.wellDoneShown;
    const int w = ctx.screenWidth, h = ctx.screenHeight;
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, alpha);
    rt.DrawSpriteBlended(kSlotWellDoneShadow, (w - rt.SpriteWidth(kSlotWellDoneShadow)) / 2 + 3,
                         (h - rt.SpriteHeight(kSlotWellDoneShadow)) / 2 + 3, alpha);
    // The picture comes in twice as fast and is whole once the darkening is at half.
    rt.DrawSpriteBlended(kSlotWellDone, (w - rt.SpriteWidth(kSlotWellDone)) / 2,
                         (h - rt.SpriteHeight(kSlotWellDone)) / 2,
                         alpha == kHalfOpacity ? kOpaque : 2 * alpha);
}

FocusItems WellDoneFocus(const GameContext& ctx) {
    FocusItem picture;
    picture.width = ctx.rt.SpriteWidth(kSlotWellDone);
    picture.height = ctx.rt.SpriteHeight(kSlotWellDone);
    picture.x = (ctx.screenWidth - picture.width) / 2;
    picture.y = (ctx.screenHeight - picture.height) / 2;
    picture.clickX = ctx.screenWidth / 2;
    picture.clickY = ctx.screenHeight / 2;
    return {picture};
}

void WellDoneClick(GameContext& ctx) {
    WaitInFullScreen(ctx);
    ctx.loop.state = GameState::MainMenu;
}

}  // namespace tk
