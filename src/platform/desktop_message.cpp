#include "platform/desktop_message.h"

#include <SDL.h>

#include <cstdio>

#include "platform/message_window.h"

namespace tk {

bool ShowDesktopMessage(const std::string& caption, const std::string& text, SDL_Window* owner) {
    if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), owner) == 0) return true;
    // SDL's X box needs X core fonts or zenity, which a fresh desktop may lack: then our own window.
    std::fprintf(stderr, "Tinselkin: the desktop cannot show a message box (%s); trying the game's own.\n",
                 SDL_GetError());
    return ShowMessageWindow(caption, text);
}

}  // namespace tk
