/*
 * Works out which folder the game's data is read from and where the player's files are kept, then
 * loads the preferences. GameDataDirectory only probes for the archive;
 * SettleDirectoriesAndPreferences needs paths.gameDir filled in first and drives the user folder
 * and locale helpers. Folder strings carry a trailing "/", since file names are appended to them
 * directly.
 */
#include "app/directories.h"

#include <cstddef>
#include <vector>

#include "app/preferences.h"
#include "content/asset_loading.h"
#include "content/language_pack.h"
#include "platform/files.h"
#include "platform/system_paths.h"

namespace tk {

namespace {

// The index-th "-"-separated field of text; "" when there are fewer fields.
std::string Field(const std::string& text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find('-', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    // For "de-DE" and index 1, start is 3 and no further "-" is found; npos minus start is still
    // longer than the text, and substr cuts it to "DE".
    return text.substr(start, text.find('-', start) - start);
}

// folder + relative, each ".." taking the last name off and each "." dropped. folder ends with "/".
std::string JoinResolved(const std::string& folder, const std::string& relative) {
    // "/usr/bin/" with "../share/tinselkin/" becomes "/usr/", then "/usr/share/", then
    // "/usr/share/tinselkin/".
    std::string joined = folder;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string name = relative.substr(start, slash - start);
        start = slash + 1;
        if (name.empty() || name == ".") continue;
        // ".." at the root stays at the root, as the system reads it.
        if (name == ".." && joined.size() > 1) {
            // The trailing "/" goes first, or find_last_of would stop at it and nothing would be
            // erased.
            joined.pop_back();
            joined.erase(joined.find_last_of('/') + 1);
        } else if (name != "..") {
            joined += name + "/";
        }
    }
    return joined;
}

}  // namespace

std::string GameDataDirectory(const std::string& executableDir, const std::string& installedData) {
    if (executableDir.empty() || FileSize(executableDir + kDataArchive) >= 0) return executableDir;
    const std::string installed = JoinResolved(executableDir, installedData);
    if (FileSize(installed + kDataArchive) >= 0) return installed;
    return executableDir;
}

std::string UserDirectoryPath(const std::string& subPath) {
    const std::string base = ApplicationDataFolder();
    if (base.empty()) return "";
    return JoinPath(base, subPath) + "/";
}

bool CreateDirectoryPath(const std::string& path) {
    std::string full = path;
    if (full.empty() || full.back() != '/') full += '/';
    if (FileSize(full.substr(0, full.size() - 1)) != kNoSuchFile || FileSize(full) != kNoSuchFile)
        return true;
    // A failure is remembered but does not stop the walk, so the deeper levels are still tried.
    bool result = true;
    std::string prefix;
    std::size_t start = 0;
    while (start < full.size()) {
        // full ends with "/", so a slash is found on every round; "/a/b" gives the prefixes "",
        // "/a" and "/a/b", parents before children.
        const std::size_t slash = full.find('/', start);
        prefix += full.substr(start, slash - start);
        start = slash + 1;
        // The empty field before the root's "/" is the root itself, which always exists.
        if (!prefix.empty() && FileSize(prefix) == kNoSuchFile && !MakeDirectory(prefix)) result = false;
        prefix += '/';
    }
    return result;
}

std::string SystemLocaleName(int kind) {
    const std::string locale = UserLocaleName();
    switch (kind) {
        case kLocaleFull: {
            std::string full = locale;
            for (char& c : full) {
                if (c == '-') c = '_';
            }
            return full;
        }
        case kLocaleLanguage:
            return Field(locale, 0);
        case kLocaleRegion:
            return Field(locale, 1);
        default:
            return "";
    }
}

void SettleDirectoriesAndPreferences(GameContext& ctx) {
    Paths& paths = ctx.paths;
    paths.userDir = UserDirectoryPath(kUserSubPath);
    // Set before the read below, whose early return leaves the game folder as the place to save.
    paths.saveTo = paths.gameDir;
    // A preferences file beside the game belongs to that installation and wins outright.
    if (ReadSettingsFile(paths.gameDir, ctx.current)) return;
    if (FileSize(paths.userDir) == kNoSuchFile) CreateDirectoryPath(paths.userDir);
    ReadSettingsFile(paths.userDir, ctx.current);
    paths.saveTo = paths.userDir;
    // A language read from the preferences stays; the locale fills only an empty one, and the
    // fallback covers a locale that is empty too, such as "C".
    if (ctx.current.language.empty()) ctx.current.language = SystemLocaleName(kLocaleFull);
    if (ctx.current.language.empty()) ctx.current.language = kFallbackLanguage;
}

}  // namespace tk
