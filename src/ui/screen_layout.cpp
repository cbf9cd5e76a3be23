#include "ui/screen_layout.h"

#include "core/sprite_slot.h"

namespace tk {

int MenuLeft(const GameContext& ctx) {
    return (ctx.screenWidth - ctx.rt.SpriteWidth(kSlotMenuPanel)) / 2;
}
int MenuTop(const GameContext& ctx) {
    return (ctx.screenHeight - ctx.rt.SpriteHeight(kSlotMenuPanel)) / 2;
}

void DrawOverlayPanel(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuShadow, left + 3, top + 3, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuPanel, left, top, kOpaque);
}

bool CreateOverlay(GameContext& ctx) {
    return ctx.rt.CreateSprite(kSlotOverlay, BlankImage(ctx.screenWidth, ctx.screenHeight, 0, 0, 0, 255),
                               true);
}

int ItemX(const GameContext& ctx, const ScreenItem& item, int width) {
    switch (item.place) {
        case Place::Centred:
            return (ctx.screenWidth - width) / 2;
        case Place::PanelLeft:
            return MenuLeft(ctx) + item.dx;
        case Place::PanelRight:
            return MenuLeft(ctx) + ctx.rt.SpriteWidth(kSlotMenuPanel) - width - item.dx;
        case Place::QuestionLeft:
        case Place::QuestionRight: {
            // Both questions are equally wide; the buttons sit at its ends.
            const int questionW = ctx.rt.SpriteWidth(kSlotQuitQuestion);
            const int questionLeft = (ctx.screenWidth - questionW) / 2;
            return item.place == Place::QuestionLeft ? questionLeft + item.dx
                                                     : questionLeft + questionW - width - item.dx;
        }
    }
    return 0;
}

int ItemY(const GameContext& ctx, const ScreenItem& item) {
    return MenuTop(ctx) + item.dy;
}

void DrawItem(const GameContext& ctx, const ScreenItem& item, int slot) {
    ctx.rt.DrawSprite(slot, ItemX(ctx, item, ctx.rt.SpriteWidth(slot)), ItemY(ctx, item));
}

void DrawItems(const GameContext& ctx, ScreenItems items) {
    for (const ScreenItem& item : items) DrawItem(ctx, item);
}

void WriteItemHits(GameContext& ctx, ScreenItems items, int slot, int width) {
    for (const ScreenItem& item : items) {
        if (item.slot != slot || item.hit == kNoHit) continue;
        ctx.hits[item.hit] = {slot, ItemX(ctx, item, width), ItemY(ctx, item), width};
    }
}

const ScreenItem* ClickedItem(const GameContext& ctx, ScreenItems items, int x, int y) {
    for (const ScreenItem& item : items) {
        if (item.act != nullptr && item.hit != kNoHit && HitsEntry(ctx.hits, item.hit, x, y, item.hitHeight))
            return &item;
    }
    return nullptr;
}

void ChooseItem(GameContext& ctx, const ScreenItem& item) {
    ctx.cues.Cue(Effect::MenuChoice);
    if (item.act != nullptr) item.act(ctx);
}

}  // namespace tk
