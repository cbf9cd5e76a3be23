// The game's screens, one row each: how the screen is drawn, the items whose texts and hit entries
// the text build makes, where a click goes, its focus items, and what happens on entering and on
// leaving it. The frame's drawing, the click dispatch, the focus and the text build all read this
// table; adding a screen is adding its state, its file and its row here.
#pragma once

#include <span>

#include "core/game_context.h"
#include "ui/screen_layout.h"
#include "ui/text_sprites.h"

namespace tk {

// What a screen stands on.
enum class Backdrop {
    Alone,        // nothing behind it (the splashes)
    Board,        // the background, the snow and the board
    PanelOnBoard  // the same, darkened, with the menu panel over it
};

struct ScreenDescription {
    GameState state;
    Backdrop backdrop = Backdrop::Alone;
    void (*draw)(const GameContext&) = nullptr;  // what the screen shows on its backdrop
    void (*update)(GameContext&) = nullptr;      // its own step of a frame, before it is drawn
    ScreenItems (*items)() = nullptr;            // its items, for their texts and hit entries
    FocusItems (*focus)(const GameContext&) = nullptr;
    // A click at (x, y); true when it asks for the pending settings to be made current.
    bool (*click)(GameContext&, int x, int y) = nullptr;
    void (*enter)(GameContext&, GameState from) = nullptr;
    void (*leave)(GameContext&, GameState to) = nullptr;
    // The screen's lists, made after every screen's texts in a build.
    void (*buildLists)(GameContext&, TextBuild) = nullptr;
};

// The row of a state; every state has one.
const ScreenDescription& ScreenOf(GameState state);
// Every row, in the order the text build makes the screens' texts.
std::span<const ScreenDescription> AllScreens();

// The screen-sized logos of the splashes no longer to come in `state` let go: the studio's after
// its splash, the title's after both. Leaving a splash does it, and so does a reopened screen,
// which loads every picture again.
void DropPassedSplashLogos(GameContext& ctx, GameState state);

}  // namespace tk
