// The game's compressed pack archive: a signature, then entries back to back, each either stored
// as is or as a stream of independently coded blocks. The game only reads it; the pack tool
// writes it with the same code underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct PackEntry {
    std::string name;            // UTF-8, as stored
    std::uint64_t size = 0;      // uncompressed
    std::uint64_t storedSize = 0;
    std::uint64_t offset = 0;    // where the stored data starts in the file
};

struct PackArchive {
    std::string path;
    std::uint64_t fileSize = 0;
    std::vector<PackEntry> entries;
};

// Opens an archive and lists its entries; false when the file is missing or not an archive.
bool OpenPackArchive(const std::string& path, PackArchive& archive);
// The content of the entry named exactly `name` (byte for byte, letter case counts), when it
// exists, is at most `capacity` bytes and decodes. False otherwise; never reads out of bounds.
bool ExtractPackEntry(PackArchive& archive, const std::string& name, std::size_t capacity,
                      std::vector<std::uint8_t>& out);
void ClosePackArchive(PackArchive& archive);

}  // namespace tk
