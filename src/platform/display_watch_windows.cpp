// A Windows window has no connection to a display server that could be lost under it: losing
// the display is an event like any other there, so nothing is watched.
#include "platform/display_watch.h"

namespace tk {

void WatchDisplayConnection(SDL_Window*, const std::function<void()>*) {}

void StopWatchingDisplay() {}

}  // namespace tk
