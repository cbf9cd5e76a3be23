// Helpers shared by the pack tests: hand-made blocks and archives, temporary files, real data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/pack_archive.h"

namespace tk::test {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& s);

// Writes a block bit by bit the way the decoder reads it, so a test can say exactly which
// literals, matches and damage a block holds.
class HandBlock {
public:
    explicit HandBlock(std::uint8_t first) { bytes_.push_back(first); }
    HandBlock& Literal(std::uint8_t b);
    // A match as coded: length g1 + 2, distance (g2 - 2) * 256 + low + 1.
    HandBlock& RawMatch(std::uint64_t g1, std::uint64_t g2, std::uint8_t low);
    HandBlock& Match(std::size_t length, std::size_t distance);
    HandBlock& Bit(int b);
    Bytes Finish();

private:
    void Gamma(std::uint64_t v);
    Bytes bytes_;
    std::size_t tagPos_ = 0;
    std::uint32_t tag_ = 0;
    int left_ = 0;
    bool haveTag_ = false;
};

// A block stream from hand-made blocks, with any header values.
Bytes HandStream(std::uint64_t size, std::uint64_t blockSize, const std::vector<Bytes>& blocks,
                 const std::string& magic = "1zlb");

struct HandEntry {
    std::string name;
    std::uint64_t size;
    Bytes data;                                    // as stored
    std::optional<std::uint64_t> storedSize = {};  // data.size() unless given
    std::optional<int> nameLength = {};            // name.size() unless given
};
// An archive with exactly these headers and data, for any layout signature.
Bytes HandArchive(PackLayout layout, const std::vector<HandEntry>& entries);

// A file under the system's temporary folder, removed when this goes away.
class TempFile {
public:
    explicit TempFile(const std::string& stem);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool WriteFile(const std::string& path, const Bytes& bytes);
bool ReadFile(const std::string& path, Bytes& bytes);

// Real files to compress: the corpus (when present), the built tool and some of our sources.
std::vector<std::string> RealDataFiles();

}  // namespace tk::test
