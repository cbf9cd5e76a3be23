// Every language file the game ships: complete, well formed, short enough for the places its texts
// are drawn, and packed into TinselkinLanguages.tkn unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/built_in_texts.h"
#include "content/language_pack.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Every key the game looks up, with the most characters its text may have. The texts are drawn in a
// heavy sans: main-menu items at 40 pt in 500 px, buttons at 20 pt in 300 px, questions at 20 pt
// on two lines of 540 px, settings labels at 14 pt before the arrows (about 190 px), game-screen
// names at 14 pt in a 280 px row, credits headings and the copyright notice in the 530 px panel,
// the well-done banner's words large across its ribbon.
const struct {
    const char* key;
    std::size_t maxCharacters;
} kTextKeys[] = {
    {"tMenuSTART", 14},       {"tMenuCONTINUE", 14},     {"tMenuSETTINGS", 14},      {"tMenuCREDITS", 14},
    {"tMenuQUIT", 14},        {"tMenuOK", 16},           {"tMenuYES", 16},           {"tMenuNO", 16},
    {"tMenuCANCEL", 16},      {"tMenuLANGUAGE", 18},     {"tMenuMUSIC", 18},         {"tMenuGAMESCREEN", 18},
    {"tMenuSCREENMODE", 18},  {"tMenuFULLSCREEN", 22},   {"tMenuWINDOWED", 22},      {"tMenuBORDERLESS", 22},
    {"tQuestionsQUIT", 60},   {"tQuestionsSTART", 60},   {"tCreditsCODEDESIGN", 30}, {"tCreditsCARDSGFX", 30},
    {"tCreditsXMASTREE", 30}, {"tCreditsSANTAHAND", 30}, {"tCreditsMUSIC", 30},      {"tErrorERROR", 20},
    {"tErrorSUBSYSTEM", 160}, {"tErrorASSET", 160},      {"tErrorSCREEN", 160},      {"tResultMOVES", 40},
    {"tResultTIME", 40},      {"tResultNEWBEST", 24},    {"tMenuBOARD", 18},         {"tMenuPLAYERS", 18},
    {"tMenuOPPONENT", 18},    {"tMenuNONE", 22},         {"tMenuEASY", 22},          {"tMenuMEDIUM", 22},
    {"tMenuHARD", 22},        {"tResultWINNER", 40},     {"tResultTIE", 24},         {"tResultPAIRS", 40},
    {"tPlayersPLAYER", 14},   {"tPlayersCOMPUTER", 14},  {"tPlayersPAIRS", 20},      {"tMenuCARDS", 18},
    {"tMenuOWNCARDS", 22},    {"tMenuSETPICTURES", 30},  {"tMenuSOUNDS", 18},        {"tCreditsRIGHTS", 60},
    {"tResultWELLDONE", 20},
};

// The header keys; the name is shown in the settings screen's 280 px row at 14 pt.
const struct {
    const char* key;
    std::size_t maxCharacters;
} kHeaderKeys[] = {
    {"tLangFileNAME", 22},   {"tLangFileVERSION", 20}, {"tLangFileDATE", 20},
    {"tLangFileAUTHOR", 60}, {"tLangFileLANGID", 20},  {"tLangFileSOFTWARE", 20},
};

// What the desktop entry and the software centre's page take from every language (the build writes
// them in): a name for the kind of game, a one-line description, and search words, each ending ";".
const struct {
    const char* key;
    std::size_t maxCharacters;
} kDesktopKeys[] = {
    {"tDesktopGENERICNAME", 40},
    {"tDesktopCOMMENT", 80},
    {"tDesktopKEYWORDS", 120},
};

// The languages the game must offer.
const char* const kRequiredCodes[] = {"en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL",
                                      "pt_PT", "pl_PL", "sv_SE", "da_DK", "nb_NO", "fi_FI"};

std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped files by code.
std::map<std::string, std::string> ShippedFiles() {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(TK_LANGUAGE_SOURCES)) {
        if (entry.path().extension() == ".language")
            files[entry.path().stem().string()] = ReadBytes(entry.path());
    }
    return files;
}

TEST(ShippedLanguagesTest, TheRequiredLanguagesAreThere) {
    const auto files = ShippedFiles();
    for (const char* code : kRequiredCodes) EXPECT_EQ(files.count(code), 1u) << code;
    const std::regex localeCode("[a-z]{2}_[A-Z]{2}");
    for (const auto& [code, bytes] : files) EXPECT_TRUE(std::regex_match(code, localeCode)) << code;
}

// The English built into the game is the shipped English file, key for key: a text changed in one
// and not the other fails here.
TEST(ShippedLanguagesTest, TheBuiltInEnglishIsTheEnglishFile) {
    std::map<std::string, std::string> shipped;
    for (const auto& [key, value] : ReadLanguageFile(ShippedFiles().at("en_GB")).texts) shipped[key] = value;
    std::map<std::string, std::string> builtIn;
    for (const BuiltInText& entry : BuiltInEnglish()) builtIn[entry.key] = entry.text;
    EXPECT_EQ(builtIn, shipped);
}

TEST(ShippedLanguagesTest, EveryFileIsCompleteAndFits) {
    std::set<std::string> allowed;
    for (const auto& key : kTextKeys) allowed.insert(key.key);
    for (const auto& key : kHeaderKeys) allowed.insert(key.key);
    for (const auto& key : kDesktopKeys) allowed.insert(key.key);
    std::set<std::string> names;
    for (const auto& [code, bytes] : ShippedFiles()) {
        SCOPED_TRACE(code);
        // UTF-8 with a mark, and nothing in it that decoding would have to repair.
        ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(DecodeLanguageText(bytes), bytes.substr(3));

        const LanguageFile file = ReadLanguageFile(bytes);
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : file.texts) {
            EXPECT_EQ(allowed.count(key), 1u) << "unknown key " << key;
            EXPECT_EQ(texts.count(key), 0u) << "key twice: " << key;
            texts[key] = value;
        }
        for (const auto& [key, maxCharacters] : kTextKeys) {
            ASSERT_EQ(texts.count(key), 1u) << key;
            EXPECT_FALSE(texts[key].empty()) << key;
            EXPECT_LE(Characters(texts[key]), maxCharacters) << key << " = " << texts[key];
        }
        for (const auto& [key, maxCharacters] : kHeaderKeys) {
            ASSERT_EQ(texts.count(key), 1u) << key;
            EXPECT_FALSE(texts[key].empty()) << key;
            EXPECT_LE(Characters(texts[key]), maxCharacters) << key << " = " << texts[key];
        }
        for (const auto& [key, maxCharacters] : kDesktopKeys) {
            ASSERT_EQ(texts.count(key), 1u) << key;
            EXPECT_FALSE(texts[key].empty()) << key;
            EXPECT_LE(Characters(texts[key]), maxCharacters) << key << " = " << texts[key];
        }
        // A one-line description is no sentence (no full stop), and every search word ends with ";".
        EXPECT_NE(texts["tDesktopCOMMENT"].back(), '.') << texts["tDesktopCOMMENT"];
        EXPECT_EQ(texts["tDesktopKEYWORDS"].back(), ';') << texts["tDesktopKEYWORDS"];
        EXPECT_EQ(texts["tDesktopKEYWORDS"].find(";;"), std::string::npos) << texts["tDesktopKEYWORDS"];
        EXPECT_EQ(file.header.name, texts["tLangFileNAME"]);
        EXPECT_EQ(file.header.software, "Tinselkin");
        // Questions are whole questions (Greek asks with ";").
        for (const char* key : {"tQuestionsQUIT", "tQuestionsSTART"}) {
            const char last = texts[key].back();
            EXPECT_TRUE(last == '?' || last == ';') << key << " = " << texts[key];
        }
        EXPECT_TRUE(names.insert(file.header.name).second) << "name used twice: " << file.header.name;
    }
}

TEST(ShippedLanguagesTest, ThePackOffersEveryFileAndLoadsItUnchanged) {
    const auto files = ShippedFiles();
    std::vector<LanguageInfo> languages;
    ASSERT_TRUE(EnumerateLanguages(TK_LANGUAGE_PACK, languages));
    ASSERT_EQ(languages.size(), files.size());
    for (const LanguageInfo& language : languages) {
        SCOPED_TRACE(language.code);
        ASSERT_EQ(files.count(language.code), 1u);
        const LanguageFile file = ReadLanguageFile(files.at(language.code));
        EXPECT_EQ(language.name, file.header.name);

        LanguageTable expected;
        for (const auto& [key, value] : file.texts) expected[key] = value;
        LanguageTable loaded;
        ASSERT_TRUE(LoadLanguage(TK_LANGUAGE_PACK, language.code, loaded));
        EXPECT_EQ(loaded, expected);
    }
}

}  // namespace
}  // namespace tk
