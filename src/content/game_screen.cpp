#include "content/game_screen.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/build_info.h"
#include "app/shutdown.h"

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

std::vector<std::string> ScreenModeList(const std::vector<Size>& modes) {
    std::vector<std::string> list;
    for (const Size& mode : modes) {
        if (mode.width < 1024) continue;
        const std::string text = std::to_string(mode.width) + "x" + std::to_string(mode.height);
        if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    }
    std::sort(list.begin(), list.end());
    return list;
}

int ScreenModeIndex(const std::vector<std::string>& modes, const std::string& mode) {
    const auto it = std::find(modes.begin(), modes.end(), mode);
    return it == modes.end() ? 0 : static_cast<int>(it - modes.begin());
}

void SettleStartupScreen(GameContext& ctx) {
    ctx.screenModes = ScreenModeList(ctx.rt.DisplayModes());
    const Size desktop = ctx.rt.DesktopSize();
    LogValue(ctx.log, "ScreenWidth:", std::to_string(desktop.width));
    LogValue(ctx.log, "ScreenHeight:", std::to_string(desktop.height));
    SettleScreenSize(ctx);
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
            if (rt.OpenWindow(w, h, WindowTitle(), borderless)) {
                open = rt.OpenWindowScreen();
                // A missing or broken cursor file leaves the window the default cursor.
                rt.LoadWindowCursor(ctx.paths.gameDir + "TinselkinCursor.tkn");
            }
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

Reopen ReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode) {
    Settings& current = ctx.current;
    const bool needed = gameScreen != current.gameScreen ||
                        (gameScreen == kWindowed && current.gameScreen == kWindowed && screenMode != current.screenMode);
    if (!needed) return Reopen::NotNeeded;
    ctx.rt.CloseScreen();
    if (current.gameScreen == kWindowed || current.gameScreen == kBorderless) ctx.rt.CloseWindow();
    current.gameScreen = gameScreen;
    current.screenMode = screenMode;
    SettleScreenSize(ctx);
    if (!OpenGameScreen(ctx)) {
        FatalScreenError(ctx);
        return Reopen::Failed;
    }
    return Reopen::Reopened;
}

}  // namespace tk
