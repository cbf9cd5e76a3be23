// The English texts built into the game. They fill the text table before the first language loads,
// so a key the loaded language lacks (or every key, when no language file can be read) shows in
// English instead of as nothing: without them a missing language pack leaves a menu with no words
// and nothing to click. They are the texts of "en_GB.language", kept equal to it by a test.
#pragma once

#include <span>

#include "content/language_pack.h"

namespace tk {

struct BuiltInText {
    const char* key;
    const char* text;
};

// The name English calls itself, as the settings screen lists it.
constexpr const char* kBuiltInLanguageName = "English";

// Every key of the shipped English file, header included, with its text.
std::span<const BuiltInText> BuiltInEnglish();

// Writes the built-in texts into `texts`: over the entries with the same keys when `overwrite`,
// else only where the table has no entry for the key.
void WriteBuiltInEnglish(LanguageTable& texts, bool overwrite);

// The current language's text for a key, or the built-in English one where the language's is
// empty (a key written without a text): for the few lines a player must be able to read.
std::string TextOrBuiltIn(const GameContext& ctx, const std::string& key);

}  // namespace tk
