// The part of the diagnostic log that start-up writes before the languages are listed: the
// header and time stamp, the machine, the build, the game's own modules, the paths and the
// settings the run starts with. Each section is written only while logging is on, and the
// machine is only examined then.
#pragma once

#include <string>
#include <vector>

#include "core/game_context.h"

namespace tk {

// The family of games this one belongs to.
constexpr const char* kProductFamily = "Opalstar";

// Versions of the game's own modules, as the log reports them.
const char* LanguageModuleVersion();
const char* CursorModuleVersion();

// With at least one argument the start-up time stamp is made; when the first argument is
// exactly "/LOG" the log file "Log <stamp>.log" is created in SaveTo with the header (another
// run's log of the same second is kept: this one becomes "Log <stamp> (2).log", and so on),
// logging is switched on and the stamp written. False when no log was opened (no switch, or the file
// could not be created): the game then runs without one.
bool OpenStartupLog(GameContext& ctx, const std::vector<std::string>& arguments);

// "[SYSTEM DETAILS]": processor, cores, memory, desktops, operating system.
void LogSystemDetails(GameContext& ctx);
// "[GAME DETAILS]": title, family, version, user folder, architecture.
void LogGameDetails(GameContext& ctx);
// "[CODE SUBSYSTEMS]": the versions of the language, cursor and log modules.
void LogCodeSubsystems(GameContext& ctx);
// "[PATHS]": GameDir, UserDir and SaveTo.
void LogPaths(GameContext& ctx);
// The "[INITIAL SETTINGS]" heading, written together with the sections above.
void LogInitialSettingsStart(GameContext& ctx);
// The four settings as the preferences left them; "GameScreen:" only for a known kind.
void LogInitialSettings(GameContext& ctx);

// All of the above in start-up order: what happens between reading the preferences and
// listing the languages.
void WriteStartupLog(GameContext& ctx, const std::vector<std::string>& arguments);

}  // namespace tk
