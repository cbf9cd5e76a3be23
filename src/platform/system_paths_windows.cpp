// The game's folder, the player's application-data folder and locale, as Windows tells them.
#include <windows.h>
// After windows.h, which they build on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "platform/system_info.h"
#include "platform/system_paths.h"
#include "platform/windows_text.h"

namespace tk {

namespace {

// Systems up to Windows XP and Server 2003 have no locale names to ask for.
constexpr int kLastSystemWithoutLocaleNames = 65;

// The path of a shell folder, or "" when there is none. hadIdentifier is set once the shell knows
// the folder, even if no path follows, and is otherwise left alone, so the caller must start it at
// false.
std::string ShellFolder(int csidl, bool* hadIdentifier = nullptr) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &list) != S_OK || list == nullptr) return "";
    if (hadIdentifier != nullptr) *hadIdentifier = true;
    wchar_t path[MAX_PATH] = {};
    const bool named = SHGetPathFromIDListW(list, path) != FALSE;
    // Freed before the result is tested, so both ways out release the list.
    CoTaskMemFree(list);
    if (!named) return "";
    // The trimming below stops at three characters so that a drive root such as "C:/" keeps its
    // slash.
    std::string folder = GamePath(path);
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string ExecutableDirectory() {
    // Long paths included: the buffer grows until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        // A name that does not fit is cut and reported with the full buffer size, so only a
        // smaller length proves it complete.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Doubling from 260 reaches 33280, and if even that is too small the search ends.
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
    const std::string game = GamePath(path);
    const std::size_t slash = game.find_last_of('/');
    return slash == std::string::npos ? "" : game.substr(0, slash + 1);
}

std::string ApplicationDataFolder() {
    bool hadIdentifier = false;
    const std::string data = ShellFolder(CSIDL_APPDATA, &hadIdentifier);
    if (!data.empty() || !hadIdentifier) return data;
    return ShellFolder(CSIDL_PROFILE);
}

std::string UserLocaleName() {
    // Unrecognised systems have code 200 and so go on to ask for the name.
    if (OperatingSystemCode() <= kLastSystemWithoutLocaleNames) return "en-GB";
    wchar_t name[256] = {};
    const int length = GetUserDefaultLocaleName(name, 256);
    if (length <= 0) return "";
    // The returned length counts the terminating NUL: "de-DE" reports 6, and wcsnlen brings it
    // back to 5.
    return Utf8FromWide(std::wstring_view(name, wcsnlen(name, static_cast<std::size_t>(length))));
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    // The list and its strings are one block, released by one call after the texts have been
    // converted.
    LocalFree(wide);
    return arguments;
}

std::string SystemPathText(const std::string& path) {
    std::string text = path;
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

void UseBinaryStandardOutput() {
    // Output already buffered must leave under the old mode before the switch.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace tk
