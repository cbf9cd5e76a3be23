#include "core/frame_render.h"

#include "core/sprite_slot.h"

namespace tk {

void DrawFrame(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    switch (ctx.loop.state) {
        case GameState::StudioSplash: rt.DrawSprite(kSlotStudioLogo, 0, 0); return;
        case GameState::TitleSplash: rt.DrawSprite(kSlotTitleLogo, 0, 0); return;
        default: rt.DrawSprite(kSlotBackground, 0, 0); return;
    }
}

}  // namespace tk
