// The fatal stops' message as Windows shows one: MessageBoxW with OK alone and no icon.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/desktop_message.h"
#include "platform/windows_text.h"

namespace tk {

bool ShowDesktopMessage(const std::string& caption, const std::string& text, SDL_Window* owner) {
    HWND window = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (owner != nullptr && SDL_GetWindowWMInfo(owner, &info) && info.subsystem == SDL_SYSWM_WINDOWS)
        window = info.info.win.window;
    return MessageBoxW(window, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK) != 0;
}

}  // namespace tk
