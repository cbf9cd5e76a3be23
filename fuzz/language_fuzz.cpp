// Language files and the language pack's zip reading, fed arbitrary bytes. Every input is read
// both ways: as a language file, and as a zip archive whose entries are listed and read. Besides
// not crashing, the reader must keep its promises: the texts are always valid UTF-8, keys and values
// come trimmed and single-line, and no entry read from a zip is larger than the capacity asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/language_pack.h"
#include "fuzz_checks.h"
#include "platform/zip_reader.h"

namespace {

using tk::fuzz::IsBlank;
using tk::fuzz::IsValidUtf8;
using tk::fuzz::Require;

void CheckLanguageFile(std::string_view bytes) {
    Require(IsValidUtf8(tk::DecodeLanguageText(bytes)));
    const tk::LanguageFile file = tk::ReadLanguageFile(bytes);
    for (const auto& [key, value] : file.texts) {
        Require(IsValidUtf8(key) && IsValidUtf8(value));
        Require(key.find_first_of("\r\n=") == std::string::npos);
        Require(value.find_first_of("\r\n") == std::string::npos);
        Require(key.empty() || !IsBlank(key.front()));
        Require(key.empty() || !IsBlank(key.back()));
        Require(value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    }
    Require(IsValidUtf8(file.header.name));
    // The header is part of the texts: a name found in it was also read as a text.
    if (!file.header.name.empty()) {
        bool seen = false;
        for (const auto& [key, value] : file.texts) seen = seen || value == file.header.name;
        Require(seen);
    }
}

void CheckZip(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCapacity = 64 * 1024;
    tk::ZipArchive zip;
    if (!tk::OpenZipBytes(std::vector<std::uint8_t>(data, data + size), zip)) return;
    std::vector<tk::ZipEntry> entries;
    Require(tk::ListZipEntries(zip, entries));
    // One walk meets the listed entries in order and reads each where it stands, as a lookup by
    // name reads the first entry of that name (checked for the first few, lookups cost a walk each).
    std::size_t visited = 0;
    Require(tk::WalkZipEntries(zip, [&](const tk::ZipEntry& entry, tk::ZipEntryContent& content) {
        Require(visited < entries.size() && entry.name == entries[visited].name);
        Require(tk::IsSafeZipEntryName(entry.name));
        bool lookUp = visited < 8 && !entry.isDirectory;
        for (std::size_t i = 0; lookUp && i < visited; ++i)
            lookUp = entries[i].isDirectory || entries[i].name != entry.name;
        ++visited;
        std::vector<std::uint8_t> read;
        const bool ok = content.Read(kCapacity, read);
        if (lookUp) {
            std::vector<std::uint8_t> byName;
            Require(tk::ReadZipEntry(zip, entry.name, kCapacity, byName) == ok && (!ok || byName == read));
        }
        if (!ok) return true;
        Require(read.size() <= kCapacity);
        CheckLanguageFile(std::string_view(reinterpret_cast<const char*>(read.data()), read.size()));
        return true;
    }));
    Require(visited == entries.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckZip(data, size);
    return 0;
}
