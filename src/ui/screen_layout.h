// How a menu screen places its items: each screen keeps one table of them, and its drawing, the
// hit entries the text build writes and its click handling all read that table, so an offset is
// typed once. Every position is measured from the centred menu panel.
#pragma once

#include <cstdint>
#include <span>

#include "core/game_context.h"

namespace tk {

// Where an item's left edge comes from, given its width.
enum class Place : std::int8_t {
    Centred,        // centred on the screen
    PanelLeft,      // dx right of the panel's left edge
    PanelRight,     // its right end dx inside the panel's right edge
    QuestionLeft,   // dx inside the prompt question's left end
    QuestionRight,  // its right end dx inside the question's right end
};

// What the text build makes of an item's text: nothing (a picture, or a sprite built its own
// way), a main-menu line, a button, or a prompt's wrapped question.
enum class ItemText : std::int8_t { None, MenuItem, Button, Question };

constexpr int kNoHit = -1;

struct ScreenItem {
    int slot = 0;  // the sprite drawn, whose width places it
    ItemText text = ItemText::None;
    const char* textKey = nullptr;  // in the current language
    Place place = Place::Centred;
    int dx = 0;
    int dy = 0;                           // below the panel's top
    int hit = kNoHit;                     // its entry in ctx.hits, written when its text is built
    int hitHeight = 0;                    // a click this far below the entry's top still hits it
    void (*act)(GameContext&) = nullptr;  // what a click on it does
    int greyedSlot = 0;                   // its text again in grey, for a screen to show while it cannot act
};

using ScreenItems = std::span<const ScreenItem>;

// The corner of the centred menu panel, from which every menu position is measured.
int MenuLeft(const GameContext& ctx);
int MenuTop(const GameContext& ctx);
// Darkens the board and lays the menu panel with its shadow over it.
void DrawOverlayPanel(const GameContext& ctx);
// Sprite 29: a screen-sized sprite of opaque black, drawn at an opacity to darken what is behind.
bool CreateOverlay(GameContext& ctx);

int ItemX(const GameContext& ctx, const ScreenItem& item, int width);
int ItemY(const GameContext& ctx, const ScreenItem& item);

// Draws the item's sprite opaque in its place; `slot` stands in for it where a screen shows
// another picture there (the greyed Continue).
void DrawItem(const GameContext& ctx, const ScreenItem& item, int slot);
inline void DrawItem(const GameContext& ctx, const ScreenItem& item) {
    DrawItem(ctx, item, item.slot);
}
void DrawItems(const GameContext& ctx, ScreenItems items);

// The hit entry of every item showing `slot`, placed from the width of its text.
void WriteItemHits(GameContext& ctx, ScreenItems items, int slot, int width);

// Runs the item's action, with the menu's sound: every way of choosing an item comes through here.
void ChooseItem(GameContext& ctx, const ScreenItem& item);

// The item with an action whose entry a click at (x, y) hits; nullptr when none.
const ScreenItem* ClickedItem(const GameContext& ctx, ScreenItems items, int x, int y);

}  // namespace tk
