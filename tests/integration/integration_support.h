// Helpers shared by the integration tests: scratch directories and whole-file reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tk::integration {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The directory as the game writes its paths: with a trailing "/".
    std::string WithSlash() const { return path_.string() + "/"; }
    // The names of the files in it, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace tk::integration
