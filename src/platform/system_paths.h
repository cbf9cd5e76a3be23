// Where the game lives on disk, where the player's own files go, and the player's language.
#pragma once

#include <string>
#include <vector>

namespace tk {

// The directory of the running executable with a trailing "/", symlinks resolved; "" when the
// system cannot tell.
std::string ExecutableDirectory();

// The folder that holds the player's application data, without a trailing "/": on Windows the
// roaming application-data folder the shell names (the profile folder when the shell knows the
// folder but gives no path for it); elsewhere $XDG_DATA_HOME, else $HOME/.local/share, each only
// when absolute. "" when none is known.
std::string ApplicationDataFolder();

// The player's locale as the system names it, parts joined by "-" ("de-DE", "sr-Latn-RS"),
// without encoding or modifier; "" when it names none (the "C" and "POSIX" locales included).
// Elsewhere than Windows it comes from LC_ALL, LC_MESSAGES or LANG, the first one set.
std::string UserLocaleName();

// The program's arguments after its own name, as UTF-8. Windows hands main() its arguments in the
// code page of the system, so there they are read again from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A path of the game's ("/" between names) as the system's own programs write it: on Windows
// with "\" between names, elsewhere as it is.
std::string SystemPathText(const std::string& path);

// Standard output takes bytes as they are (Windows would turn each "\n" into "\r\n").
void UseBinaryStandardOutput();

}  // namespace tk
