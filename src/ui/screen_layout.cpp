/*
 * Turns the screens' item tables into positions, drawn sprites, hit entries, clicks and focus
 * rectangles. ItemX and ItemY serve all of these, so an item is clicked where it is drawn. They
 * measure from the panel sprite's size, so that sprite has to exist before positions are asked
 * for. WriteItemHits fills ctx.hits, which ClickedItem and AddTableFocus read, and so must run
 * before them.
 */
#include "ui/screen_layout.h"

#include <algorithm>

#include "core/sprite_slot.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

// Room between a text and the focus ring round it.
constexpr int kTextFocusPadX = 14;
constexpr int kTextFocusPadTop = 8;
constexpr int kTextFocusPadBottom = 10;

}  // namespace

int MenuLeft(const GameContext& ctx) {
    return (ctx.screenWidth - ctx.rt.SpriteWidth(kSlotMenuPanel)) / 2;
}
int MenuTop(const GameContext& ctx) {
    return (ctx.screenHeight - ctx.rt.SpriteHeight(kSlotMenuPanel)) / 2;
}

void DrawOverlayPanel(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    // The order is back to front: the darkening first, then the shadow 3 pixels down and right,
    // then the panel that covers most of it.
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuShadow, left + 3, top + 3, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuPanel, left, top, kOpaque);
}

// Made at the current screen size, so a new size needs a new overlay. The black is fully opaque,
// which leaves the darkness to the opacity it is drawn with.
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
            // With the panel at 390 and 500 wide, an item 80 wide with dx 100 starts at 710 and
            // ends at 790, 100 short of the panel's right edge at 890.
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
        // Does not stop at the first match, since several items may share a slot. An item with
        // kNoHit, which is -1, must not reach the index below.
        if (item.slot != slot || item.hit == kNoHit) continue;
        ctx.hits[item.hit] = {slot, ItemX(ctx, item, width), ItemY(ctx, item), width};
    }
}

const ScreenItem* ClickedItem(const GameContext& ctx, ScreenItems items, int x, int y) {
    for (const ScreenItem& item : items) {
        // Where entries overlap, the item earlier in the table wins.
        if (item.act != nullptr && item.hit != kNoHit && HitsEntry(ctx.hits, item.hit, x, y, item.hitHeight))
            return &item;
    }
    return nullptr;
}

void AddTableFocus(const GameContext& ctx, ScreenItems items, FocusItems& out, GreyedTest greyed) {
    for (const ScreenItem& item : items) {
        // The same conditions as in ClickedItem, so the keys are not offered an item that a click
        // would ignore.
        if (item.act == nullptr || item.hit == kNoHit) continue;
        const bool isGreyed = greyed != nullptr && greyed(ctx, item);
        // A greyed item is still listed, measured by its grey sprite, but marked as not enabled.
        const int slot = isGreyed ? item.greyedSlot : item.slot;
        FocusItem focus;
        focus.width = ctx.rt.SpriteWidth(slot);
        focus.height = ctx.rt.SpriteHeight(slot);
        focus.x = ItemX(ctx, item, focus.width);
        focus.y = ItemY(ctx, item);
        // A text sits at the top of its taller sprite: the ring goes round its line, with room.
        if (item.text == ItemText::MenuItem || item.text == ItemText::Button) {
            const Font& font = ctx.fonts[item.text == ItemText::MenuItem ? kMenuItemFont : kButtonFont];
            // A font that reports no height leaves the sprite's own height in place.
            if (const int line = FontPixelHeight(font); line > 0) focus.height = std::min(focus.height, line);
            focus.x -= kTextFocusPadX;
            focus.width += 2 * kTextFocusPadX;
            focus.y -= kTextFocusPadTop;
            focus.height += kTextFocusPadTop + kTextFocusPadBottom;
        }
        const MenuHitEntry& entry = ctx.hits[item.hit];
        // Taken from the hit entry and not from the ring, which the padding has made larger than
        // the area that answers a click.
        focus.clickX = entry.x + entry.width / 2;
        focus.clickY = entry.y + item.hitHeight / 2;
        focus.hit = item.hit;
        focus.enabled = !isGreyed;
        out.push_back(focus);
    }
}

void ChooseItem(GameContext& ctx, const ScreenItem& item) {
    // The sound comes before the action, and is given even for an item without one.
    ctx.cues.Cue(Effect::MenuChoice);
    if (item.act != nullptr) item.act(ctx);
}

}  // namespace tk
