/*
 * Ends a run by releasing the runtime and closing the log. Each fatal stop shows its message while
 * the runtime still exists, then sets fatalStop and releases everything. The caller gets control
 * back and must itself return.
 */
#include "app/shutdown.h"

#include "content/built_in_texts.h"

namespace tk {

namespace {

const char* SubsystemName(Subsystem subsystem) {
    // Indexed by the enum's value, so the order must match Subsystem.
    static const char* const kNames[] = {"Sprite", "Keyboard", "Mouse", "Sound"};
    return kNames[static_cast<int>(subsystem)];
}

std::string Caption(const GameContext& ctx) {
    return "Tinselkin::" + TextOrBuiltIn(ctx, "tErrorERROR");
}

}  // namespace

std::string SubsystemLabel(Subsystem subsystem) {
    return std::string("Init") + SubsystemName(subsystem) + ":";
}

void ReleaseRuntime(GameContext& ctx) {
    ctx.rt.Release();
    // Closed last, so an outcome has to be logged before this call.
    CloseLogFile(ctx.log);
}

void FatalSubsystemError(GameContext& ctx, Subsystem subsystem) {
    LogOutcome(ctx.log, SubsystemLabel(subsystem), false);
    ctx.rt.ShowMessageBox(Caption(ctx),
                          TextOrBuiltIn(ctx, "tErrorSUBSYSTEM") + "  : " + SubsystemName(subsystem));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

void FatalScreenError(GameContext& ctx) {
    ctx.rt.ShowMessageBox(Caption(ctx), TextOrBuiltIn(ctx, "tErrorSCREEN"));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

void FatalAssetError(GameContext& ctx, const std::string& entry) {
    LogOutcome(ctx.log, "Load asset (" + entry + "):", false);
    // LoadMusic can lead here before a screen has opened, so closing must cope with nothing open.
    ctx.rt.CloseScreen();
    if (ctx.current.gameScreen != kFullScreen) ctx.rt.CloseWindow();
    ctx.rt.ShowMessageBox(Caption(ctx), TextOrBuiltIn(ctx, "tErrorASSET"));
    ctx.loop.fatalStop = true;
    ReleaseRuntime(ctx);
}

}  // namespace tk
