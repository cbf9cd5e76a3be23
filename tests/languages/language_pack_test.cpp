// The language pack in both forms (zip archive, directory), the language list, loading into the
// text table, and the start-up choice of language with its log lines.
#include "content/language_pack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "content/built_in_texts.h"
#include "platform/headless_runtime.h"
#include "platform/zip_reader.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// One file to place in a test pack, its name relative to the pack's root. The same list can feed
// WriteZip and WriteDirectory, so a test can hold both forms to the same expectations.
struct PackFile {
    std::string name;
    std::string content;
};

// Builds the smallest file that has a display name: UTF-8 mark, header section, name entry, then
// an open [Menu] section. Extra must be whole lines of the form "key = value\n", which land under
// [Menu]. Without extra, a load still yields one text, since tLangFileNAME goes into the table
// like any other key.
std::string Language(const std::string& name, const std::string& extra = "") {
    return "\xEF\xBB\xBF[LANGUAGE FILE]\ntLangFileNAME = " + name + "\n[Menu]\n" + extra;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Codes(const std::vector<LanguageInfo>& languages) {
    std::vector<std::string> codes;
    for (const LanguageInfo& language : languages) codes.push_back(language.code);
    return codes;
}

std::vector<std::string> Names(const std::vector<LanguageInfo>& languages) {
    std::vector<std::string> names;
    for (const LanguageInfo& language : languages) names.push_back(language.name);
    return names;
}

// Gives each test a directory of its own, made before the test and removed with everything in it
// afterwards. The write helpers take names relative to that directory and return full paths for
// the calls under test.
class LanguagePackTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override { dir = testing::FreshTestDir("tk-languages"); }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    void WriteFile(const std::string& name, const std::string& content) const {
        // An output stream does not create folders, so they have to exist first;
        // "sub/pl_PL.language" needs its "sub".
        fs::create_directories((dir / name).parent_path());
        // Binary mode keeps line ends and noise bytes exactly as given on every platform. The
        // stream is a temporary, so the file is flushed and closed by the end of the statement and
        // can be read straight away.
        std::ofstream(dir / name, std::ios::binary) << content;
    }

    // A zip pack of the files in the order given; a name ending in "/" is a folder entry.
    std::string WriteZip(const std::string& name, const std::vector<PackFile>& files) const {
        std::vector<ZipInput> inputs;
        // Entries keep the order of the list. Tests rely on this where two files share a display
        // name or an entry name and the position in the archive decides which one counts.
        for (const PackFile& file : files) {
            ZipInput input;
            input.name = file.name;
            // The check for an empty name must come first, because back() on an empty string is
            // undefined.
            input.isDirectory = !file.name.empty() && file.name.back() == '/';
            input.data.assign(file.content.begin(), file.content.end());
            inputs.push_back(std::move(input));
        }
        std::vector<std::uint8_t> bytes;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(WriteZipBytes(inputs, bytes));
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
        return Path(name);
    }

    // The same files as a directory pack.
    std::string WriteDirectory(const std::string& name, const std::vector<PackFile>& files) const {
        // Made even when there are no files, so that an empty list gives an existing, empty pack
        // rather than a missing one.
        fs::create_directories(dir / name);
        for (const PackFile& file : files) WriteFile(name + "/" + file.name, file.content);
        return Path(name);
    }
};

TEST_F(LanguagePackTest, ArchiveFormOffersTopLevelFilesWithTheExactExtension) {
    const std::string pack =
        WriteZip("TinselkinLanguages.tkn",
                 {{"en_GB.language", Language("English", "tMenuOK = OK\n")},
                  {"de_DE.language", Language("Deutsch", "tMenuOK = OK\ntMenuYES = Ja\n")},
                  {"EN_US.LANGUAGE", Language("Shouting")},  // extension in capitals: not offered
                  {"it_IT.Language", Language("Italiano")},  // nor in mixed case
                  {"readme.txt", Language("Readme")},        // not a language file
                  {"sub/", ""},                              // a folder entry
                  {"sub/fr_FR.language", Language("Fran\xC3\xA7"
                                                  "ais")},        // offered, but does not load
                  {"../nl_NL.language", Language("Nederlands")},  // climbs out: never offered
                  {"/sv_SE.language", Language("Svenska")}});     // absolute: never offered
    std::vector<LanguageInfo> languages{{"old", "Old"}};
    ASSERT_TRUE(EnumerateLanguages(pack, languages));
    // Ordered by the names' bytes; the list was rebuilt from scratch.
    EXPECT_EQ(Names(languages), (std::vector<std::string>{"Deutsch", "English",
                                                          "Fran\xC3\xA7"
                                                          "ais"}));
    // The code is the file's name without folder and extension, so "sub/fr_FR.language" is listed
    // as plain "fr_FR".
    EXPECT_EQ(Codes(languages), (std::vector<std::string>{"de_DE", "en_GB", "fr_FR"}));

    // Being listed and being loadable are separate questions. fr_FR is listed but loads neither by
    // its bare code nor with its folder in front. Codes are matched with exact case, so "DE_de"
    // does not find de_DE, and the names that climb out or are absolute cannot be reached by any
    // spelling tried here.
    const struct {
        std::string code;
        bool loads;
    } loads[] = {{"de_DE", true},  {"en_GB", true},   {"fr_FR", false}, {"sub/fr_FR", false},
                 {"EN_US", false}, {"en_US", false},  {"DE_de", false}, {"../nl_NL", false},
                 {"nl_NL", false}, {"/sv_SE", false}, {"", false}};
    for (const auto& c : loads) {
        // A new table for each code, so that "empty" means exactly that this load wrote nothing.
        LanguageTable texts;
        EXPECT_EQ(LoadLanguage(pack, c.code, texts), c.loads) << c.code;
        EXPECT_EQ(texts.empty(), !c.loads) << c.code;
    }
    LanguageTable texts;
    ASSERT_TRUE(LoadLanguage(pack, "de_DE", texts));
    EXPECT_EQ(texts, (LanguageTable{{"tLangFileNAME", "Deutsch"}, {"tMenuOK", "OK"}, {"tMenuYES", "Ja"}}));
}

TEST_F(LanguagePackTest, DirectoryFormOffersFilesWhateverTheExtensionsCase) {
    const std::string pack =
        WriteDirectory("TinselkinLanguages.tkn",
                       {{"en_GB.language", Language("English", "tMenuOK = OK\n")},
                        {"fr_FR.LANGUAGE", Language("Fran\xC3\xA7"
                                                    "ais",
                                                    "tMenuOK = OK\ntMenuYES = Oui\n")},
                        {"notes.txt", Language("Notes")},
                        {"language", Language("No dot")},
                        {"sub/pl_PL.language", Language("Polski")}});  // files in folders are not looked at
    // Has the right extension but is a folder, so it must be neither listed nor loaded under the
    // code "folder".
    fs::create_directories(dir / "TinselkinLanguages.tkn" / "folder.language");  // not a regular file
    std::vector<LanguageInfo> languages;
    ASSERT_TRUE(EnumerateLanguages(pack, languages));
    EXPECT_EQ(Names(languages), (std::vector<std::string>{"English",
                                                          "Fran\xC3\xA7"
                                                          "ais"}));
    EXPECT_EQ(Codes(languages), (std::vector<std::string>{"en_GB", "fr_FR"}));

    LanguageTable texts;
    ASSERT_TRUE(LoadLanguage(pack, "fr_FR", texts));
    EXPECT_EQ(texts.at("tMenuYES"), "Oui");
    // These four loads reuse the table filled from fr_FR. As each one fails, the table must still
    // hold just the three French entries checked below: the name, tMenuOK and tMenuYES.
    EXPECT_FALSE(LoadLanguage(pack, "pl_PL", texts));
    EXPECT_FALSE(LoadLanguage(pack, "sub/pl_PL", texts));
    EXPECT_FALSE(LoadLanguage(pack, "folder", texts));
    EXPECT_FALSE(LoadLanguage(pack, "notes", texts));
    EXPECT_EQ(texts.count("tMenuOK"), 1u);
    EXPECT_EQ(texts.size(), 3u);
}

TEST_F(LanguagePackTest, SameDisplayNameGivesOneEntryWithTheLaterFilesCode) {
    // Two files share the name "English", so the list has two rows, not three, and the question is
    // which code the shared row carries.
    const std::vector<PackFile> files = {{"en_GB.language", Language("English")},
                                         {"en_US.language", Language("English")},
                                         {"de_DE.language", Language("Deutsch")}};
    // In the archive the later file is the later entry; in a directory files are read by name.
    const struct {
        std::string what;
        std::string pack;
        // Expected codes in the order of the names, Deutsch before English. Reversing the archive
        // puts en_GB after en_US, so the English row changes from en_US to en_GB. The directory
        // gives en_US because that name sorts after en_GB, whatever order the files were written
        // in.
        std::vector<std::string> codes;
    } cases[] = {
        {"archive", WriteZip("pack.zip", files), {"de_DE", "en_US"}},
        {"archive, reversed", WriteZip("reversed.zip", {files[2], files[1], files[0]}), {"de_DE", "en_GB"}},
        {"directory", WriteDirectory("pack.dir", files), {"de_DE", "en_US"}},
    };
    for (const auto& c : cases) {
        std::vector<LanguageInfo> languages;
        ASSERT_TRUE(EnumerateLanguages(c.pack, languages)) << c.what;
        EXPECT_EQ(Names(languages), (std::vector<std::string>{"Deutsch", "English"})) << c.what;
        EXPECT_EQ(Codes(languages), c.codes) << c.what;
    }
}

TEST_F(LanguagePackTest, AnArchiveOfThousandsOfLanguagesListsThemAll) {
    constexpr int kCount = 2500;
    std::vector<PackFile> files;
    std::vector<std::string> names, codes;
    for (int i = 0; i < kCount; ++i) {
        char code[16], name[16];
        // 7919 has no factor in common with 2500, so i * 7919 % 2500 gives each number from 0 to
        // 2499 exactly once, only shuffled: 0, 419, 838 and so on. The largest product is below 20
        // million and fits an int.
        std::snprintf(code, sizeof code, "l%04d", (i * 7919) % kCount);  // not in the names' order
        std::snprintf(name, sizeof name, "Name %04d", (i * 7919) % kCount);
        files.push_back({std::string(code) + ".language", Language(name)});
    }
    // A second entry of a name already met offers the first one's language, as loading finds it.
    files.push_back({"l0001.language", Language("Name 0001 again")});
    // The expected lists are built in plain counting order. Four digits with leading zeros make
    // the byte order of the names the same as the order of the numbers.
    for (int i = 0; i < kCount; ++i) {
        char code[16], name[16];
        std::snprintf(code, sizeof code, "l%04d", i);
        std::snprintf(name, sizeof name, "Name %04d", i);
        codes.push_back(code);
        names.push_back(name);
    }
    const std::string pack = WriteZip("TinselkinLanguages.tkn", files);
    std::vector<LanguageInfo> languages;
    ASSERT_TRUE(EnumerateLanguages(pack, languages));
    // Comparing whole lists also shows that the repeated entry added no row: there are still 2500,
    // and "Name 0001 again" is not among them.
    EXPECT_EQ(Names(languages), names);
    EXPECT_EQ(Codes(languages), codes);
    LanguageTable texts;
    ASSERT_TRUE(LoadLanguage(pack, "l0001", texts));
    EXPECT_EQ(texts.at("tLangFileNAME"), "Name 0001");
}

TEST_F(LanguagePackTest, PacksThatCannotBeReadOfferNothing) {
    WriteFile("text.tkn", "PK this is only a text that starts like a zip\n");
    std::string noise;
    // A generator with a fixed start gives the same noise on each run, so a failure can be
    // repeated. The unsigned arithmetic wraps by definition, and the top eight bits of the state
    // become the next byte.
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 24);
    }
    WriteFile("noise.tkn", noise);
    WriteFile("empty.tkn", "");
    const std::string zip = WriteZip("whole.zip", {{"en_GB.language", Language("English")}});
    std::ifstream in(zip, std::ios::binary);
    // The braces matter: with parentheses this line could be parsed as the declaration of a
    // function instead of a string filled from the file.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Makes sure the cut below really shortens the file. A zip entry's header is 30 fixed bytes
    // followed by its name; "en_GB.language" has 14 characters, so the header runs to byte 44 and
    // a cut at 40 falls inside the name.
    ASSERT_GT(bytes.size(), 40u);
    WriteFile("cut.tkn", bytes.substr(0, 40));  // ends inside the first entry's header

    const char* packs[] = {"missing.tkn", "text.tkn", "noise.tkn", "empty.tkn", "cut.tkn"};
    // On failure the two calls treat their output differently. EnumerateLanguages empties the
    // list, so no stale languages remain on offer, while LoadLanguage leaves the table as it was,
    // so texts already in use survive.
    for (const char* name : packs) {
        std::vector<LanguageInfo> languages{{"en_GB", "English"}};
        EXPECT_FALSE(EnumerateLanguages(Path(name), languages)) << name;
        EXPECT_TRUE(languages.empty()) << name;
        LanguageTable texts{{"tMenuOK", "kept"}};
        EXPECT_FALSE(LoadLanguage(Path(name), "en_GB", texts)) << name;
        EXPECT_EQ(texts, (LanguageTable{{"tMenuOK", "kept"}})) << name;
    }
}

TEST_F(LanguagePackTest, AnEmptyPackIsReadButOffersNothing) {
    // An archive with no entries is still a readable archive. EnumerateLanguages therefore returns
    // true with an empty list, which a caller can tell apart from the false of an unreadable pack.
    const std::string zip = WriteZip("empty.zip", {});
    const std::string directory = WriteDirectory("empty.dir", {});
    for (const std::string& pack : {zip, directory}) {
        std::vector<LanguageInfo> languages{{"en_GB", "English"}};
        EXPECT_TRUE(EnumerateLanguages(pack, languages)) << pack;
        EXPECT_TRUE(languages.empty()) << pack;
        LanguageTable texts;
        EXPECT_FALSE(LoadLanguage(pack, "en_GB", texts)) << pack;
    }
}

TEST_F(LanguagePackTest, OddFilesInsideAPackDoNotSpoilTheOthers) {
    std::string noise;
    // 7919 is odd, so the sequence runs through all 256 byte values, starting 13, 252. Each '[' is
    // replaced by a zero byte, so the noise cannot contain a section heading by chance and has no
    // name to offer.
    for (int i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256 == '[' ? 0 : (i * 7919 + 13) % 256);
    // The last file has a proper name entry, but its header comes on top of kLanguageFileCapacity
    // bytes of filler, so the whole is larger than the capacity. Only its size can be the reason
    // for leaving it out.
    const std::vector<PackFile> files = {
        {"de_DE.language", Language("Deutsch", "tMenuOK = OK\n")},
        {"xx_XX.language", noise},                                 // binary noise
        {"yy_YY.language", "[Menu]\ntMenuOK = no header here\n"},  // no name entry
        {"zz_ZZ.language",
         "[LANGUAGE FILE]\ntLangFileNAME = Big\n" + std::string(kLanguageFileCapacity, 'x')},
    };
    const std::string packs[] = {WriteZip("pack.zip", files), WriteDirectory("pack.dir", files)};
    for (const std::string& pack : packs) {
        std::vector<LanguageInfo> languages;
        ASSERT_TRUE(EnumerateLanguages(pack, languages)) << pack;
        // The noise and the file without a name entry read as files without a name: an empty name is
        // a name like any other, so the two share one entry (the later one's code). The oversized
        // file is left out.
        EXPECT_EQ(Names(languages), (std::vector<std::string>{"", "Deutsch"})) << pack;
        EXPECT_EQ(Codes(languages), (std::vector<std::string>{"yy_YY", "de_DE"})) << pack;

        // One table takes all the loads in turn, so the order matters. Noise loads successfully
        // but brings no name, and yy_YY replaces tMenuOK only; the name therefore stays "Deutsch"
        // while tMenuOK ends as "no header here".
        LanguageTable texts;
        ASSERT_TRUE(LoadLanguage(pack, "de_DE", texts)) << pack;
        EXPECT_TRUE(LoadLanguage(pack, "xx_XX", texts)) << pack;
        EXPECT_TRUE(LoadLanguage(pack, "yy_YY", texts)) << pack;
        EXPECT_EQ(texts.at("tLangFileNAME"), "Deutsch") << pack;
        EXPECT_EQ(texts.at("tMenuOK"), "no header here") << pack;
        // The oversized file cannot be loaded by its code either. Had it been read, its name "Big"
        // would have replaced "Deutsch" in the table.
        EXPECT_FALSE(LoadLanguage(pack, "zz_ZZ", texts)) << pack;
        EXPECT_EQ(texts.count("tLangFileNAME"), 1u) << pack;
    }
}

TEST_F(LanguagePackTest, LoadingWritesOverTheTableAndNeverEmptiesIt) {
    const std::vector<PackFile> files = {
        {"en_GB.language", Language("English", "tMenuOK = OK\ntMenuYES = Yes\ntOnlyEnglish = here\n")},
        {"de_DE.language", Language("Deutsch", "tMenuOK = OK\ntMenuYES = Ja\n")}};
    const std::string packs[] = {WriteZip("pack.zip", files), WriteDirectory("pack.dir", files)};
    for (const std::string& pack : packs) {
        // German is loaded over English in the same table. Shared keys take the German value, and
        // tOnlyEnglish, which the German file lacks, keeps the value from the first load.
        LanguageTable texts;
        ASSERT_TRUE(LoadLanguage(pack, "en_GB", texts));
        ASSERT_TRUE(LoadLanguage(pack, "de_DE", texts));
        EXPECT_EQ(texts, (LanguageTable{{"tLangFileNAME", "Deutsch"},
                                        {"tMenuOK", "OK"},
                                        {"tMenuYES", "Ja"},
                                        {"tOnlyEnglish", "here"}}))
            << pack;
        // A failed load changes nothing.
        const LanguageTable before = texts;
        EXPECT_FALSE(LoadLanguage(pack, "fr_FR", texts));
        EXPECT_EQ(texts, before);
    }
}

// Zero means both "the first language" and "not found", so a caller who needs to know the
// difference has to compare the code at that row. Matching respects case: "EN_GB" does not find
// en_GB and gives 0, not 1.
TEST(LanguageIndexTest, FirstExactMatchOrZero) {
    const std::vector<LanguageInfo> languages = {
        {"de_DE", "Deutsch"}, {"en_GB", "English"}, {"fi_FI", "Suomi"}};
    const struct {
        std::string code;
        int index;
    } cases[] = {{"de_DE", 0}, {"en_GB", 1}, {"fi_FI", 2}, {"EN_GB", 0}, {"en_gb", 0}, {"fr_FR", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(LanguageIndex(languages, c.code), c.index) << c.code;
    // With an empty list the result is 0 as well, although there is no row 0 to use it on.
    EXPECT_EQ(LanguageIndex({}, "en_GB"), 0);
    // Of two entries with the same code the first one counts, here row 1 and not row 2.
    EXPECT_EQ(LanguageIndex({{"a", "A"}, {"b", "B"}, {"b", "C"}}, "b"), 1);
}

// Start-up's part: the list and the chosen language, with the log lines they write. Each game
// lives in its own folder of the test's directory.
class StartLanguageTest : public LanguagePackTest {
protected:
    // Points the context at a game folder and opens its log. Has to run before the languages are
    // enumerated, since the pack is looked for in that folder and the list is logged. It returns
    // void because ASSERT_TRUE requires that.
    void StartLog(GameContext& ctx, const std::string& folder = "") {
        fs::create_directories(dir / folder);
        // The closing slash is part of the value, because file names are simply appended to it. An
        // empty folder is handled apart, since dir / "" already ends in a separator and would get
        // a second one.
        ctx.paths.gameDir = (folder.empty() ? dir : dir / folder).string() + "/";
        ASSERT_TRUE(CreateLogFile(ctx.log, ctx.paths.gameDir + "test.log", "Tinselkin"));
        EnableLogging(ctx.log);
    }
    // Closes the log before reading it, so that everything written is in the file. Call it after
    // the last step whose lines are to be checked. Reading in binary keeps the "\r\n" line ends
    // that the expected texts spell out.
    static std::string FinishLog(GameContext& ctx) {
        CloseLogFile(ctx.log);
        std::ifstream in(ctx.paths.gameDir + "test.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(StartLanguageTest, ChosenLanguageLoadsOrFallsBackToEnglish) {
    const struct {
        std::string what;
        std::vector<PackFile> files;  // no files: no pack at all
        std::string chosen;
        std::string loaded;
        // What ChooseStartLanguage returns: whether the loaded language came from the pack. A
        // fallback to the pack's en_GB still counts as true; only the built-in English gives
        // false.
        bool ok;
        // The loaded language's row in the list sorted by name. With Deutsch and English on offer,
        // a choice of fr_FR falls back to row 1. The built-in English also gets row 1 beside
        // Deutsch, and row 0 when it stands alone.
        int row;
    } cases[] = {
        {"offered",
         {{"de_DE.language", Language("Deutsch")}, {"en_GB.language", Language("English")}},
         "de_DE",
         "de_DE",
         true,
         0},
        {"not offered",
         {{"de_DE.language", Language("Deutsch")}, {"en_GB.language", Language("English")}},
         "fr_FR",
         "en_GB",
         true,
         1},
        {"empty choice", {{"en_GB.language", Language("English")}}, "", "en_GB", true, 0},
        // The game's own English stands in, offered in its place by name.
        {"English not offered either", {{"de_DE.language", Language("Deutsch")}}, "fr_FR", "en_GB", false, 1},
        {"no pack", {}, "de_DE", "en_GB", false, 0},
    };
    int number = 0;
    for (const auto& c : cases) {
        // Each case gets a folder of its own, game1 to game5, so no case sees the pack or the log
        // of an earlier one.
        const std::string folder = "game" + std::to_string(++number);
        HeadlessRuntime rt;
        GameContext ctx{rt};
        StartLog(ctx, folder);
        if (!c.files.empty()) WriteZip(folder + "/" + kLanguagePack, c.files);
        // Serves as input and output: ChooseStartLanguage reads the wanted code here and replaces
        // it with the one that is really in use.
        ctx.current.language = c.chosen;
        // The list has to be filled before the choice, which is made from it. The result tells
        // only whether a pack was read: it is true for the pack without English as well.
        EXPECT_EQ(EnumerateGameLanguages(ctx), !c.files.empty()) << c.what;
        EXPECT_EQ(ChooseStartLanguage(ctx), c.ok) << c.what;
        EXPECT_EQ(ctx.current.language, c.loaded) << c.what;
        EXPECT_EQ(ctx.current.languageRow, c.row) << c.what;
        // Whatever the language lacks (these lack every menu text), or all of it, is English.
        EXPECT_EQ(Text(ctx, "tMenuSTART"), "New Game") << c.what;
        EXPECT_EQ(ctx.languages.at(ctx.current.languageRow).code, c.loaded) << c.what;
        const std::string log = FinishLog(ctx);
        // The log names the language that was loaded, not the one asked for: choosing fr_FR gives
        // "Load language (en_GB)". The line about built-in texts follows only after a failure.
        const std::string line = "\r\n[STARTING GAME]\r\nLoad language (" + c.loaded + "):\t\t" +
                                 (c.ok ? "OK\r\n" : "FAILED\r\nTexts:\t\tbuilt-in English\r\n");
        EXPECT_NE(log.find(line), std::string::npos) << c.what << "\n" << log;
    }
}

TEST_F(StartLanguageTest, AvailableLanguagesAreLoggedInListOrder) {
    // The pack holds the files in neither name nor code order, so the sorted log below cannot come
    // from the order of the entries.
    WriteZip(kLanguagePack, {{"fi_FI.language", Language("Suomi")},
                             {"de_DE.language", Language("Deutsch")},
                             {"en_GB.language", Language("English")}});
    HeadlessRuntime rt;
    GameContext ctx{rt};
    StartLog(ctx);
    EXPECT_TRUE(EnumerateGameLanguages(ctx));
    // Compares the whole log, so a missing, doubled or additional line fails too.
    EXPECT_EQ(FinishLog(ctx),
              "Tinselkin\r\n\r\n[AVAILABLE LANGUAGES]\r\nLanguage:\t\tDeutsch\r\nLanguage:\t\tEnglish\r\n"
              "Language:\t\tSuomi\r\n");
}

TEST_F(StartLanguageTest, APackOfThousandsOffersTheFirstByNameOnly) {
    // Pads the number to four digits, so that sorting by bytes agrees with sorting by number for
    // values below 10000.
    const auto numbered = [](const char* prefix, std::size_t i) {
        char text[24];
        std::snprintf(text, sizeof text, "%s%04zu", prefix, i);
        return std::string(text);
    };
    std::vector<PackFile> files;
    // Counts down from kMaxOfferedLanguages + 39 to 0; testing before the decrement lets an
    // unsigned counter stop after 0. The pack thus starts with the names that sort last, and a
    // list that merely kept the first entries it read would fail.
    for (std::size_t i = kMaxOfferedLanguages + 40; i-- > 0;)
        files.push_back({numbered("l", i) + ".language", Language(numbered("Name ", i))});
    WriteZip(kLanguagePack, files);
    HeadlessRuntime rt;
    GameContext ctx{rt};
    StartLog(ctx);
    ASSERT_TRUE(EnumerateGameLanguages(ctx));
    // The pack has no English: the built-in one takes its place by name, and the last goes.
    ASSERT_EQ(ctx.languages.size(), kMaxOfferedLanguages);
    // "English" is in front because 'E' sorts before the 'N' of "Name".
    EXPECT_EQ(ctx.languages.front().name, "English");
    EXPECT_EQ(ctx.languages[1].name, numbered("Name ", 0));
    // The built-in English uses one of the places, so one fewer is left for the pack. With a limit
    // of 10, for example, the list would be English and the numbers 0 to 8, which makes the last
    // one the limit minus 2.
    EXPECT_EQ(ctx.languages.back().name, numbered("Name ", kMaxOfferedLanguages - 2));
    // A language past the limit is not offered, so the start does not choose it.
    ctx.current.language = numbered("l", kMaxOfferedLanguages + 1);
    // The chosen file does exist in the pack, whose numbers run up to the limit plus 39. The
    // fallback therefore shows that the choice goes by the offered list and not by what the
    // archive contains.
    ChooseStartLanguage(ctx);
    EXPECT_EQ(ctx.current.language, kFallbackLanguage);
}

// No pack: the built-in English is the one language offered, and the game is in it.
TEST_F(StartLanguageTest, NoLanguagesOfferTheBuiltInEnglish) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    StartLog(ctx);
    // Both calls report failure, yet the context ends up usable: one language in the list, a valid
    // row, and a text for each built-in key.
    EXPECT_FALSE(EnumerateGameLanguages(ctx));
    EXPECT_FALSE(ChooseStartLanguage(ctx));
    EXPECT_EQ(FinishLog(ctx),
              "Tinselkin\r\n\r\n[AVAILABLE LANGUAGES]\r\nLanguage:\t\tEnglish (built in)\r\n\r\n"
              "[STARTING GAME]\r\nLoad language (en_GB):\t\tFAILED\r\nTexts:\t\tbuilt-in English\r\n");
    ASSERT_EQ(ctx.languages.size(), 1u);
    EXPECT_EQ(ctx.languages[0].code, "en_GB");
    EXPECT_EQ(ctx.current.languageRow, 0);
    // Goes through the complete built-in table, so a key that was not copied into the game's texts
    // is named in the failure.
    for (const BuiltInText& entry : BuiltInEnglish())
        EXPECT_EQ(Text(ctx, entry.key), entry.text) << entry.key;
    // Chosen again in the settings, it is still the built-in English, over another language's texts.
    ctx.texts["tMenuSTART"] = "Neues Spiel";
    // The result is false because no pack supplies en_GB, but the texts change all the same: the
    // built-in English replaces the German value set just above.
    EXPECT_FALSE(LoadGameLanguage(ctx, "en_GB"));
    EXPECT_EQ(Text(ctx, "tMenuSTART"), "New Game");
}

TEST_F(StartLanguageTest, SwitchingLanguageKeepsTextsTheNewOneLacks) {
    // Each text answers one question: tMenuOK is in both files with different values,
    // tCreditsMUSIC only in the English one.
    WriteZip(kLanguagePack, {{"en_GB.language", Language("English", "tMenuOK = OK\ntCreditsMUSIC = Music\n")},
                             {"de_DE.language", Language("Deutsch", "tMenuOK = Gut\n")}});
    HeadlessRuntime rt;
    GameContext ctx{rt};
    StartLog(ctx);
    ctx.current.language = "en_GB";
    EnumerateGameLanguages(ctx);
    ASSERT_TRUE(ChooseStartLanguage(ctx));
    EXPECT_TRUE(LoadGameLanguage(ctx, "de_DE"));
    // A failed switch must leave the texts alone; tMenuOK is checked after it and still has the
    // German "Gut".
    EXPECT_FALSE(LoadGameLanguage(ctx, "xx_XX"));
    EXPECT_EQ(Text(ctx, "tMenuOK"), "Gut");
    EXPECT_EQ(Text(ctx, "tCreditsMUSIC"), "Music");
    const std::string log = FinishLog(ctx);
    // Searched as one piece, so the three loads must be logged in this order with nothing between
    // them.
    EXPECT_NE(log.find("Load language (en_GB):\t\tOK\r\nLoad language (de_DE):\t\tOK\r\nLoad language "
                       "(xx_XX):\t\tFAILED\r\n"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace tk
