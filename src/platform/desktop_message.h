// The fatal stops' message on the desktop: a box with an OK button only, owned by the game's
// window when there is one, which the player dismisses before the game ends.
#pragma once

#include <string>

struct SDL_Window;

namespace tk {

// Shows the message and waits until it is dismissed. False when nothing could show it.
bool ShowDesktopMessage(const std::string& caption, const std::string& text, SDL_Window* owner);

}  // namespace tk
