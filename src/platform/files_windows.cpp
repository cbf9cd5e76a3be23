// The file errands of files.h on Windows: every path is the game's UTF-8 text, handed to the wide
// (UTF-16) calls, so a folder or a player's name in any alphabet works.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/files.h"
#include "platform/windows_text.h"

namespace tk {

namespace {

// Begin puts this between the target's name and the process id, and RemoveStaleReplacements
// searches for the same mark. If the two ever differed, leftovers would no longer be found.
constexpr const char* kReplacementMark = ".tmp-";

// A file's last change in seconds since 1970, from Windows' 100-nanosecond steps since 1601.
std::int64_t UnixSeconds(const FILETIME& time) {
    // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
    // Times before 1970 become 0, because the unsigned subtraction would wrap round. For example,
    // 116444736010000000 ticks lie 10000000 past the base, which gives 1 second.
    return ticks < kTicksTo1970 ? 0 : static_cast<std::int64_t>((ticks - kTicksTo1970) / 10000000ULL);
}

// Windows hands out a size as two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
std::int64_t SizeOf(DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// errno for the last failed Windows call, as the callers read it.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// False when the attributes cannot be had for whatever reason, not only when nothing is there;
// data must not be read then.
bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// Makes a prefix that a file name can be appended to: "" becomes "./", "saves" becomes "saves/",
// and a folder already ending in either kind of slash stays as it is.
std::string FolderWithSlash(const std::string& folder) {
    return folder.empty() ? "./" : (folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/");
}

// Calls visit(name, data) for each entry of the folder but "." and "..".
template <typename Visit>
void EachEntry(const std::string& folder, Visit visit) {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((WidePath(FolderWithSlash(folder)) + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // FindFirstFileW has already filled in the first entry, so it is visited before the next one
    // is asked for. A folder that cannot be searched returned above without any visit.
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name != "." && name != "..") visit(name, found);
    } while (FindNextFileW(find, &found));
    // A search handle is closed with FindClose, not CloseHandle.
    FindClose(find);
}

constexpr std::int64_t kStaleSeconds = 60;

// Works from the record the folder search already delivered, so the file is not opened. With a
// last write at second 1000, the file is kept at 1059 and stale from 1060 on; a write time in the
// future gives a negative age and keeps it too. Directories and devices are never stale.
bool IsStale(const WIN32_FIND_DATAW& data) {
    const bool regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    return regular &&
           static_cast<std::int64_t>(std::time(nullptr)) - UnixSeconds(data.ftLastWriteTime) >= kStaleSeconds;
}

// An id that cannot be opened counts as not running, except when access was denied, which shows
// that a process is there.
bool ProcessRuns(DWORD id) {
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to see
    // A process handle becomes signalled when the process ends, so a wait of zero milliseconds
    // that times out means it is still running. An opened handle alone would not prove that, as an
    // ended process can linger while others hold handles to it. The wait needs the SYNCHRONIZE
    // right asked for above.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

// Opened to be read, while others may read, write, rename or delete it as they would otherwise.
HANDLE OpenForReading(const std::string& path) {
    return CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // _write returns an int, so a piece is capped at 1 GiB to keep the count representable. 3
        // GiB therefore take at least three rounds.
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = ::_write(fd, bytes.data(), piece);
        // Zero counts as failure as well: bytes is not empty here, and accepting no progress would
        // loop for ever.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(path, data)) return kNoSuchFile;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kIsDirectory;
    return SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
}

bool MakeDirectory(const std::string& path) {
    return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

std::string EnvironmentValue(const std::string& name) {
    const std::wstring wide = WideFromUtf8(name);
    // With no buffer, the call returns the needed length including the terminating null; with a
    // large enough buffer it returns the length without it. For "abc" that is 4 here and 3 below.
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (length == 0) return "";
    std::wstring value(length, L'\0');
    const DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), length);
    // A result not below length means the variable grew between the two calls and did not fit; it
    // is then reported like an unset one.
    if (got == 0 || got >= length) return "";
    value.resize(got);
    return Utf8FromWide(value);
}

std::FILE* OpenRegularFile(const std::string& path, std::uint64_t* size) {
    const HANDLE handle = OpenForReading(path);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    LARGE_INTEGER length{};
    // Pipes and character devices are not FILE_TYPE_DISK and are refused here with EINVAL, before
    // a stream is made of them.
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length) || length.QuadPart < 0) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    // On success the descriptor owns the handle, and after _fdopen the stream owns the descriptor.
    // Each failure path below therefore closes just the outermost owner; closing the handle as
    // well would close it twice.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (file == nullptr) {
        ::_close(fd);
        return nullptr;
    }
    // Written only on success, so a caller's variable is untouched when nullptr is returned.
    if (size != nullptr) *size = static_cast<std::uint64_t>(length.QuadPart);
    return file;
}

std::FILE* OpenFileForWriting(const std::string& path, bool mustBeNew) {
    // _O_EXCL makes the creation fail when the name is taken, while _O_TRUNC empties what is
    // there. _O_NOINHERIT keeps child processes from holding the file open.
    const int fd =
        ::_wopen(WidePath(path).c_str(),
                 _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (mustBeNew ? _O_EXCL : _O_TRUNC),
                 _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) ::_close(fd);
    return file;
}

// Replaces an existing file of the new name and returns only once the move is on the disk. errno
// is set from the Windows error because Commit passes it on to its caller.
bool RenameFile(const std::string& from, const std::string& to) {
    if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = ErrnoOf(GetLastError());
    return false;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    // Opens with no access rights, which is enough to ask for the identity, and with
    // FILE_FLAG_BACKUP_SEMANTICS, without which a folder cannot be opened.
    const auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE handle =
            CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(handle, &info) != 0;
        CloseHandle(handle);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first, second;
    // A file index is unique only within its volume, so the volume serial number has to match as
    // well. If either path cannot be opened, the answer is false, even for two equal paths.
    return identify(a, first) && identify(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool IsStreamPath(const std::string& path) {
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   WholeFileSource source) {
    bytes.clear();
    const bool streams = source == WholeFileSource::kRegularFileOrStream;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Asked before opening, because opening a folder for reading fails with access denied, which
    // would reach the caller as EACCES instead of EISDIR.
    if (Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return false;
    }
    const HANDLE handle = OpenForReading(path);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return false;
    }
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
    bool ok = regular || streams;
    // Stands for the one failure already possible here, a stream where only a regular file is
    // accepted; later failures overwrite it.
    int why = EINVAL;
    LARGE_INTEGER length{};
    if (ok && regular) {
        if (!GetFileSizeEx(handle, &length)) {
            ok = false;
            why = EIO;
        } else if (length.QuadPart < 0 || static_cast<std::uint64_t>(length.QuadPart) > maxBytes) {
            ok = false;
            why = EFBIG;
        } else {
            // Only saves reallocations; the loop below decides how much is really read.
            bytes.reserve(static_cast<std::size_t>(length.QuadPart));
        }
    }
    // The size may change while we read: read to the end, but never keep more than the limit.
    char chunk[64 * 1024];
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) {
            // A pipe whose writer has gone has ended, not failed.
            ok = GetLastError() == ERROR_BROKEN_PIPE;
            why = EIO;
            break;
        }
        if (got == 0) break;
        // bytes never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100 and 90
        // bytes held, a chunk of 20 is more than the 10 left and ends the read with EFBIG. This is
        // also the only limit on a stream, whose size was not checked above.
        if (got > maxBytes - bytes.size()) {
            ok = false;
            why = EFBIG;
            break;
        }
        bytes.append(chunk, got);
    }
    CloseHandle(handle);
    if (!ok) {
        bytes.clear();
        // Set last, so that neither CloseHandle nor the clearing can disturb the reason reported.
        errno = why;
    }
    return ok;
}

bool FileReplacement::Begin(const std::string& path) {
    // Drops a replacement still under way, so one object can be used again without leaking its
    // descriptor or temporary file.
    Abandon();
    failed_ = false;
    target_ = FollowLinks(path);
    WIN32_FILE_ATTRIBUTE_DATA old;
    // When nothing is found at the target there is nothing to protect, and the replacement simply
    // creates the file.
    if (Attributes(target_, old)) {
        if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            errno = EISDIR;
            return false;
        }
        // A link or junction is refused, since the final move would put a plain file in place of
        // the link itself.
        if (old.dwFileAttributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) {
            errno = EINVAL;
            return false;
        }
        if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            errno = EACCES;
            return false;
        }
    }
    // A name of our own beside the target: the move then stays within one volume.
    temporary_ = target_ + kReplacementMark + std::to_string(GetCurrentProcessId());
    const std::wstring wide = WidePath(temporary_);
    // _O_EXCL ensures the file is newly made by this call, never one that was already standing
    // there.
    constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
    fd_ = ::_wopen(wide.c_str(), kFlags, _S_IREAD | _S_IWRITE);
    if (fd_ < 0 && errno == EEXIST) {
        // Left behind by an earlier process of ours with the same id that stopped half-way.
        DeleteFileW(wide.c_str());
        fd_ = ::_wopen(wide.c_str(), kFlags, _S_IREAD | _S_IWRITE);
    }
    return fd_ >= 0;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    // A failure sticks: later writes are refused and Commit will not move the file, so contents
    // with a gap never take the target's name.
    failed_ = !WriteAll(fd_, bytes);
    return !failed_;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    // _commit reaches the disk (FlushFileBuffers) before the name moves.
    bool ok = !failed_ && ::_commit(fd_) == 0;
    int why = errno;
    // Closed even after a failure, and before the rename, because Windows does not move a file
    // that is held open this way. A close error is reported only when nothing failed earlier, so
    // the first reason survives.
    if (::_close(fd_) != 0 && ok) {
        ok = false;
        why = errno;
    }
    // From here on Abandon, and with it the destructor, does nothing, so it cannot delete the
    // temporary name again.
    fd_ = -1;
    if (ok && !RenameFile(temporary_, target_)) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        DeleteFileW(WidePath(temporary_).c_str());
        errno = why;
    }
    return ok;
}

void FileReplacement::Abandon() {
    if (fd_ < 0) return;
    // Kept across the clean-up, as the destructor runs this after a failed Write and the caller
    // still wants to read why that failed.
    const int why = errno;
    ::_close(fd_);
    // The file is closed before it is deleted, and a second call returns at once.
    fd_ = -1;
    DeleteFileW(WidePath(temporary_).c_str());
    errno = why;
}

std::string FollowLinks(const std::string& path) {
    // A player's folders on Windows hold no links of the kind the game follows elsewhere; a
    // junction or a link is refused by the replacement instead.
    return path;
}

// Goes by the read-only attribute alone, the same one Begin refuses. Missing paths and folders
// give false.
bool IsReadOnlyFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void RemoveStaleFiles(const std::string& folder, std::string_view prefix, std::string_view suffix) {
    const std::string where = FolderWithSlash(folder);
    EachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAW& data) {
        // The length test stops prefix and suffix from sharing characters: "aba" starts with "ab"
        // and ends with "ba", but has 3 characters where 4 are needed.
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            return;
        if (IsStale(data)) DeleteFileW(WidePath(where + name).c_str());
    });
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    EachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Windows fills the size fields for files only, so a folder is given 0.
        entries.push_back({name, isFolder, isFolder ? 0 : SizeOf(data.nFileSizeHigh, data.nFileSizeLow),
                           UnixSeconds(data.ftLastWriteTime)});
    });
    // The order in which a search delivers entries depends on the file system, so it is fixed
    // here.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

void RemoveStaleReplacements(const std::string& path) {
    const std::string target = FollowLinks(path);
    const std::size_t slash = target.find_last_of("/\\");
    // For "saves/a.dat" the folder is "saves/" and the prefix "a.dat.tmp-". Without a slash the
    // folder stays empty: EachEntry then searches "./", and the bare name serves for deleting.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + kReplacementMark;
    EachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAW& data) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        DWORD pid = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The whole rest of the name must be a number that fits a process id: "a.dat.tmp-123"
        // qualifies, "a.dat.tmp-12x" does not. Other files that merely begin alike are thus left
        // alone.
        if (error != std::errc() || end != digits.data() + digits.size() || pid == 0) return;
        // Both tests must agree before anything is deleted. If the id has since passed to another
        // running process, the leftover stays until a later call.
        if (ProcessRuns(pid)) return;
        if (IsStale(data)) DeleteFileW(WidePath(folder + name).c_str());
    });
}

bool RemoveFile(const std::string& path) {
    if (DeleteFileW(WidePath(path).c_str())) return true;
    const DWORD error = GetLastError();
    // A file that was already gone, or whose folder is missing, counts as removed.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace tk
