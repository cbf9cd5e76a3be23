// The preferences file "Tinselkin.prefs": the four settings kept between runs, as a small
// key = value text. Read once at start-up, written once at an orderly quit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/game_context.h"
#include "core/settings.h"

namespace tk {

constexpr const char* kPreferencesFileName = "Tinselkin.prefs";
// Anything larger is not a preferences file of ours; it is refused as unreadable.
constexpr std::size_t kMaxPreferencesBytes = 1024 * 1024;

// Reads directory + "Tinselkin.prefs" (the directory ends with "/", or is "" for the current
// one). False when the file cannot be read, leaving the settings untouched; otherwise the result
// is true and each of the four settings takes the file's value, or when the file lacks the key:
// Language "", Music 1 and ScreenMode "1280x720", while GameScreen keeps the value passed in
// (start-up passes its default, 2). A number is read from its leading digits, as "abc" reads 0.
bool ReadSettingsFile(const std::string& directory, Settings& settings);

// Writes the four settings to directory + "Tinselkin.prefs", replacing any file there. The old
// file stays whole unless the new one was completely written. A link is written through to the
// file it names, the link kept; the file keeps its permission bits, and a read-only one is not
// touched. False when nothing was written.
bool WriteSettingsFile(const std::string& directory, const Settings& settings);

// The reading itself, on the file's bytes: what ReadSettingsFile does once the file is in memory.
void ParseSettings(std::string_view fileBytes, Settings& settings);

// The exact bytes WriteSettingsFile writes.
std::string FormatSettings(const Settings& settings);

// The log's lines when the quit could not save: the file is read-only, or writing it failed.
constexpr const char* kPreferencesReadOnlyLabel = "Saving preferences (read-only):";
constexpr const char* kPreferencesNotSavedLabel = "Saving preferences:";

// The quit's errand: clears away temporary files killed runs left beside the preferences, then
// writes the settings in force to SaveTo. A read-only file is left as it is. A failure is only
// logged ("FAILED" under one of the labels above); the result says whether the file was written.
bool SavePreferences(GameContext& ctx);

}  // namespace tk
