/*
 * Finds the program's folder, the player's data folder and the locale through /proc/self/exe and
 * environment variables. Folders from the environment are accepted and trimmed in one helper, so
 * the code that joins paths can count on an absolute base. A question without an answer gives an
 * empty string. Arguments and paths pass through unchanged here.
 */
#include "platform/system_paths.h"

#include <unistd.h>

#include <climits>
#include <cstddef>

#include "platform/files.h"

namespace tk {

namespace {

// An environment variable that names a folder we can build on: set and absolute. Trailing slashes
// go (the root keeps its one), so that joining never doubles one.
std::string FolderFromEnvironment(const char* name) {
    std::string folder = EnvironmentValue(name);
    if (folder.empty() || folder.front() != '/') return "";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the returned length alone marks the end of the name.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string ApplicationDataFolder() {
    const std::string data = FolderFromEnvironment("XDG_DATA_HOME");
    if (!data.empty()) return data;
    const std::string home = FolderFromEnvironment("HOME");
    if (home.empty()) return "";
    return JoinPath(home, ".local/share");
}

std::string UserLocaleName() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = EnvironmentValue(variable);
        if (!name.empty()) break;
    }
    // Cutting first lets "C.UTF-8" be recognised as "C" below. "sr_RS.UTF-8@latin" is cut at the
    // dot to "sr_RS" and ends as "sr-RS".
    const std::size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos) name.erase(cut);
    if (name == "C" || name == "POSIX") return "";
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string SystemPathText(const std::string& path) {
    return path;
}

void UseBinaryStandardOutput() {}

}  // namespace tk
