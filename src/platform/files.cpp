#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace tk {

namespace {

// write() may take less than asked, and a signal may interrupt it.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Whether the permission bits that apply to this process (owner, group or others) lack the
// write bit.
bool BitsDenyWriting(const struct stat& info) {
    if (info.st_uid == ::geteuid()) return (info.st_mode & S_IWUSR) == 0;
    bool inGroup = info.st_gid == ::getegid();
    if (!inGroup) {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
        const int got = groups.empty() ? 0 : ::getgroups(count, groups.data());
        for (int i = 0; i < got && !inGroup; ++i)
            inGroup = groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
    return (info.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) == 0;
}

constexpr const char* kReplacementMark = ".tmp-";

}  // namespace

std::int64_t FileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return kNoSuchFile;
    if (S_ISDIR(info.st_mode)) return kIsDirectory;
    return static_cast<std::int64_t>(info.st_size);
}

bool MakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0;
}

std::string EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::FILE* OpenRegularFile(const std::string& path, std::uint64_t* size) {
    // Not blocking while opening: a pipe without a writer would otherwise hold us in open(). A
    // terminal standing there must not become ours either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 && flags >= 0 &&
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = ::fdopen(fd, "rb");
    }
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

std::FILE* OpenFileForWriting(const std::string& path, bool mustBeNew) {
    return std::fopen(path.c_str(), mustBeNew ? "wbx" : "wb");
}

bool RenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsStreamPath(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   WholeFileSource source) {
    bytes.clear();
    const bool streams = source == WholeFileSource::kRegularFileOrStream;
    // Not blocking when only a regular file will do, so a pipe standing where the file should be
    // cannot hang us before the check below. A stream is waited on, as its reader asked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (streams ? 0 : O_NONBLOCK));
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    int why = errno;
    if (ok && S_ISDIR(info.st_mode)) {
        ok = false;
        why = EISDIR;
    } else if (ok && !S_ISREG(info.st_mode) && !streams) {
        ok = false;
        why = EINVAL;
    } else if (ok && S_ISREG(info.st_mode) &&
               (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes)) {
        ok = false;
        why = EFBIG;
    }
    if (ok && S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The size may change while we read: read to the end, but never keep more than the limit.
    char chunk[64 * 1024];
    while (ok) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            why = errno;
            break;
        }
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            ok = false;
            why = EFBIG;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
        errno = why;
    }
    return ok;
}

bool FileReplacement::Begin(const std::string& path) {
    Abandon();
    failed_ = false;
    target_ = FollowLinks(path);
    if (target_.empty()) {
        errno = ELOOP;
        return false;
    }
    struct stat old;
    const bool existed = ::lstat(target_.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (existed && BitsDenyWriting(old)) {
        errno = EACCES;
        return false;
    }
    // A name of our own beside the target: the rename then stays within one file system.
    temporary_ = target_ + kReplacementMark + std::to_string(::getpid());
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EEXIST) {
        // Left behind by an earlier process of ours with the same id that stopped half-way.
        ::unlink(temporary_.c_str());
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd_ < 0) return false;
    if (existed) {
        // The player's choice of who may read the file survives the replacement. The owner first:
        // changing it may clear some of the bits.
        // Only root may give a file away; anyone else keeps the new file as their own.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
        }
        if (::fchmod(fd_, old.st_mode & 07777) != 0) {
            const int why = errno;
            Abandon();
            errno = why;
            return false;
        }
    }
    return true;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    failed_ = !WriteAll(fd_, bytes);
    return !failed_;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_ && ::fsync(fd_) == 0;
    int why = errno;
    if (::close(fd_) != 0 && ok) {
        ok = false;
        why = errno;
    }
    fd_ = -1;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(temporary_.c_str());
        errno = why;
    }
    return ok;
}

void FileReplacement::Abandon() {
    if (fd_ < 0) return;
    const int why = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    errno = why;
}

std::string FollowLinks(const std::string& path) {
    // As many links as the kernel itself follows before it gives up.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return "";
        target.resize(static_cast<std::size_t>(length));
        if (target.empty()) return "";
        if (target.front() == '/') {
            current = target;
        } else {
            const std::size_t slash = current.find_last_of('/');
            current = slash == std::string::npos ? target : current.substr(0, slash + 1) + target;
        }
    }
    return "";
}

bool IsReadOnlyFile(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat info;
    if (target.empty() || ::stat(target.c_str(), &info) != 0) return false;
    if (BitsDenyWriting(info)) return true;
    // What the bits do not show (an access list, a file system mounted read-only), the kernel says.
    return ::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

namespace {

// A process that is not ours to see may still be writing its file (another run in a sandbox
// sharing the folder), so a file touched in the last minute is never taken for a leftover.
constexpr std::time_t kStaleSeconds = 60;

bool IsStaleRegularFile(const std::string& path, std::time_t now) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime >= kStaleSeconds;
}

}  // namespace

void RemoveStaleFiles(const std::string& folder, std::string_view prefix, std::string_view suffix) {
    const std::string where = folder.empty() ? "./" : (folder.back() == '/' ? folder : folder + "/");
    DIR* dir = ::opendir(where.c_str());
    if (dir == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        const std::string leftover = where + std::string(name);
        if (IsStaleRegularFile(leftover, now)) ::unlink(leftover.c_str());
    }
    ::closedir(dir);
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    const std::string where = folder.empty() ? "./" : (folder.back() == '/' ? folder : folder + "/");
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(where.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::stat((where + name).c_str(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
        entries.push_back({name, S_ISDIR(info.st_mode), static_cast<std::int64_t>(info.st_size),
                           static_cast<std::int64_t>(info.st_mtime)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

void RemoveStaleReplacements(const std::string& path) {
    const std::string target = FollowLinks(path);
    if (target.empty()) return;
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + kReplacementMark;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its process still runs
        const std::string leftover = (slash == std::string::npos ? "" : folder) + std::string(name);
        if (IsStaleRegularFile(leftover, now)) ::unlink(leftover.c_str());
    }
    ::closedir(dir);
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace tk
