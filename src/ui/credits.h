// The credits screen: its items, how it is drawn and its OK, and the panel it shows: fifteen
// centred lines naming the game, its makers and where its pictures and music come from, drawn
// once into one sprite.
#pragma once

#include <array>
#include <string>

#include "core/game_context.h"
#include "ui/screen_layout.h"

namespace tk {

constexpr int kCreditsLines = 15;
// The copyright line's key: %1 is the year, %2 the studio. A language without it shows the
// English, as the notice is never left out.
constexpr const char* kCreditsRightsKey = "tCreditsRIGHTS";

struct CreditsLine {
    int y = 0;         // top of the line's text on the panel
    int font = 0;      // one of the menu fonts
    std::string text;  // as shown, in the current language where it is a caption
};

// The panel's lines, top to bottom, for the current language.
std::array<CreditsLine, kCreditsLines> CreditsLines(const GameContext& ctx);

// Draws the panel into sprite 43 (530 x 320, opaque), replacing what was there.
void BuildCreditsPanel(GameContext& ctx);

// The screen's item table, for the text build's hit entries.
ScreenItems CreditsItems();
void DrawCreditsScreen(const GameContext& ctx);
FocusItems CreditsFocus(const GameContext& ctx);
// Only OK leaves the screen.
void CreditsClick(GameContext& ctx, int x, int y);

}  // namespace tk
