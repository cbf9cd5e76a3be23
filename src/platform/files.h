// Small questions and errands for the file system and the environment, so the rest of the game
// stays free of operating-system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tk {

constexpr std::int64_t kNoSuchFile = -1;
constexpr std::int64_t kIsDirectory = -2;

// The size of the file at path in bytes; kNoSuchFile when nothing is there, kIsDirectory for a directory.
std::int64_t FileSize(const std::string& path);

// Creates one directory (its parent must exist). False when it could not be made.
bool MakeDirectory(const std::string& path);

// The value of an environment variable; "" when it is not set.
std::string EnvironmentValue(const std::string& name);

// Opens an existing regular file for reading ("rb"), and tells its size at opening when asked. A
// pipe, device or directory standing where the file should be is refused at once instead of being
// waited on; reads from the stream block as usual. nullptr on failure.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t* size = nullptr);

// Reads a whole regular file into bytes. False when it cannot be opened or read, is not a regular
// file, or is larger than maxBytes; bytes is then left empty.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Replaces the file at path with bytes: they go to a fresh file in the same directory, reach the
// disk, and only then take the old file's name. On any failure the old file is left as it was, the
// fresh one is removed, and the result is false.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace tk
