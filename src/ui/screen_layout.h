// How a menu screen places its items: each screen keeps one table of them, and its drawing, the
// hit entries the text build writes and its click handling all read that table, so an offset is
// typed once. Every position is measured from the centred menu panel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// What the text build makes of an item: nothing (a picture, or a sprite made elsewhere), a
// main-menu line, a button, a prompt's wrapped question, or a sprite its screen makes its own way
// (`build`).
enum class ItemText : std::int8_t { None, MenuItem, Button, Question, Own };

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
    void (*build)(GameContext&) = nullptr;  // makes an ItemText::Own sprite
};

using ScreenItems = std::span<const ScreenItem>;

// Something on a menu screen the keys can focus: the ring goes round its rectangle, and Return
// clicks where a click acts on it.
struct FocusItem {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int clickX = -1;  // -1 where a click would do nothing
    int clickY = -1;
    int leftX = -1;  // a settings row's arrows, which Left and Right click; -1 elsewhere
    int leftY = -1;
    int rightX = -1;
    int rightY = -1;
    int hit = kNoHit;
    bool enabled = true;    // a greyed item is passed over
    bool sideways = false;  // Left and Right click its arrows (if any) instead of moving on
};
using FocusItems = std::vector<FocusItem>;

// An item of a screen shown greyed, where it cannot act.
using GreyedTest = bool (*)(const GameContext&, const ScreenItem&);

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

// The focus items of a table: every item a click can act on, in the table's order (which is
// reading order), round its sprite as drawn, clicked in the middle of its hit entry.
void AddTableFocus(const GameContext& ctx, ScreenItems items, FocusItems& out, GreyedTest greyed = nullptr);

}  // namespace tk
