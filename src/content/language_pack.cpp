#include "content/language_pack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "platform/files.h"
#include "platform/zip_reader.h"

namespace tk {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeaderGroup = "LANGUAGE FILE";
constexpr std::string_view kExtension = "language";

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    return text.substr(start);
}

std::string_view TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// Splits a decoded file into lines at CR, LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void SetHeaderKey(LanguageHeader& header, std::string_view key, const std::string& value) {
    const struct {
        std::string_view key;
        std::string LanguageHeader::*field;
    } kHeaderKeys[] = {
        {"tLangFileNAME", &LanguageHeader::name},     {"tLangFileVERSION", &LanguageHeader::version},
        {"tLangFileDATE", &LanguageHeader::date},     {"tLangFileAUTHOR", &LanguageHeader::author},
        {"tLangFileLANGID", &LanguageHeader::langId}, {"tLangFileSOFTWARE", &LanguageHeader::software},
    };
    for (const auto& known : kHeaderKeys) {
        if (EqualIgnoringCase(key, known.key)) {
            header.*known.field = value;
            return;
        }
    }
}

// The whole file, or false when it cannot be read or is larger than a language file can be.
bool ReadSmallFile(const fs::path& path, std::string& bytes) {
    std::uint64_t size = 0;
    std::FILE* file = OpenRegularFile(path.string(), &size);
    if (file == nullptr) return false;
    bool ok = size <= kLanguageFileCapacity;
    std::string content;
    if (ok) {
        content.resize(static_cast<std::size_t>(size));
        // A file that grew since it was opened is cut at that size; one that shrank is short.
        ok = std::fread(content.data(), 1, content.size(), file) == content.size() && !std::ferror(file);
    }
    std::fclose(file);
    if (!ok) return false;
    bytes = std::move(content);
    return true;
}

bool EndsWithLanguageExtension(const std::string& fileName) {
    constexpr std::size_t kLength = 1 + kExtension.size();
    return fileName.size() >= kLength && fileName[fileName.size() - kLength] == '.' &&
           EqualIgnoringCase(std::string_view(fileName).substr(fileName.size() - kExtension.size()),
                             kExtension);
}

// The regular files of a directory, sorted by name so that every run reads them in the same order.
bool ListDirectoryFiles(const fs::path& directory, std::vector<std::string>& names) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) return false;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return false;
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    if (error) return false;
    std::sort(names.begin(), names.end());
    return true;
}

enum class PackForm { kNone, kDirectory, kArchive };

PackForm FormOf(const std::string& packPath) {
    std::error_code error;
    if (fs::is_directory(packPath, error)) return PackForm::kDirectory;
    if (fs::is_regular_file(packPath, error) && fs::file_size(packPath, error) > 0 && !error) {
        return PackForm::kArchive;
    }
    return PackForm::kNone;
}

// Enumeration's name-keyed table: a later file with the same name replaces the earlier code. Its
// order (the names' bytes) is the order of the language list.
using NameTable = std::map<std::string, std::string>;

bool EnumerateDirectory(const std::string& packPath, NameTable& table) {
    std::vector<std::string> names;
    if (!ListDirectoryFiles(packPath, names)) return false;
    for (const std::string& fileName : names) {
        if (!EndsWithLanguageExtension(fileName)) continue;
        std::string bytes;
        if (!ReadSmallFile(fs::path(packPath) / fileName, bytes)) continue;
        const std::string code = fileName.substr(0, fileName.size() - 1 - kExtension.size());
        table[ReadLanguageFile(bytes).header.name] = code;
    }
    return true;
}

bool EnumerateArchive(const std::string& packPath, NameTable& table) {
    ZipArchive zip;
    if (!OpenZipFile(packPath, zip)) return false;
    // One walk reads every language file where it stands. A later entry of a name already met is not
    // read again: like a lookup by that name it offers the first file's language, so the place of the
    // first reading is kept (the table's end when that file could not be read).
    std::unordered_map<std::string, NameTable::iterator> readBefore;
    return WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent& content) {
        if (entry.isDirectory) return true;
        const std::size_t dot = entry.name.rfind('.');
        // Only the exact lower-case extension counts in the archive.
        if (dot == std::string::npos || entry.name.compare(dot + 1, std::string::npos, kExtension) != 0)
            return true;
        // A file in a folder of the archive is listed under its own file name; loading looks for
        // that name at the top level only, so such a language is offered but does not load.
        const std::size_t slash = entry.name.find_last_of("/\\");
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        const std::string code = entry.name.substr(start, dot - start);
        auto [known, first] = readBefore.try_emplace(entry.name, table.end());
        if (first) {
            std::vector<std::uint8_t> data;
            if (!content.Read(kLanguageFileCapacity, data)) return true;
            const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
            known->second = table.insert_or_assign(ReadLanguageFile(bytes).header.name, code).first;
        } else if (known->second != table.end()) {
            known->second->second = code;
        }
        return true;
    });
}

// A code names a file directly in the pack; anything that could reach into a folder is refused.
bool IsPlainCode(const std::string& code) {
    return code.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos && code != "." &&
           code != "..";
}

// The file of `code` in the directory: the exact name first, then the same name in other letter case
// (the listing ignores case, so whatever it offered can be loaded).
bool ReadFromDirectory(const std::string& packPath, const std::string& code, std::string& bytes) {
    const std::string wanted = code + "." + std::string(kExtension);
    if (ReadSmallFile(fs::path(packPath) / wanted, bytes)) return true;
    std::vector<std::string> names;
    if (!ListDirectoryFiles(packPath, names)) return false;
    for (const std::string& name : names)
        if (EqualIgnoringCase(name, wanted)) return ReadSmallFile(fs::path(packPath) / name, bytes);
    return false;
}

bool ReadFromArchive(const std::string& packPath, const std::string& code, std::string& bytes) {
    ZipArchive zip;
    std::vector<std::uint8_t> data;
    if (!OpenZipFile(packPath, zip)) return false;
    if (!ReadZipEntry(zip, code + "." + std::string(kExtension), kLanguageFileCapacity, data)) return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

std::string PackPath(const GameContext& ctx) {
    return ctx.paths.gameDir + kLanguagePack;
}

}  // namespace

std::string DecodeLanguageText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) != kByteOrderMark) {
        for (const char c : bytes) AppendUtf8(text, static_cast<std::uint8_t>(c));
        return text;
    }
    std::size_t i = kByteOrderMark.size();
    while (i < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0) {
            AppendUtf8(text, kReplacementCharacter);
            ++i;
        } else {
            text.append(bytes.substr(i, length));
            i += length;
        }
    }
    return text;
}

LanguageFile ReadLanguageFile(std::string_view bytes) {
    LanguageFile file;
    const std::string text = DecodeLanguageText(bytes);
    bool inGroup = false;
    bool inHeader = false;
    for (std::string_view line : SplitLines(text)) {
        line = TrimLeft(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::string_view group = line.substr(1, line.find(']') - 1);
            inGroup = true;
            inHeader = EqualIgnoringCase(group, kHeaderGroup);
            continue;
        }
        const std::size_t equals = line.find('=');
        // Key lines before the first group belong to no group, and a line without "=" means nothing.
        if (!inGroup || equals == std::string_view::npos) continue;
        const std::string_view key = TrimRight(line.substr(0, equals));
        std::string value(TrimRight(TrimLeft(line.substr(equals + 1))));
        if (inHeader) SetHeaderKey(file.header, key, value);
        file.texts.emplace_back(std::string(key), std::move(value));
    }
    return file;
}

bool EnumerateLanguages(const std::string& packPath, std::vector<LanguageInfo>& languages) {
    languages.clear();
    NameTable table;
    bool ok = false;
    switch (FormOf(packPath)) {
        case PackForm::kDirectory:
            ok = EnumerateDirectory(packPath, table);
            break;
        case PackForm::kArchive:
            ok = EnumerateArchive(packPath, table);
            break;
        case PackForm::kNone:
            return false;
    }
    if (!ok) return false;
    for (const auto& [name, code] : table) languages.push_back(LanguageInfo{code, name});
    return true;
}

bool LoadLanguage(const std::string& packPath, const std::string& code, LanguageTable& texts) {
    if (!IsPlainCode(code)) return false;
    std::string bytes;
    bool found = false;
    switch (FormOf(packPath)) {
        case PackForm::kDirectory:
            found = ReadFromDirectory(packPath, code, bytes);
            break;
        case PackForm::kArchive:
            found = ReadFromArchive(packPath, code, bytes);
            break;
        case PackForm::kNone:
            return false;
    }
    if (!found) return false;
    for (auto& [key, value] : ReadLanguageFile(bytes).texts) texts[key] = std::move(value);
    return true;
}

int LanguageIndex(const std::vector<LanguageInfo>& languages, const std::string& code) {
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return static_cast<int>(i);
    return 0;
}

bool EnumerateGameLanguages(GameContext& ctx) {
    const bool ok = EnumerateLanguages(PackPath(ctx), ctx.languages);
    if (ctx.languages.size() > kMaxOfferedLanguages) ctx.languages.resize(kMaxOfferedLanguages);
    LogSection(ctx.log, "[AVAILABLE LANGUAGES]");
    for (const LanguageInfo& language : ctx.languages) LogValue(ctx.log, "Language:", language.name);
    return ok;
}

bool LoadGameLanguage(GameContext& ctx, const std::string& code) {
    const bool ok = LoadLanguage(PackPath(ctx), code, ctx.texts);
    LogOutcome(ctx.log, "Load language (" + code + "):", ok);
    return ok;
}

bool ChooseStartLanguage(GameContext& ctx) {
    LogSection(ctx.log, "[STARTING GAME]");
    Settings& settings = ctx.current;
    const bool listed =
        std::any_of(ctx.languages.begin(), ctx.languages.end(),
                    [&](const LanguageInfo& language) { return language.code == settings.language; });
    if (!listed) settings.language = kFallbackLanguage;
    const bool ok = LoadGameLanguage(ctx, settings.language);
    settings.languageRow = LanguageIndex(ctx.languages, settings.language);
    return ok;
}

}  // namespace tk
