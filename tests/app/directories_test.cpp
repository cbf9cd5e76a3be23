/*
 * Checks where the game looks for its data, where it keeps a player's files, and how start-up
 * picks between the places a preferences file may lie in. The answers depend on environment
 * variables, the current directory and files on disk, so each test gets a fresh scratch folder and
 * has the environment put back afterwards. The early tests take the path, locale and folder
 * functions one at a time. The later ones run the whole start-up step on a context that has only
 * its game folder set, then look at the paths, the settings and what was made on disk.
 */
#include "app/directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/preferences.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts every one back as it was afterwards.
class EnvironmentScope {
public:
    EnvironmentScope() {
        // A variable that a test changes has to be in this list, or its new value stays for the
        // tests that run after it in the same process.
        for (const char* name : {"XDG_DATA_HOME", "HOME", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional marks a variable that was not set, which differs from one set to
            // "".
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~EnvironmentScope() {
        for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    // nullptr unsets.
    static void Set(const char* name, const char* value) {
        // The last argument of setenv is 1 so that a value already there is replaced.
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    static void Locale(const char* all, const char* messages, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DirectoriesTest : public ::testing::Test {
protected:
    // As a member, this saves the environment before SetUp runs and restores it after TearDown,
    // when the fixture is destroyed.
    EnvironmentScope env;
    fs::path root;
    void SetUp() override { root = testing::FreshTestDir("tk-dirs"); }
    void TearDown() override { fs::remove_all(root); }
    std::string Root() const { return root.string(); }
};

// XDG_DATA_HOME is taken first, then HOME with ".local/share" added, and each counts only as an
// absolute path. Closing slashes are dropped before the rest is joined on, so "/home/me//" gives
// "/home/me/.local/share/..." and "/" gives a path with a single leading slash. With neither
// usable the result is empty.
TEST_F(DirectoriesTest, UserDirectoryComesFromXdgDataHomeElseHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/Quillmoth game studio/Tinselkin/"},
        {"/data/me/", "/home/me", "/data/me/Quillmoth game studio/Tinselkin/"},
        {nullptr, "/home/me", "/home/me/.local/share/Quillmoth game studio/Tinselkin/"},
        {"", "/home/me//", "/home/me/.local/share/Quillmoth game studio/Tinselkin/"},
        // A relative XDG_DATA_HOME is not to be used.
        {"relative/data", "/home/me", "/home/me/.local/share/Quillmoth game studio/Tinselkin/"},
        {nullptr, "/", "/.local/share/Quillmoth game studio/Tinselkin/"},
        {"/", nullptr, "/Quillmoth game studio/Tinselkin/"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"relative", "also/relative", ""},
    };
    for (const auto& c : cases) {
        // A null pointer must not reach std::string, so an unset variable is traced by a word of
        // its own.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EnvironmentScope::Set("XDG_DATA_HOME", c.xdg);
        EnvironmentScope::Set("HOME", c.home);
        EXPECT_EQ(UserDirectoryPath(kUserSubPath), c.expected);
    }
}

// The first variable that is not empty decides, even when it names no language: LC_ALL as "C"
// gives an empty name and does not fall through to es_ES. What follows "." or "@" is cut off, so
// "de_DE.UTF-8@euro" becomes "de_DE", which then splits into "de" and "DE".
TEST_F(DirectoriesTest, LocaleNameInItsThreeKinds) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* full;
        const char* language;
        const char* region;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8@euro", "de_DE", "de", "DE"},
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB", "en", "GB"},
        {nullptr, nullptr, "fr_FR", "fr_FR", "fr", "FR"},
        {nullptr, nullptr, "sr_RS@latin", "sr_RS", "sr", "RS"},
        {nullptr, nullptr, "pt", "pt", "pt", ""},
        {nullptr, nullptr, "C", "", "", ""},
        {nullptr, nullptr, "C.UTF-8", "", "", ""},
        {nullptr, nullptr, "POSIX", "", "", ""},
        {nullptr, nullptr, nullptr, "", "", ""},
        {"", "", "", "", "", ""},
        // LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {"it_IT.UTF-8", "es_ES", "de_DE", "it_IT", "it", "IT"},
        {nullptr, "es_ES.UTF-8", "de_DE", "es_ES", "es", "ES"},
        {"", "", "nl_BE", "nl_BE", "nl", "BE"},
        {"C", "es_ES", "de_DE", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EnvironmentScope::Locale(c.all, c.messages, c.lang);
        EXPECT_EQ(SystemLocaleName(kLocaleFull), c.full);
        EXPECT_EQ(SystemLocaleName(kLocaleLanguage), c.language);
        EXPECT_EQ(SystemLocaleName(kLocaleRegion), c.region);
        // A kind outside the three known ones gives an empty name, on either side of the range.
        EXPECT_EQ(SystemLocaleName(3), "");
        EXPECT_EQ(SystemLocaleName(-1), "");
    }
}

TEST_F(DirectoriesTest, CreateDirectoryPathMakesEveryMissingPart) {
    const struct {
        std::string path;
        std::string made;  // what must be a directory afterwards
    } cases[] = {
        {Root() + "/a/b/c/", Root() + "/a/b/c"},
        {Root() + "/d/e/f", Root() + "/d/e/f"},       // no trailing "/"
        {Root() + "/a/b/g//h", Root() + "/a/b/g/h"},  // some parts there, a doubled "/"
        {Root() + "/with space/Quillmoth game studio/Tinselkin/",
         Root() + "/with space/Quillmoth game studio/Tinselkin"},
        {Root(), Root()},  // nothing to do
        {"/", "/"},
    };
    // The cases run in order on one folder: the third finds "a/b" already made by the first and
    // has only "g" and "h" left to make.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(CreateDirectoryPath(c.path));
        EXPECT_TRUE(fs::is_directory(c.made));
    }
}

TEST_F(DirectoriesTest, CreateDirectoryPathWorksRelativeToTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const bool made = CreateDirectoryPath("rel/one/two");
    // The current directory belongs to the whole process, and TearDown deletes this one, so it is
    // put back before anything is checked; the result waits in a variable until then.
    fs::current_path(before);
    EXPECT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(root / "rel" / "one" / "two"));
}

// True means that something stands at the path, not that it is a directory, so a caller cannot
// take it as proof that files can be put there.
TEST_F(DirectoriesTest, CreateDirectoryPathReportsAPartThatCannotBeMade) {
    std::ofstream(root / "file") << "x";
    // The path itself is there (as a file): nothing to do.
    EXPECT_TRUE(CreateDirectoryPath(Root() + "/file"));
    // A file in the way: what lies below it cannot be made, and the result says so.
    EXPECT_FALSE(CreateDirectoryPath(Root() + "/file/below/deeper/"));
    EXPECT_TRUE(fs::is_regular_file(root / "file"));
}

TEST_F(DirectoriesTest, DataFolderIsBesideTheGameElseWhereTheInstallationPutIt) {
    // An installed tree: prefix/bin with the game, prefix/share/tinselkin with its data.
    const std::string prefix = Root() + "/prefix/";
    fs::create_directories(prefix + "bin");
    fs::create_directories(prefix + "share/tinselkin");
    fs::create_directories(Root() + "/copied");
    fs::create_directories(Root() + "/empty/bin");
    fs::create_directories(Root() + "/folder/bin");
    fs::create_directories(Root() +
                           "/folder/share/tinselkin/TinselkinData.tkn");  // a folder, not the archive
    // One byte is enough here, since the search asks whether a file of this name is there and not
    // whether it holds a readable archive.
    std::ofstream(prefix + "share/tinselkin/TinselkinData.tkn") << "x";
    std::ofstream(Root() + "/copied/TinselkinData.tkn") << "x";
    const struct {
        std::string executableDir;
        std::string installedData;
        std::string expected;
    } cases[] = {
        {prefix + "bin/", "../share/tinselkin/", prefix + "share/tinselkin/"},
        {prefix + "bin/", "../share/tinselkin", prefix + "share/tinselkin/"},
        {prefix + "bin/", "./../share//tinselkin/", prefix + "share/tinselkin/"},
        {prefix + "bin/", "../../prefix/share/tinselkin/", prefix + "share/tinselkin/"},
        // The data beside the game wins: a build folder or a copied game.
        {Root() + "/copied/", "../share/tinselkin/", Root() + "/copied/"},
        {prefix + "share/tinselkin/", "../nowhere/", prefix + "share/tinselkin/"},
        // Found nowhere: the game's own folder, where the missing archive is then reported.
        {Root() + "/empty/bin/", "../share/tinselkin/", Root() + "/empty/bin/"},
        {prefix + "bin/", "../share/elsewhere/", prefix + "bin/"},
        {Root() + "/folder/bin/", "../share/tinselkin/", Root() + "/folder/bin/"},
        {"", "../share/tinselkin/", ""},
        // ".." at the root stays there.
        {"/", "../../", "/"},
    };
    // The installed path is joined to the game's folder and tidied as text. From "prefix/bin/",
    // the path "./../share//tinselkin/" loses its "." and its doubled slash, ".." takes away
    // "bin", and "prefix/share/tinselkin/" is left. The closing slash is added where it is absent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executableDir + " + " + c.installedData);
        EXPECT_EQ(GameDataDirectory(c.executableDir, c.installedData), c.expected);
    }
}

// Step 5 of start-up, on a game folder and a data home of the test's own.
class SettleTest : public DirectoriesTest {
protected:
    // Declared before ctx, which is built on it, so that it is made first and destroyed last.
    HeadlessRuntime rt;
    GameContext ctx{rt};
    std::string gameDir;
    fs::path dataHome;
    std::string userDir;
    void SetUp() override {
        // The base class has to run first, because it fills in root, from which the paths below
        // are built.
        DirectoriesTest::SetUp();
        gameDir = Root() + "/game/";
        fs::create_directories(gameDir);
        // This path is only named, not made, so a test can tell from the disk whether start-up
        // created it.
        dataHome = root / "home" / "deep" / "data";
        userDir = dataHome.string() + "/Quillmoth game studio/Tinselkin/";
        EnvironmentScope::Set("XDG_DATA_HOME", dataHome.c_str());
        // This locale differs from the English fallback and from the languages the tests write
        // into files, so "fr_FR" in a result shows that the locale was used.
        EnvironmentScope::Locale(nullptr, nullptr, "fr_FR.UTF-8");
        ctx.paths.gameDir = gameDir;
    }
    // The file name is added directly, so the directory must end in "/" and must already exist. A
    // file left by an earlier call is overwritten.
    static void Put(const std::string& directory, const std::string& bytes) {
        std::ofstream(directory + kPreferencesFileName, std::ios::binary) << bytes;
    }
};

TEST_F(SettleTest, PreferencesInGameDirWin) {
    Put(gameDir, "[Settings]\r\nMusic = 0\r\nGameScreen = 1\r\n");  // no Language
    // The default is checked first, so that the 1 found afterwards must have come from the file.
    EXPECT_EQ(ctx.current.gameScreen, 2);
    SettleDirectoriesAndPreferences(ctx);
    EXPECT_EQ(ctx.paths.gameDir, gameDir);
    EXPECT_EQ(ctx.paths.userDir, userDir);
    EXPECT_EQ(ctx.paths.saveTo, gameDir);
    EXPECT_EQ(ctx.current.music, 0);
    EXPECT_EQ(ctx.current.gameScreen, 1);
    EXPECT_EQ(ctx.current.screenMode, "1280x720");
    // No default from the locale here, even though the file named no language.
    EXPECT_EQ(ctx.current.language, "");
    // The user directory's path is worked out even here, but nothing is made on disk when the
    // preferences lie in the game's folder.
    EXPECT_FALSE(fs::exists(dataHome));
}

TEST_F(SettleTest, PreferencesInGameDirWinOverThoseInUserDir) {
    fs::create_directories(userDir);
    Put(userDir, "[Settings]\r\nLanguage = de_DE\r\nMusic = 0\r\nScreenMode = 800x600\r\n");
    Put(gameDir, "[Settings]\r\nLanguage = it_IT\r\n");
    SettleDirectoriesAndPreferences(ctx);
    EXPECT_EQ(ctx.paths.saveTo, gameDir);
    EXPECT_EQ(ctx.current.language, "it_IT");
    // The two files are not merged: the user directory's Music = 0 and 800x600 are passed over,
    // and what the game folder's file leaves out keeps its default.
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(ctx.current.screenMode, "1280x720");
}

// None of the data home's folders exists yet, so this also covers making several levels at once.
TEST_F(SettleTest, FirstRunMakesUserDirAndTakesTheLocale) {
    SettleDirectoriesAndPreferences(ctx);
    EXPECT_EQ(ctx.paths.userDir, userDir);
    EXPECT_EQ(ctx.paths.saveTo, userDir);
    EXPECT_TRUE(fs::is_directory(userDir));
    EXPECT_EQ(ctx.current.language, "fr_FR");
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(ctx.current.gameScreen, 2);
    EXPECT_EQ(ctx.current.screenMode, "1280x720");
    // Nothing is written before the quit.
    EXPECT_FALSE(fs::exists(userDir + kPreferencesFileName));
    EXPECT_FALSE(fs::exists(gameDir + kPreferencesFileName));

    // The quit then writes there, and the next start reads it back.
    SavePreferences(ctx);
    HeadlessRuntime rt2;
    GameContext next{rt2};
    next.paths.gameDir = gameDir;
    // The locale now says German, so the "fr_FR" expected below can come only from the saved file.
    EnvironmentScope::Locale(nullptr, nullptr, "de_DE");
    SettleDirectoriesAndPreferences(next);
    EXPECT_EQ(next.paths.saveTo, userDir);
    EXPECT_EQ(next.current.language, "fr_FR");
}

TEST_F(SettleTest, EmptyLocaleGivesEnglish) {
    // The cast is needed because the loop's list must have one element type, and a bare nullptr
    // has a type of its own.
    for (const char* lang : {"C", "POSIX", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(lang ? lang : "(unset)");
        EnvironmentScope::Locale(nullptr, nullptr, lang);
        // Each pass needs a new context, since start-up fills in the language and a reused one
        // would no longer begin empty.
        GameContext fresh{rt};
        fresh.paths.gameDir = gameDir;
        SettleDirectoriesAndPreferences(fresh);
        EXPECT_EQ(fresh.current.language, "en_GB");
        EXPECT_EQ(fresh.paths.saveTo, userDir);
    }
}

// In the user directory the locale fills in a language that is empty, whether the key is absent or
// holds only blanks, and the file's other settings still count. A file in the game's folder gets
// no such default.
TEST_F(SettleTest, UserDirFileIsReadAndAnEmptyLanguageStillTakesTheLocale) {
    const struct {
        const char* file;
        const char* language;
        std::int32_t music;
    } cases[] = {
        {"[Settings]\r\nLanguage = pl_PL\r\nMusic = 0\r\n", "pl_PL", 0},
        {"[Settings]\r\nMusic = 0\r\n", "fr_FR", 0},
        {"[Settings]\r\nLanguage =   \r\n", "fr_FR", 1},
    };
    fs::create_directories(userDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Put(userDir, c.file);
        GameContext fresh{rt};
        fresh.paths.gameDir = gameDir;
        SettleDirectoriesAndPreferences(fresh);
        EXPECT_EQ(fresh.paths.saveTo, userDir);
        EXPECT_EQ(fresh.current.language, c.language);
        EXPECT_EQ(fresh.current.music, c.music);
    }
}

TEST_F(SettleTest, UserDirThatIsAFileIsLeftAlone) {
    // Something already stands there: it is not made again, no file is found, the defaults stay.
    fs::create_directories(dataHome / "Quillmoth game studio");
    std::ofstream(dataHome / "Quillmoth game studio" / "Tinselkin") << "not a folder";
    SettleDirectoriesAndPreferences(ctx);
    EXPECT_EQ(ctx.paths.saveTo, userDir);
    EXPECT_TRUE(fs::is_regular_file(dataHome / "Quillmoth game studio" / "Tinselkin"));
    EXPECT_EQ(ctx.current.language, "fr_FR");
}

TEST_F(SettleTest, NoDataFolderMeansBareFileNames) {
    EnvironmentScope::Set("XDG_DATA_HOME", nullptr);
    EnvironmentScope::Set("HOME", nullptr);
    const fs::path before = fs::current_path();
    // With no user directory the file name is used bare and so means the current directory; moving
    // to the scratch folder keeps the test away from the one it was started in.
    fs::current_path(root);
    SettleDirectoriesAndPreferences(ctx);
    // The file is then looked for in the current directory.
    Put(Root() + "/", "[Settings]\r\nLanguage = cy_GB\r\n");
    // The first context ran before the file was written and took the locale. This one finds the
    // file through the current directory, as the game folder is a subfolder that holds none.
    GameContext next{rt};
    next.paths.gameDir = gameDir;
    SettleDirectoriesAndPreferences(next);
    // The old directory is restored before the checks, because TearDown removes the scratch
    // folder.
    fs::current_path(before);
    EXPECT_EQ(ctx.paths.userDir, "");
    EXPECT_EQ(ctx.paths.saveTo, "");
    EXPECT_EQ(ctx.current.language, "fr_FR");
    EXPECT_EQ(next.paths.saveTo, "");
    EXPECT_EQ(next.current.language, "cy_GB");
}

}  // namespace
}  // namespace tk
