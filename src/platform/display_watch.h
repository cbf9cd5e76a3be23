// The window's connection to its display, watched for its loss: an X server that goes away
// would otherwise end the process inside Xlib before the game could save anything.
#pragma once

#include <functional>

struct SDL_Window;

namespace tk {

// On X: should a connection to the window's display be lost, `save` runs (when set), a line on
// standard error says so, and the process ends with exit code 1. Elsewhere nothing. `save` must
// stay until StopWatchingDisplay.
void WatchDisplayConnection(SDL_Window* window, const std::function<void()>* save);
// Nothing is saved any more should the connection be lost; the process still ends.
void StopWatchingDisplay();

}  // namespace tk
