#include "app/shutdown.h"

namespace tk {

namespace {

// A language without these texts still gets a message a player can act on.
std::string TextOr(const GameContext& ctx, const std::string& key, const std::string& fallback) {
    const std::string text = Text(ctx, key);
    return text.empty() ? fallback : text;
}

const char* SubsystemName(Subsystem subsystem) {
    static const char* const kNames[] = {"Sprite", "Keyboard", "Mouse", "Sound"};
    return kNames[static_cast<int>(subsystem)];
}

std::string Caption(const GameContext& ctx) {
    return "Tinselkin::" + TextOr(ctx, "tErrorERROR", "Error");
}

}  // namespace

std::string SubsystemLabel(Subsystem subsystem) {
    return std::string("Init") + SubsystemName(subsystem) + ":";
}

void ReleaseRuntime(GameContext& ctx) {
    ctx.rt.Release();
    CloseLogFile(ctx.log);
}

void FatalSubsystemError(GameContext& ctx, Subsystem subsystem) {
    LogOutcome(ctx.log, SubsystemLabel(subsystem), false);
    ctx.rt.ShowMessageBox(
        Caption(ctx),
        TextOr(ctx, "tErrorSUBSYSTEM", "A part of this computer the game needs could not be started.") +
            "  : " + SubsystemName(subsystem));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

void FatalScreenError(GameContext& ctx) {
    ctx.rt.ShowMessageBox(Caption(ctx), TextOr(ctx, "tErrorSCREEN", "The game screen could not be opened."));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

void FatalAssetError(GameContext& ctx, const std::string& entry) {
    LogOutcome(ctx.log, "Load asset (" + entry + "):", false);
    ctx.rt.CloseScreen();
    if (ctx.current.gameScreen != kFullScreen) ctx.rt.CloseWindow();
    ctx.rt.ShowMessageBox(
        Caption(ctx),
        TextOr(ctx, "tErrorASSET", "Some of the game's pictures or music are missing or damaged."));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

}  // namespace tk
