// The settings screen: the player edits a pending copy of the settings (language, music, sound
// effects, game screen, window size, and the board, the players and the computer New Game deals for) with
// arrows and a check box; OK applies it, Cancel drops it.
#pragma once

#include <span>

#include "core/game_context.h"
#include "ui/screen_layout.h"
#include "ui/text_sprites.h"

namespace tk {

// One option row of the screen: its label, the arrows (or the music box) that change it and the
// list row showing its pending value. The labels sprite, the hit squares, the "off" arrows and
// the list rows are all placed from `dy`.
struct OptionRow {
    const char* labelKey;
    int dy;           // the row's top below the panel's
    int previousHit;  // the left arrow's entry, or the row's box's
    int nextHit;      // the right arrow's entry; kNoHit beside the box
    int listSlot;     // the list showing the pending value; 0 for the box
    int greyedSlot;   // shown instead while the row does not apply; 0 when it always does
    int (*value)(const GameContext&);
    int (*count)(const GameContext&);
    bool (*live)(const GameContext&);
    void (*step)(GameContext&, int);
    void (*makeLists)(GameContext&) = nullptr;  // the text build's maker of listSlot and greyedSlot
    bool sameInEveryLanguage = false;           // so a language change leaves its lists alone
};

// The labels sprite's place on the panel and the arrows' pictures on it: each arrow answers to a
// 20-pixel square that starts 5 pixels up and left of its picture.
constexpr int kLabelsX = 74;
constexpr int kLabelsY = 220;
constexpr int kLeftArrowX = 274;
constexpr int kRightArrowX = 574;
constexpr int kArrowInset = 5;

// The rows, top to bottom: language, music, sounds, game screen, window size, board, players,
// computer, cards.
std::span<const OptionRow> OptionRows();
// The screen's item table, for the text build's hit entries.
ScreenItems SettingsItems();
// Entries 8-14 and 17-25: the arrows' squares and the two boxes, from the rows.
void WriteOptionHits(GameContext& ctx);
// The labels with the live arrows drawn in (slot 44), and the rows' hit entries.
void MakeOptionLabels(GameContext& ctx);
// The option rows' lists; a language build leaves out those that read the same in every language.
void BuildSettingsLists(GameContext& ctx, TextBuild set);

void DrawSettingsScreen(const GameContext& ctx);
// The rows top to bottom (a greyed row passed over), then OK and Cancel: Return ticks the music
// box and presses a button, Left and Right click a row's arrows.
FocusItems SettingsFocus(const GameContext& ctx);

// A click on the settings screen. True when it was OK: the caller then applies the settings.
bool SettingsClick(GameContext& ctx, int x, int y);

// The option rows shown at the pending values.
void ShowPendingRows(GameContext& ctx);
// The pending settings made equal to those in force, with their rows shown.
void PendFromCurrent(GameContext& ctx);
// The players' card sets looked for again (those with pictures enough for the smallest board),
// and the cards' row made anew: as the settings open, since the player may have made one meanwhile.
void LookForCardSets(GameContext& ctx);

}  // namespace tk
