#include "content/language_pack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "content/built_in_texts.h"
#include "platform/files.h"
#include "platform/key_value_file.h"
#include "platform/text_codec.h"
#include "platform/zip_reader.h"

namespace tk {

namespace {

constexpr std::string_view kHeaderGroup = "LANGUAGE FILE";
constexpr std::string_view kExtension = "language";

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
        if (EqualIgnoringAsciiCase(key, known.key)) {
            header.*known.field = value;
            return;
        }
    }
}

// The whole file, or false when it cannot be read or is larger than a language file can be.
bool ReadSmallFile(const std::string& path, std::string& bytes) {
    return ReadWholeFile(path, kLanguageFileCapacity, bytes);
}

bool EndsWithLanguageExtension(const std::string& fileName) {
    constexpr std::size_t kLength = 1 + kExtension.size();
    return fileName.size() >= kLength && fileName[fileName.size() - kLength] == '.' &&
           EqualIgnoringAsciiCase(std::string_view(fileName).substr(fileName.size() - kExtension.size()),
                                  kExtension);
}

// The regular files of a directory, sorted by name so that every run reads them in the same order.
bool ListDirectoryFiles(const std::string& directory, std::vector<std::string>& names) {
    if (FileSize(directory) != kIsDirectory) return false;
    for (const FolderEntry& entry : ListFolder(directory))
        if (!entry.isFolder) names.push_back(entry.name);
    return true;
}

enum class PackForm { kNone, kDirectory, kArchive };

PackForm FormOf(const std::string& packPath) {
    const std::int64_t size = FileSize(packPath);
    if (size == kIsDirectory) return PackForm::kDirectory;
    return size > 0 ? PackForm::kArchive : PackForm::kNone;
}

// Enumeration's name-keyed table: a later file with the same name replaces the earlier code. Its
// order, the names as a reader sorts them, is the order of the language list.
struct ByName {
    bool operator()(const std::string& a, const std::string& b) const { return SortsBefore(a, b); }
};
using NameTable = std::map<std::string, std::string, ByName>;

bool EnumerateDirectory(const std::string& packPath, NameTable& table) {
    std::vector<std::string> names;
    if (!ListDirectoryFiles(packPath, names)) return false;
    for (const std::string& fileName : names) {
        if (!EndsWithLanguageExtension(fileName)) continue;
        std::string bytes;
        if (!ReadSmallFile(JoinPath(packPath, fileName), bytes)) continue;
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
    if (ReadSmallFile(JoinPath(packPath, wanted), bytes)) return true;
    std::vector<std::string> names;
    if (!ListDirectoryFiles(packPath, names)) return false;
    for (const std::string& name : names)
        if (EqualIgnoringAsciiCase(name, wanted)) return ReadSmallFile(JoinPath(packPath, name), bytes);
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
    return DecodeTextFile(bytes);
}

LanguageFile ReadLanguageFile(std::string_view bytes) {
    LanguageFile file;
    const KeyValueFile lines(bytes);
    bool inGroup = false;
    bool inHeader = false;
    for (const KeyValueLine& line : lines.Lines()) {
        if (line.isGroup) {
            inGroup = true;
            inHeader = EqualIgnoringAsciiCase(line.name, kHeaderGroup);
            continue;
        }
        // Key lines before the first group belong to no group, and a line without "=" means nothing.
        if (!inGroup || !line.hasEquals) continue;
        std::string value(TrimBlanksRight(line.value));
        if (inHeader) SetHeaderKey(file.header, line.name, value);
        file.texts.emplace_back(std::string(line.name), std::move(value));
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
    // English is always offered: when the pack has no readable English file, the built-in texts are
    // that language, in its place by name (a full list makes room for it).
    const bool englishListed =
        std::any_of(ctx.languages.begin(), ctx.languages.end(),
                    [](const LanguageInfo& language) { return language.code == kFallbackLanguage; });
    const std::string englishName = kBuiltInLanguageName;
    std::size_t builtIn = ctx.languages.size();
    if (!englishListed) {
        if (ctx.languages.size() == kMaxOfferedLanguages) ctx.languages.pop_back();
        const auto place = std::find_if(
            ctx.languages.begin(), ctx.languages.end(),
            [&](const LanguageInfo& language) { return SortsBefore(englishName, language.name); });
        builtIn = static_cast<std::size_t>(place - ctx.languages.begin());
        ctx.languages.insert(place, LanguageInfo{kFallbackLanguage, englishName});
    }
    LogSection(ctx.log, "[AVAILABLE LANGUAGES]");
    for (std::size_t i = 0; i < ctx.languages.size(); ++i)
        LogValue(ctx.log, "Language:", ctx.languages[i].name + (i == builtIn ? " (built in)" : ""));
    return ok;
}

namespace {

// The built-in English stands in for a language that did not load: said in the log and on standard
// error, where whoever runs the game from a terminal or packages it sees it.
void SayBuiltInEnglish(GameContext& ctx, const std::string& code) {
    LogValue(ctx.log, "Texts:", "built-in English");
    std::fprintf(
        stderr,
        "Tinselkin: the language %s could not be loaded from %s; showing the built-in English texts.\n",
        PrintableText(code).c_str(), PrintableText(PackPath(ctx)).c_str());
}

}  // namespace

bool LoadGameLanguage(GameContext& ctx, const std::string& code) {
    const bool ok = LoadLanguage(PackPath(ctx), code, ctx.texts);
    LogOutcome(ctx.log, "Load language (" + code + "):", ok);
    if (!ok && code == kFallbackLanguage) {
        WriteBuiltInEnglish(ctx.texts, true);
        SayBuiltInEnglish(ctx, code);
    }
    return ok;
}

bool ChooseStartLanguage(GameContext& ctx) {
    LogSection(ctx.log, "[STARTING GAME]");
    Settings& settings = ctx.current;
    const bool listed =
        std::any_of(ctx.languages.begin(), ctx.languages.end(),
                    [&](const LanguageInfo& language) { return language.code == settings.language; });
    if (!listed) settings.language = kFallbackLanguage;
    // Whatever the language lacks, or all of it when it does not load, shows in English.
    WriteBuiltInEnglish(ctx.texts, false);
    const bool ok = LoadGameLanguage(ctx, settings.language);
    if (!ok && settings.language != kFallbackLanguage) SayBuiltInEnglish(ctx, settings.language);
    settings.languageRow = LanguageIndex(ctx.languages, settings.language);
    return ok;
}

}  // namespace tk
