#include "content/game_screen.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "core/build_info.h"
#include "platform/text_codec.h"

namespace tk {

std::string WindowTitle() {
    return std::string(kProductName) + " " + kProductVersion + " - " + kStudioName + " (" +
           kStudioWebAddress + ")";
}

namespace {

// The names the log gives the game screens, by GameScreen.
const char* const kScreenLogNames[] = {"Fullscreen", "Windowed", "Borderless"};

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The largest of the display's modes, or the desktop when it lists none.
Size LargestDisplayMode(Runtime& rt) {
    Size largest = rt.DesktopSize();
    const auto area = [](const Size& s) { return static_cast<long long>(s.width) * s.height; };
    for (const Size& mode : rt.DisplayModes())
        if (area(mode) > area(largest)) largest = mode;
    return largest;
}

void FallBackToBorderless(GameContext& ctx, const std::string& reason) {
    LogValue(ctx.log, "Screen fallback (Borderless):", reason);
    ctx.current.gameScreen = kBorderless;
}

// Blanks before the number are allowed. A silly negative number stops at -INT_MAX.
int ReadNumber(std::string_view text) {
    return std::max(LeadingInt32(TrimBlanksLeft(text)), -INT_MAX);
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
    height = ReadNumber(
        mode.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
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
    MendScreenSettings(ctx);
    OfferTheWindowSize(ctx);
    SettleScreenSize(ctx);
}

void OfferTheWindowSize(GameContext& ctx) {
    // The settings show the window size that OK applies: one the display does not list (a
    // desktop that changed, a size written by hand) is offered among the others.
    std::vector<std::string>& modes = ctx.screenModes;
    int w = 0, h = 0;
    ParseScreenMode(ctx.current.screenMode, w, h);
    if (w <= 0 || h <= 0 || std::find(modes.begin(), modes.end(), ctx.current.screenMode) != modes.end())
        return;
    modes.push_back(ctx.current.screenMode);
    std::sort(modes.begin(), modes.end());
}

bool MendScreenSettings(GameContext& ctx) {
    Settings& current = ctx.current;
    const std::string asRead = current.screenMode;
    int w = 0, h = 0;
    ParseScreenMode(asRead, w, h);
    const bool sizeRead = w > 0 && h > 0;
    bool mended = false;
    if (current.gameScreen < kFullScreen || current.gameScreen > kBorderless) {
        FallBackToBorderless(ctx, "GameScreen = " + std::to_string(current.gameScreen));
        mended = true;
    } else if (current.gameScreen == kWindowed && !sizeRead) {
        FallBackToBorderless(ctx, "ScreenMode = " + asRead);
        mended = true;
    }
    if (!sizeRead) {
        // Kept as it was, it would trap the player again on choosing a window in the settings.
        current.screenMode = Settings{}.screenMode;
        if (!mended) LogValue(ctx.log, "Window size replaced:", asRead + " -> " + current.screenMode);
        ParseScreenMode(current.screenMode, w, h);
        mended = true;
    }
    // Every screen-sized picture is made at the window's size: a giant one would take gigabytes.
    // Only a window uses the size; away from one, the size kept is the player's, not this display's.
    const Size largest = LargestDisplayMode(ctx.rt);
    if (current.gameScreen == kWindowed && largest.width > 0 && largest.height > 0 &&
        (w > largest.width || h > largest.height)) {
        const std::string fitted = SizeText(largest.width, largest.height);
        LogValue(ctx.log, "Window size clamped:", current.screenMode + " -> " + fitted);
        current.screenMode = fitted;
        mended = true;
    }
    return mended;
}

bool OpenDefaultScreenInstead(GameContext& ctx) {
    const int failed = ctx.current.gameScreen;
    if (failed < kFullScreen || failed >= kBorderless) return false;
    // Whatever part of the failed screen did open goes first.
    ctx.rt.CloseScreen();
    ctx.rt.CloseWindow();
    FallBackToBorderless(ctx, std::string(kScreenLogNames[failed]) + " screen did not open");
    SettleScreenSize(ctx);
    return OpenGameScreen(ctx);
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
        default:
            return false;
    }
    LogOutcome(ctx.log, label, open);
    if (!open) return false;
    LogValue(ctx.log, "Screenwidth:", std::to_string(w));
    LogValue(ctx.log, "Screenheight:", std::to_string(h));
    return true;
}

Reopen TryReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode) {
    Settings& current = ctx.current;
    const bool needed =
        gameScreen != current.gameScreen ||
        (gameScreen == kWindowed && current.gameScreen == kWindowed && screenMode != current.screenMode);
    if (!needed) return Reopen::NotNeeded;
    ctx.rt.CloseScreen();
    if (current.gameScreen == kWindowed || current.gameScreen == kBorderless) ctx.rt.CloseWindow();
    current.gameScreen = gameScreen;
    current.screenMode = screenMode;
    MendScreenSettings(ctx);
    SettleScreenSize(ctx);
    return OpenGameScreen(ctx) || OpenDefaultScreenInstead(ctx) ? Reopen::Reopened : Reopen::Failed;
}

}  // namespace tk
