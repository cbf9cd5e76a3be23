// The directories the game works with, the player's locale, and the start-up step that settles
// them and reads the preferences.
#pragma once

#include <string>

#include "core/game_context.h"

namespace tk {

// Where the player's own files live, below the application-data folder.
constexpr const char* kUserSubPath = "Quillmoth game studio/Tinselkin";

// Where an installation puts the data files, relative to the folder of the executable (set by the build).
#ifndef TK_INSTALLED_DATA_DIR
#define TK_INSTALLED_DATA_DIR "../share/tinselkin/"
#endif
constexpr const char* kInstalledDataDir = TK_INSTALLED_DATA_DIR;

// The folder the game reads its data files from, ending with "/": executableDir itself when the
// data archive stands there (a build folder or a copied game folder), else executableDir joined
// with installedData (".." steps resolved) when the archive stands there, else executableDir, so
// that a missing archive is reported where it was looked for first.
std::string GameDataDirectory(const std::string& executableDir, const std::string& installedData);

// The application-data folder (ApplicationDataFolder), "/", subPath and "/".
// "" when neither variable names a usable (absolute) folder.
std::string UserDirectoryPath(const std::string& subPath);

// Creates every missing directory along path. True when every creation tried succeeded, including
// when nothing had to be made.
bool CreateDirectoryPath(const std::string& path);

enum LocaleNameKind {
    kLocaleFull = 0,      // "de_DE"
    kLocaleLanguage = 1,  // "de"
    kLocaleRegion = 2,    // "DE"
};

// The player's locale as the system names it (UserLocaleName: LC_ALL, LC_MESSAGES or LANG, the
// first one set; on Windows the user's default locale), in the form the kind asks for. "" for the
// "C" and "POSIX" locales, when none is set, and for any other kind.
std::string SystemLocaleName(int kind);

// Start-up's directory step, with GameDir already settled: UserDir and SaveTo, and the preferences
// read from GameDir or else from UserDir (made when missing), where a first run also picks the language.
void SettleDirectoriesAndPreferences(GameContext& ctx);

}  // namespace tk
