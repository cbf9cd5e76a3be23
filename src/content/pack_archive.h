// The game's compressed pack archive: a signature, then entries back to back, each either stored
// as is or as a stream of independently coded blocks. The game only reads it; the pack tool
// writes it with the same code underneath.
//
// Reading never trusts a size in the file for memory: opening keeps only the entry list, and an
// extraction allocates the entry's size only after it is known to fit the caller's capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/block_codec.h"

namespace tk {

// Which failure the last open or extraction met, so the pack tool can say what went wrong.
enum class PackError {
    kNone,
    kUnreadableFile,  // missing, unreadable, or shorter than what the entry list promised
    kNotAnArchive,    // no archive signature
    kDamagedArchive,  // an entry header that cannot be right (a negative name length)
    kNoSuchEntry,     // no entry has that exact name
    kTooLarge,        // the entry is larger than the capacity given
    kDamagedEntry,    // data past the end of the file, or a block stream that does not decode
    kTooManyEntries,  // more entries than kMaxPackEntries
};

// The most entries an archive may list. The game's data archive has a few dozen; the bound keeps a
// damaged or hostile file of millions of tiny entries from costing hundreds of megabytes to list.
constexpr std::size_t kMaxPackEntries = 1u << 17;

// The two entry header layouts: "2zlp" with 18-byte headers, the older "1zlp" with 24.
enum class PackLayout { kCurrent, kOlder };

struct PackEntry {
    std::string name;        // UTF-8, as stored
    std::uint64_t size = 0;  // uncompressed
    std::uint64_t storedSize = 0;
    std::uint64_t offset = 0;  // where the stored data starts in the file
};

struct PackArchive {
    std::string path;
    std::uint64_t fileSize = 0;
    std::vector<PackEntry> entries;
    // Where each name is first found in `entries`, so that a lookup costs the same however many
    // entries there are: an open-addressed table by the names' hashes of entry positions plus one
    // (0 marks a free slot).
    std::vector<std::size_t> firstEntry;
    PackLayout layout = PackLayout::kCurrent;
    PackError error = PackError::kNone;  // of the last open or extraction
    // Only for an archive opened from bytes in memory (tests, fuzzing): the whole file.
    std::vector<std::uint8_t> bytes;
    bool inMemory = false;
};

// Opens an archive and lists its entries; false when the file is missing, not an archive or has
// more than kMaxPackEntries entries (then nothing is listed).
bool OpenPackArchive(const std::string& path, PackArchive& archive);
// The same over a whole archive file already in memory.
bool OpenPackArchiveBytes(std::vector<std::uint8_t> bytes, PackArchive& archive);
// The content of the entry named exactly `name` (byte for byte, letter case counts), when it
// exists, is at most `capacity` bytes and decodes. False otherwise; never reads out of bounds.
bool ExtractPackEntry(PackArchive& archive, const std::string& name, std::size_t capacity,
                      std::vector<std::uint8_t>& out);
// The same content handed to `sink` piece by piece (one block at a time), for entries of any
// size; false on the same failures as above, or when the sink returns false.
bool StreamPackEntry(PackArchive& archive, const std::string& name,
                     const std::function<bool(const std::uint8_t*, std::size_t)>& sink);
void ClosePackArchive(PackArchive& archive);

// A short English description of a failure, for the pack tool's messages.
const char* PackErrorText(PackError error);

// Writing, for the pack tool: the four signature bytes of a layout, and one entry as the archive
// stores it (header, name, data), its data compressed when the block stream is smaller than the
// content and as is otherwise, with a thread per encoder compressing at `level`. False when
// the name is too long for the header. The pack tool keeps its encoders from entry to entry; the
// form with `threads` makes that many for this entry only.
std::vector<std::uint8_t> PackSignature(PackLayout layout);
bool EncodePackEntry(const std::string& name, const std::uint8_t* data, std::size_t size, PackLayout layout,
                     std::vector<std::uint8_t>& out, std::span<BlockEncoder> encoders,
                     CompressionLevel level = CompressionLevel::kFast);
bool EncodePackEntry(const std::string& name, const std::uint8_t* data, std::size_t size, PackLayout layout,
                     std::vector<std::uint8_t>& out, int threads = 1,
                     CompressionLevel level = CompressionLevel::kFast);

}  // namespace tk
