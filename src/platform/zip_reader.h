// Reading zip archives in memory, for the language pack: list the entries, read one entry into a
// buffer, or walk them all once, reading each where it stands (reading entries one by one by name
// would walk the archive from its start each time). Nothing is ever written to disk, and no size stored in
// the archive is trusted for memory: an entry is read piece by piece and refused as soon as it passes the
// caller's capacity.
//
// Entries whose names are absolute or climb out of the archive's top ("../x", "a/../../x") are
// left out of listings and never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tk {

// The largest zip file the game loads into memory; the language pack is a few hundred kilobytes.
constexpr std::size_t kMaxZipFileSize = 64u << 20;

struct ZipArchive {
    std::vector<std::uint8_t> bytes;  // the whole archive file
};

struct ZipEntry {
    std::string name;        // as stored, "/" between folders (UTF-8 when the archive says so)
    std::uint64_t size = 0;  // uncompressed, as the archive claims it; 0 when unknown
    bool isDirectory = false;
};

// True for a name that stays inside the archive's top folder: not empty, not absolute (no leading
// "/" or "\", no drive letter) and no ".." component, with "/" and "\" both taken as separators.
bool IsSafeZipEntryName(const std::string& name);

// Loads a zip file into memory and checks that its entries can be listed. False when the file is
// missing, empty, larger than kMaxZipFileSize or not a readable zip archive.
bool OpenZipFile(const std::string& path, ZipArchive& zip);
// The same over bytes already in memory (tests, fuzzing).
bool OpenZipBytes(std::vector<std::uint8_t> bytes, ZipArchive& zip);

// The content of the entry a walk stands on, readable once while the walk is there.
class ZipEntryContent {
public:
    // As ReadZipEntry reads it: false for a folder, or when the content is larger than `capacity`,
    // encrypted, or does not decompress.
    virtual bool Read(std::size_t capacity, std::vector<std::uint8_t>& out) = 0;

protected:
    ~ZipEntryContent() = default;
};

// Walks the archive once, from its start: every entry ListZipEntries lists goes to `visit`, in the
// same order, with its own content, read only when asked for and under ReadZipEntry's rules.
// `visit` returns false to stop early. False when the bytes are not a zip archive or the walk
// breaks off before it was stopped.
bool WalkZipEntries(const ZipArchive& zip,
                    const std::function<bool(const ZipEntry&, ZipEntryContent&)>& visit);

// Every entry with a safe name, in archive order, directories included. False when the bytes are
// not a zip archive or the listing breaks off (a damaged central directory or header).
bool ListZipEntries(const ZipArchive& zip, std::vector<ZipEntry>& entries);

// The content of the first entry named exactly `name` (byte for byte, letter case counts) that is
// not a directory. False when there is none, the name is unsafe, the content is larger than
// `capacity`, encrypted, or does not decompress.
bool ReadZipEntry(const ZipArchive& zip, const std::string& name, std::size_t capacity,
                  std::vector<std::uint8_t>& out);

// Writing, for the language-pack tool and the tests: one file entry (or a folder entry when
// isDirectory is set), stored under exactly `name`.
struct ZipInput {
    std::string name;
    std::vector<std::uint8_t> data;
    bool isDirectory = false;
};

// A zip archive of the inputs in the order given, deflate-compressed, with a fixed time stamp and
// owner so the same inputs always give the same bytes. False when the library refuses an entry.
bool WriteZipBytes(const std::vector<ZipInput>& inputs, std::vector<std::uint8_t>& out);

}  // namespace tk
