#include "app/shutdown.h"

namespace tk {

namespace {

// A language without these texts still gets a message a player can act on.
std::string TextOr(const GameContext& ctx, const std::string& key, const std::string& fallback) {
    const std::string text = Text(ctx, key);
    return text.empty() ? fallback : text;
}

std::string Caption(const GameContext& ctx) {
    return "Tinselkin::" + TextOr(ctx, "tErrorERROR", "Error");
}

}  // namespace

void ReleaseRuntime(GameContext& ctx) {
    ctx.rt.Release();
    CloseLogFile(ctx.log);
}

void FatalSubsystemError(GameContext& ctx, Subsystem subsystem) {
    static const char* const kNames[] = {"Sprite", "Keyboard", "Mouse", "Sound"};
    static const char* const kLabels[] = {"InitSprite:", "InitKeyboard:", "InitMouse:", "InitSound:"};
    const int index = static_cast<int>(subsystem);
    LogOutcome(ctx.log, kLabels[index], false);
    ctx.rt.ShowMessageBox(Caption(ctx),
                          TextOr(ctx, "tErrorSUBSYSTEM", "A part of this computer the game needs could not be started.") +
                              "  : " + kNames[index]);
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
    ctx.rt.ShowMessageBox(Caption(ctx), TextOr(ctx, "tErrorASSET", "Some of the game's pictures or music are missing or damaged."));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

}  // namespace tk
