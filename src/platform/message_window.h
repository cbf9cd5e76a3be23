// The game's own message window: a fatal message in the menus' face and colours, with an OK
// button, for desktops that cannot show a message box of their own (an X display without core
// fonts and without zenity, as on a freshly installed machine).
#pragma once

#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/text_render.h"

namespace tk {

// Where everything sits in the window's client area, worked out once for painting and clicking.
struct MessageLayout {
    int width = 0;
    int height = 0;
    std::vector<std::string> lines;  // the text wrapped to the text column
    int textLeft = 0;
    int textWidth = 0;
    int textTop = 0;
    int lineHeight = 0;
    int buttonX = 0, buttonY = 0, buttonWidth = 0, buttonHeight = 0;
};

enum class ButtonLook { Normal, Hover, Pressed };

// The message's face: the menus' heavy sans, at its size for the given dpi.
bool LoadMessageFont(Font& font, int dpi);
MessageLayout LayOutMessage(const Font& font, const std::string& text);
bool InsideButton(const MessageLayout& layout, int x, int y);
// The window's whole picture, the button drawn as it looks now.
Image DrawMessage(const MessageLayout& layout, const Font& font, ButtonLook look);

// Shows the message in a window of its own, titled with the caption, and waits until the player
// dismisses it (Return, Enter, Escape, OK, or the window's close button). Starts the video
// subsystem for it when needed, and stops what it started. False when no window could be shown.
bool ShowMessageWindow(const std::string& caption, const std::string& text);

}  // namespace tk
