/*
 * Writes the opening part of the diagnostic log when the run asks for one. WriteStartupLog drives
 * it: OpenStartupLog creates the file and turns logging on, then the section writers add to it in
 * a fixed order. They share ctx.log, and each section writer returns at once while log.on is
 * false. The paths must be settled before the log is opened, and the settings read before their
 * values are written.
 */
#include "app/startup_log.h"

#include "app/directories.h"
#include "core/build_info.h"
#include "platform/date_time.h"
#include "platform/system_info.h"
#include "platform/system_paths.h"

namespace tk {

namespace {

// The name of a game screen kind, or "" for a value no screen has.
const char* GameScreenName(int gameScreen) {
    switch (gameScreen) {
        case kFullScreen:
            return "Fullscreen";
        case kWindowed:
            return "Windowed";
        case kBorderless:
            return "Borderless";
        default:
            // Empty text rather than null, because LogInitialSettings builds a std::string from
            // the result and takes an empty one to mean no line.
            return "";
    }
}

}  // namespace

const char* LanguageModuleVersion() {
    return "2.0";
}
const char* CursorModuleVersion() {
    return "0.1";
}

bool OpenStartupLog(GameContext& ctx, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    // Taken once, so the file's name and the line written into it carry the same time.
    const std::string stamp = FormatDateTime("%yyyy-%mm-%dd--%hh-%ii-%ss", ctx.rt.Now());
    // The comparison is exact and looks at the first argument only: "/log", or "/LOG" in second
    // place, opens nothing.
    if (arguments[0] != "/LOG") return false;
    // The name is joined straight onto saveTo, which must therefore end with its separator. An
    // empty result means no file was made, and logging is not switched on here.
    if (CreateNewLogFile(ctx.log, ctx.paths.saveTo + "Log " + stamp, kProductName).empty()) return false;
    EnableLogging(ctx.log);
    WriteLogLine(ctx.log, stamp);
    return true;
}

void LogSystemDetails(GameContext& ctx) {
    DiagnosticLog& log = ctx.log;
    // Examining the machine costs a little; a run without a log never does it.
    if (!log.on) return;
    LogSection(log, "[SYSTEM DETAILS]");
    LogValue(log, "CPU Name:", CpuBrandName());
    const ProcessorCounts cores = CountProcessors();
    LogValue(log, "Total CPU cores:", std::to_string(cores.total));
    LogValue(log, "Available CPU cores:", std::to_string(cores.available));
    // One reading serves both memory lines, so the total and the free figure belong to the same
    // moment. Both are written as plain byte counts.
    const MemoryStatus memory = ReadMemoryStatus();
    LogValue(log, "Total physical memory:", std::to_string(memory.totalBytes));
    LogValue(log, "Free physical memory:", std::to_string(memory.freeBytes));
    LogValue(log, "Number of desktops:", std::to_string(CountDesktops()));
    LogValue(log, "Operating system:", std::to_string(OperatingSystemCode()));
}

void LogGameDetails(GameContext& ctx) {
    DiagnosticLog& log = ctx.log;
    if (!log.on) return;
    LogSection(log, "[GAME DETAILS]");
    LogValue(log, "Title:", kProductName);
    LogValue(log, "Family:", kProductFamily);
    LogValue(log, "Version:", kProductVersion);
    LogValue(log, "Directory:", SystemPathText(kUserSubPath));
    LogValue(log, "Bit:", std::string("(") + BuildArchitecture() + ")");
}

void LogCodeSubsystems(GameContext& ctx) {
    DiagnosticLog& log = ctx.log;
    if (!log.on) return;
    LogSection(log, "[CODE SUBSYSTEMS]");
    LogValue(log, "Language:", LanguageModuleVersion());
    // This label has always carried a space before its tabs.
    LogValue(log, "Cursor: ", CursorModuleVersion());
    LogValue(log, "Log:", LogModuleVersion());
}

void LogPaths(GameContext& ctx) {
    DiagnosticLog& log = ctx.log;
    if (!log.on) return;
    LogSection(log, "[PATHS]");
    LogValue(log, "GameDir:", SystemPathText(ctx.paths.gameDir));
    LogValue(log, "UserDir:", SystemPathText(ctx.paths.userDir));
    LogValue(log, "SaveTo:", SystemPathText(ctx.paths.saveTo));
}

void LogInitialSettingsStart(GameContext& ctx) {
    if (!ctx.log.on) return;
    LogSection(ctx.log, "[INITIAL SETTINGS]");
}

void LogInitialSettings(GameContext& ctx) {
    DiagnosticLog& log = ctx.log;
    if (!log.on) return;
    const Settings& settings = ctx.current;
    LogValue(log, "Language:", settings.language);
    const std::string screen = GameScreenName(settings.gameScreen);
    if (!screen.empty()) LogValue(log, "GameScreen:", screen);
    LogValue(log, "Music:", settings.music != 0 ? "On" : "Off");
    // Written only when effects are off, so a log without this line means they were on; music gets
    // a line either way.
    if (settings.effects == 0) LogValue(log, "Effects:", "Off");
    LogValue(log, "ScreenMode:", settings.screenMode);
}

void WriteStartupLog(GameContext& ctx, const std::vector<std::string>& arguments) {
    if (OpenStartupLog(ctx, arguments)) {
        LogSystemDetails(ctx);
        LogGameDetails(ctx);
        LogCodeSubsystems(ctx);
        LogPaths(ctx);
        LogInitialSettingsStart(ctx);
    }
    // Outside the branch because it tests log.on itself. After a successful opening its lines fall
    // under the heading written just before, so that heading has to stay last in the branch.
    LogInitialSettings(ctx);
}

}  // namespace tk
