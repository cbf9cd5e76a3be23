// The language pack: the language files ("en_GB.language", ...) in the zip archive
// "TinselkinLanguages.tkn" beside the game, or in a directory of that name. This module reads the
// files, lists the languages the pack offers and merges a language's texts into the text table.
//
// A language file is a key = value file: "[Group]" lines, "; comments", and key lines whose key
// is the text key and whose value is the text. Files starting with a UTF-8 byte-order mark are
// UTF-8; all others are Latin-1. The group "LANGUAGE FILE" holds the header, whose tLangFileNAME is
// the name the language calls itself.
//
// Files from the zip archive are read straight into memory; nothing is extracted to disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/game_context.h"
#include "core/settings.h"

namespace tk {

constexpr const char* kLanguagePack = "TinselkinLanguages.tkn";
// The code loaded when the chosen one is not offered.
constexpr const char* kFallbackLanguage = "en_GB";
// A language file larger than this is taken as unreadable; ours are a few kilobytes.
constexpr std::size_t kLanguageFileCapacity = 1u << 20;
// The settings screen offers at most this many languages, the first by name: every one offered costs
// a row of the language list's picture, and a pack of thousands would cost hundreds of megabytes.
constexpr std::size_t kMaxOfferedLanguages = 256;

// The texts of the current language by key (keys are case-sensitive). Never emptied: each load
// writes its texts over the entries with the same keys and leaves the others alone.
using LanguageTable = std::unordered_map<std::string, std::string>;

// The header group's keys, found regardless of letter case; a missing one reads as empty.
struct LanguageHeader {
    std::string name;  // tLangFileNAME: shown in the settings screen and the log
    std::string version;
    std::string date;
    std::string author;
    std::string langId;
    std::string software;
};

struct LanguageFile {
    LanguageHeader header;
    // Every key line of every group, header group included, in file order: writing them into a
    // table one after another lets a later line for the same key win.
    std::vector<std::pair<std::string, std::string>> texts;
};

// A file's bytes as UTF-8: after a byte-order mark EF BB BF the rest is taken as UTF-8 (broken
// sequences become U+FFFD, so the result is always valid UTF-8); without one every byte is a
// Latin-1 character.
std::string DecodeLanguageText(std::string_view bytes);

// Reads a whole language file from its bytes. Never fails: bytes that are no language file simply
// give few or no texts and an empty header.
LanguageFile ReadLanguageFile(std::string_view bytes);

// Lists the languages the pack at `packPath` offers into `languages` (rebuilt from scratch): one
// entry per display name, the file read later supplying the code, ordered by the names' bytes.
// True when the pack could be read, even if it holds no language file; false (and an empty list)
// when there is no pack or it cannot be read.
bool EnumerateLanguages(const std::string& packPath, std::vector<LanguageInfo>& languages);

// Finds the file of `code` in the pack and writes its texts over `texts`. True when the file was
// found and read; false leaves the table as it was.
bool LoadLanguage(const std::string& packPath, const std::string& code, LanguageTable& texts);

// Position of the first entry with exactly this code (letter case counts); 0 when there is none.
int LanguageIndex(const std::vector<LanguageInfo>& languages, const std::string& code);

// The game's own steps around these, with their log lines.
//
// Lists the languages of the pack beside the game into ctx.languages and logs the section
// "[AVAILABLE LANGUAGES]" (a blank line, the heading, one "Language:" line per entry).
bool EnumerateGameLanguages(GameContext& ctx);
// Loads `code` from the pack beside the game into ctx.texts and logs
// "Load language (code):" with OK or FAILED. A failure is not fatal.
bool LoadGameLanguage(GameContext& ctx, const std::string& code);
// Start-up's choice: logs a blank line and "[STARTING GAME]"; when no listed language has the code
// in ctx.current.language it becomes "en_GB" (listed or not); that language is loaded and logged,
// and ctx.current.languageRow, the settings screen's first row, becomes its position in the list.
// Returns the load's result.
bool ChooseStartLanguage(GameContext& ctx);

}  // namespace tk
