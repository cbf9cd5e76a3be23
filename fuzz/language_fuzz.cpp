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
#include "platform/zip_reader.h"

namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void Require(bool condition) {
    if (!condition) std::abort();
}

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
    for (const tk::ZipEntry& entry : entries) {
        Require(tk::IsSafeZipEntryName(entry.name));
        std::vector<std::uint8_t> content;
        if (!tk::ReadZipEntry(zip, entry.name, kCapacity, content)) continue;
        Require(content.size() <= kCapacity);
        CheckLanguageFile(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckZip(data, size);
    return 0;
}
