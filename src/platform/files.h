// Small questions and errands for the file system and the environment, so the rest of the game
// stays free of operating-system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

constexpr std::int64_t kNoSuchFile = -1;
constexpr std::int64_t kIsDirectory = -2;

// The size of the file at path in bytes; kNoSuchFile when nothing is there, kIsDirectory for a directory.
std::int64_t FileSize(const std::string& path);

// The folder and the name with one "/" between them; the name alone for no folder.
inline std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Creates one directory (its parent must exist). False when it could not be made.
bool MakeDirectory(const std::string& path);

// The value of an environment variable; "" when it is not set.
std::string EnvironmentValue(const std::string& name);

// Opens an existing regular file for reading ("rb"), and tells its size at opening when asked. A
// pipe, device or directory standing where the file should be is refused at once instead of being
// waited on; reads from the stream block as usual. nullptr on failure.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t* size = nullptr);

// Opens a file for writing its bytes as they are ("wb"): emptied or made, or, when mustBeNew, made
// here or not at all (errno EEXIST when something is there). nullptr on failure, errno says why.
std::FILE* OpenFileForWriting(const std::string& path, bool mustBeNew = false);

// Gives the file at `from` the name `to`, in place of any file of that name. False when it could
// not, and both are then as they were.
bool RenameFile(const std::string& from, const std::string& to);

// Whether the two paths name one and the same existing file.
bool IsSameFile(const std::string& a, const std::string& b);

// Whether something other than a regular file or a folder stands at the path (a pipe, a device).
bool IsStreamPath(const std::string& path);

// What ReadWholeFile accepts at the path. The game reads only regular files, so a pipe or a device
// standing where its file should be is refused at once instead of being waited on; the tools also
// take a pipe or a device (a shell's "<(...)", /dev/stdin) and read it to its end.
enum class WholeFileSource { kRegularFile, kRegularFileOrStream };

// Reads a whole file into bytes. False when it cannot be opened or read, is not what `source`
// accepts (a directory never is), or is larger than maxBytes; bytes is then left empty and errno
// says why.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   WholeFileSource source = WholeFileSource::kRegularFile);

// A file replaced as ReplaceFileContents (below) does, written piece by piece for contents too large
// to hold at once: Begin, Write as often as needed, then Commit. Abandoned, or destroyed before Commit, it
// leaves the old file as it was. After a false result errno says why.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Begin(const std::string& path);
    bool Write(std::string_view bytes);
    // The bytes reach the disk and take the file's name; false (and nothing replaced) when any
    // step since Begin failed.
    bool Commit();
    void Abandon();

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string target_;     // the file replaced: path with its links followed
    std::string temporary_;  // target_ + ".tmp-" + our process id
};

// Replaces the file at path with bytes: they go to a fresh file in the same directory, reach the
// disk, and only then take the old file's name. On any failure the old file is left as it was, the
// fresh one is removed, and the result is false. A symbolic link is followed to the file it finally
// names, which is replaced in its own folder while the link stays; the replacement keeps the old
// file's permission bits. A read-only file (IsReadOnlyFile) or anything but a regular file there
// is left alone, and the result is false.
inline bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    FileReplacement replacement;
    return replacement.Begin(path) && replacement.Write(bytes) && replacement.Commit();
}

// Removes the file at path (a link itself, not what it names); true when nothing is there
// afterwards.
bool RemoveFile(const std::string& path);

// The file a path finally names: symbolic links followed one after another, a relative link read
// from its own folder. The path itself when it is no link (or nothing is there); a link's target may
// be missing. "" when the chain goes round or is too long.
std::string FollowLinks(const std::string& path);

// True when a file stands at path (links followed) and its permission bits do not let this process
// write it. The bits are read here rather than left to the kernel, which lets a super-user write
// anything: a file made read-only stays so whoever runs the game.
bool IsReadOnlyFile(const std::string& path);

// Removes the temporary files a replacement of path left behind when its process was killed:
// "<file>.tmp-<process id>" beside the file path finally names, whose process no longer runs and
// which nobody has touched for a minute. Everything else in the folder is left alone.
void RemoveStaleReplacements(const std::string& path);

// Removes the regular files in `folder` whose names start with `prefix` and end with `suffix` and
// which nobody has touched for a minute: the half-written files of a save that was killed, whose
// names carry no process id (a screenshot's "<name>.png.part").
void RemoveStaleFiles(const std::string& folder, std::string_view prefix, std::string_view suffix);

// What a folder holds, by name (sorted by their bytes), the links followed: its regular files and
// its folders, each marked; "." and ".." and anything else left out. Empty when it cannot be read.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    std::int64_t size = 0;      // a file's bytes
    std::int64_t modified = 0;  // a file's last change, in seconds since 1970
};
std::vector<FolderEntry> ListFolder(const std::string& folder);

}  // namespace tk
