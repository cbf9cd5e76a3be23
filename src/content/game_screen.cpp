#include "content/game_screen.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/build_info.h"

namespace tk {

std::string WindowTitle() {
    return std::string(kProductName) + " " + kProductVersion + " - " + kStudioName + " (" +
           kStudioWebAddress + ")";
}

namespace {

int ReadNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        if (value > INT_MAX) value = INT_MAX;  // a silly number stays a big one, never wraps
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

void ParseScreenMode(const std::string& mode, int& width, int& height) {
    const std::size_t first = mode.find('x');
    width = ReadNumber(mode.substr(0, first));
    if (first == std::string::npos) {
        height = 0;
        return;
    }
    const std::size_t second = mode.find('x', first + 1);
    height = ReadNumber(mode.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                             : second - first - 1));
}

int ScreenModeIndex(const std::vector<std::string>& modes, const std::string& mode) {
    const auto it = std::find(modes.begin(), modes.end(), mode);
    return it == modes.end() ? 0 : static_cast<int>(it - modes.begin());
}

void SettleScreenSize(GameContext& ctx) {
    const Size desktop = ctx.rt.DesktopSize();
    ctx.screenWidth = desktop.width;
    ctx.screenHeight = desktop.height;
    if (ctx.current.gameScreen == kWindowed)
        ParseScreenMode(ctx.current.screenMode, ctx.screenWidth, ctx.screenHeight);
}

bool OpenGameScreen(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int w = ctx.screenWidth, h = ctx.screenHeight;
    std::string label;
    bool open = false;
    switch (ctx.current.gameScreen) {
        case kWindowed:
        case kBorderless: {
            const bool borderless = ctx.current.gameScreen == kBorderless;
            label = borderless ? "Opening screen (Borderless):" : "Opening screen (Windowed):";
            if (rt.OpenWindow(w, h, WindowTitle(), borderless)) open = rt.OpenWindowScreen();
            break;
        }
        case kFullScreen:
            label = "Opening screen (Fullscreen):";
            open = rt.OpenFullScreen(w, h, WindowTitle());
            break;
        default: return false;
    }
    LogOutcome(ctx.log, label, open);
    if (!open) return false;
    LogValue(ctx.log, "Screenwidth:", std::to_string(w));
    LogValue(ctx.log, "Screenheight:", std::to_string(h));
    return true;
}

}  // namespace tk
