// Apart from the rest of the SDL runtime: Xlib's headers define macros (None, Status, ...)
// that clash with the game's names.
#include "platform/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace tk {

namespace {

// What to save, at file scope: Xlib's handler for a lost connection is one for the whole process
// and takes no data of ours. SDL keeps more than one connection to the display, and whichever
// notices first calls it.
const std::function<void()>* saveOnLoss = nullptr;

// In place of Xlib's own, which says "X connection to :0 broken" and calls exit(1), losing the
// settings: the game's saving runs first; then the process ends at once, for nothing can reach
// the display any more.
int DisplayLost(Display* display) {
    std::fprintf(stderr, "Tinselkin: the connection to the display %s was lost; the game ends.\n",
                 display != nullptr ? DisplayString(display) : "");
    if (saveOnLoss != nullptr && *saveOnLoss) (*saveOnLoss)();
    std::_Exit(1);
}

}  // namespace

void WatchDisplayConnection(SDL_Window* window, const std::function<void()>* save) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    saveOnLoss = save;
    XSetIOErrorHandler(DisplayLost);
}

void StopWatchingDisplay() {
    saveOnLoss = nullptr;
}

}  // namespace tk
