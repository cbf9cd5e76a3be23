/*
 * Keeps English words in one constant table and hands them out three ways: the whole table as a
 * span, copied into a language table, or one text at a time when the language in use gives an
 * empty one. The table lasts for the whole run, so the span and its pointers never go stale.
 */
#include "content/built_in_texts.h"

namespace tk {

namespace {

// The lookups below scan from the top, so a key entered twice would answer with its first text
// there but with its last after an overwriting copy. Marks such as %1 are passed on as they stand.
constexpr BuiltInText kEnglish[] = {
    {"tLangFileNAME", kBuiltInLanguageName},
    {"tLangFileVERSION", "1.0"},
    {"tLangFileDATE", "2017-12-01"},
    {"tLangFileAUTHOR", "Quillmoth game studio"},
    {"tLangFileLANGID", "en-GB"},
    {"tLangFileSOFTWARE", "Tinselkin"},
    {"tDesktopGENERICNAME", "Memory card game"},
    {"tDesktopCOMMENT", "Find the pairs among winter cards while the snow falls"},
    {"tDesktopKEYWORDS", "memory;cards;pairs;concentration;match;winter;Christmas;snow;"},
    {"tMenuSTART", "New Game"},
    {"tMenuCONTINUE", "Continue"},
    {"tMenuSETTINGS", "Settings"},
    {"tMenuCREDITS", "Credits"},
    {"tMenuQUIT", "Quit"},
    {"tMenuOK", "OK"},
    {"tMenuYES", "Yes"},
    {"tMenuNO", "No"},
    {"tMenuCANCEL", "Cancel"},
    {"tMenuLANGUAGE", "Language"},
    {"tMenuMUSIC", "Music"},
    {"tMenuSOUNDS", "Sounds"},
    {"tMenuGAMESCREEN", "Display mode"},
    {"tMenuSCREENMODE", "Resolution"},
    {"tMenuFULLSCREEN", "Full screen"},
    {"tMenuWINDOWED", "Window"},
    {"tMenuBORDERLESS", "Borderless window"},
    {"tMenuBOARD", "Board"},
    {"tMenuPLAYERS", "Players"},
    {"tMenuOPPONENT", "Computer"},
    {"tMenuNONE", "None"},
    {"tMenuEASY", "Easy"},
    {"tMenuMEDIUM", "Medium"},
    {"tMenuHARD", "Hard"},
    {"tMenuCARDS", "Cards"},
    {"tMenuOWNCARDS", "Winter cards"},
    {"tMenuSETPICTURES", "%1 (%2 pictures)"},
    {"tQuestionsQUIT", "Do you really want to quit?"},
    {"tQuestionsSTART", "Do you really want to start a new game?"},
    {"tCreditsCODEDESIGN", "Code & design"},
    {"tCreditsCARDSGFX", "Card pictures"},
    {"tCreditsXMASTREE", "Background & logos"},
    {"tCreditsSANTAHAND", "Menus & icons"},
    {"tCreditsMUSIC", "Music"},
    {"tCreditsRIGHTS", "\u00A9 %1 %2. All rights reserved."},
    {"tErrorERROR", "Error"},
    {"tErrorSUBSYSTEM", "A system service the game needs could not be started"},
    {"tErrorASSET", "A game file could not be loaded. Please reinstall the game."},
    {"tErrorSCREEN",
     "The screen could not be opened. Please check your graphics driver and display settings."},
    {"tResultMOVES", "Moves: %1   Best: %2"},
    {"tResultTIME", "Time: %1   Best: %2"},
    {"tResultNEWBEST", "New best!"},
    {"tResultWINNER", "%1 wins!"},
    {"tResultTIE", "A tie!"},
    {"tResultPAIRS", "%1 \u2013 pairs: %2"},
    {"tResultWELLDONE", "Well done!"},
    {"tPlayersPLAYER", "Player %1"},
    {"tPlayersCOMPUTER", "Computer"},
    {"tPlayersPAIRS", "Pairs: %1"},
};

}  // namespace

std::span<const BuiltInText> BuiltInEnglish() {
    return kEnglish;
}

void WriteBuiltInEnglish(LanguageTable& texts, bool overwrite) {
    for (const BuiltInText& entry : kEnglish) {
        // The gentle branch goes by the key alone: an entry that exists with an empty text stays
        // empty, which is the case TextOrBuiltIn covers.
        if (overwrite)
            texts[entry.key] = entry.text;
        else
            texts.try_emplace(entry.key, entry.text);
    }
}

std::string TextOrBuiltIn(const GameContext& ctx, const std::string& key) {
    std::string text = Text(ctx, key);
    if (!text.empty()) return text;
    // Reached only for an empty text, so the linear scan costs nothing in the usual case. A key
    // found in neither place gives back the empty string.
    for (const BuiltInText& entry : kEnglish)
        if (key == entry.key) return entry.text;
    return text;
}

}  // namespace tk
