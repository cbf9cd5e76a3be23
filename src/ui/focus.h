// The keyboard and pad focus of every screen: what it is on, how the keys move it, where Return
// clicks, and the ring drawn round it. The menu screens give their items from their own layout
// tables (MainMenuFocus, SettingsFocus, ...); on the board it is one of the 8 x 6 places.
#pragma once

#include "core/game_context.h"
#include "ui/screen_layout.h"

namespace tk {

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// A point on the screen to click; x is -1 for none.
struct ScreenPoint {
    int x = -1;
    int y = -1;
};

// The current screen's focus items in reading order; empty on the board and the splashes.
FocusItems CurrentFocusItems(const GameContext& ctx);
// The focus of a screen just entered from `from`: a menu screen starts on its first enabled item,
// the main menu on Continue when it opens from the board over a game in progress. The transition
// runs it on every change of screen.
void ResetFocus(GameContext& ctx, GameState from);
// Moves the focus one step. The arrows stop at the board's edges and the ends of a menu, Next
// and Previous (Tab) go round a menu; greyed items are passed over. On a settings row Left and
// Right move nothing: they give the arrow to click.
ScreenPoint MoveFocus(GameContext& ctx, FocusMove move);
// Where Return clicks: the middle of the focused place or item; none where a click does nothing.
ScreenPoint FocusClick(const GameContext& ctx);
// Where the ring goes on the current screen; false when it has nowhere to go.
bool FocusRectangle(const GameContext& ctx, int& x, int& y, int& width, int& height);

// The ring's pieces, drawn by the game for each screen it opens.
bool BuildFocusRing(GameContext& ctx);
// The ring round the focused thing, while it is shown.
void DrawFocusRing(const GameContext& ctx);

// The ring's corner pieces are this square; its band is kFocusBand wide, kFocusMargin of it
// outside the thing it goes round.
constexpr int kFocusCorner = 16;
constexpr int kFocusBand = 10;
constexpr int kFocusMargin = 5;

}  // namespace tk
