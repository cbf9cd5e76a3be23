#include "app/preferences.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/best_results.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// The file a first run writes with the defaults and an English locale, byte for byte.
const std::string kFirstRunFile =
    "\xEF\xBB\xBF\r\n"
    "; Tinselkin 1.0 Preferences\r\n"
    "[Settings]\r\n"
    "Language = en_GB\r\n"
    "Music = 1\r\n"
    "GameScreen = 2\r\n"
    "ScreenMode = 1280x720\r\n";

Settings Made(std::string language, std::int32_t music, std::int32_t gameScreen, std::string screenMode) {
    Settings s;
    s.language = std::move(language);
    s.music = music;
    s.gameScreen = gameScreen;
    s.screenMode = std::move(screenMode);
    return s;
}

// Only the four kept settings matter here.
void ExpectSettings(const Settings& actual, const Settings& expected) {
    EXPECT_EQ(actual.language, expected.language);
    EXPECT_EQ(actual.music, expected.music);
    EXPECT_EQ(actual.gameScreen, expected.gameScreen);
    EXPECT_EQ(actual.screenMode, expected.screenMode);
    EXPECT_EQ(actual.boardSize, expected.boardSize);
    EXPECT_EQ(actual.people, expected.people);
    EXPECT_EQ(actual.opponent, expected.opponent);
}

// Settings that differ from every default and from anything a file below holds, so that a value
// left alone or a default taken shows.
Settings Untouched() {
    return Made("xx_XX", 7, 9, "1x1");
}

class PrefsDirTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = testing::FreshTestDir("tk-prefs"); }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string Dir() const { return dir.string() + "/"; }
    fs::path File() const { return dir / kPreferencesFileName; }
    void Put(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string Contents() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Nothing but the preferences file may be left in the folder (no temporary file).
    std::size_t EntriesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(PrefsDirTest, FirstRunFileHasTheExactBytes) {
    ASSERT_TRUE(WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")));
    EXPECT_EQ(Contents(), kFirstRunFile);
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST(FormatSettingsTest, WritesEveryValueAsItIs) {
    const struct {
        Settings settings;
        std::string keyLines;
    } cases[] = {
        {Made("", 0, 0, "800x600"), "Language = \r\nMusic = 0\r\nGameScreen = 0\r\nScreenMode = 800x600\r\n"},
        {Made("de_DE", -3, 1, "1920x1080"),
         "Language = de_DE\r\nMusic = -3\r\nGameScreen = 1\r\nScreenMode = 1920x1080\r\n"},
        {Made("fr_FR", 2147483647, -2147483647 - 1, "x"),
         "Language = fr_FR\r\nMusic = 2147483647\r\nGameScreen = -2147483648\r\nScreenMode = x\r\n"},
        // Text is written in UTF-8 as it stands.
        {Made("Fran\xC3\xA7"
              "ais",
              1, 2, "1280x720"),
         "Language = Fran\xC3\xA7"
         "ais\r\nMusic = 1\r\nGameScreen = 2\r\nScreenMode = 1280x720\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSettings(c.settings),
                  "\xEF\xBB\xBF\r\n; Tinselkin 1.0 Preferences\r\n[Settings]\r\n" + c.keyLines);
    }
}

TEST_F(PrefsDirTest, WrittenFileReadsBackToTheSameValues) {
    const Settings cases[] = {
        Made("en_GB", 1, 2, "1280x720"),
        Made("", 0, 0, "800x600"),
        Made("pt_BR", 5, 1, "0x0"),
        Made("de_DE", -1, 7, "99999x99999"),
        Made("\xC3\xA9t\xC3\xA9", 1, 2, "a = b"),
    };
    for (const Settings& written : cases) {
        ASSERT_TRUE(WriteSettingsFile(Dir(), written));
        Settings read = Untouched();
        ASSERT_TRUE(ReadSettingsFile(Dir(), read));
        Settings expected = written;
        expected.music = written.music != 0 ? 1 : 0;  // music reads as on or off
        ExpectSettings(read, expected);
    }
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(PrefsDirTest, WritingReplacesTheWholeOldFile) {
    Put(std::string(5000, 'z') + "\r\n[Other]\r\nKeep = me\r\n");
    ASSERT_TRUE(WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")));
    EXPECT_EQ(Contents(), kFirstRunFile);
}

TEST_F(PrefsDirTest, MissingFileReadsAsFalseAndLeavesTheSettingsAlone) {
    Settings settings = Untouched();
    EXPECT_FALSE(ReadSettingsFile(Dir(), settings));
    ExpectSettings(settings, Untouched());
    // A directory where the file should be is no file either.
    fs::create_directory(File());
    EXPECT_FALSE(ReadSettingsFile(Dir(), settings));
    ExpectSettings(settings, Untouched());
}

// What a file's text reads as. Settings start as Untouched(), so GameScreen's default (its value
// before reading) shows as 9, the other defaults as "", 1 and "1280x720".
TEST(ParseSettingsTest, ReadsWhatTheTextSays) {
    const struct {
        const char* what;
        std::string bytes;
        Settings expected;
    } cases[] = {
        {"our own file", kFirstRunFile, Made("en_GB", 1, 2, "1280x720")},
        {"empty file: every default", "", Made("", 1, 9, "1280x720")},
        {"only the group and music off", "[Settings]\r\nMusic = 0\r\n", Made("", 0, 9, "1280x720")},
        {"hand-edited: Latin-1 comment, lower case, no spaces, no mark",
         "; pr\xE9"
         "f\xE9rences de No\xEBl\nlanguage=fr_FR\nmusic=0\ngamescreen=1\nscreenmode=1024x768\n",
         Made("fr_FR", 0, 1, "1024x768")},
        {"Latin-1 value becomes UTF-8",
         "Language = Fran\xE7"
         "ais\n",
         Made("Fran\xC3\xA7"
              "ais",
              1, 9, "1280x720")},
        {"UTF-8 value after the mark",
         "\xEF\xBB\xBFLanguage = Fran\xC3\xA7"
         "ais\n",
         Made("Fran\xC3\xA7"
              "ais",
              1, 9, "1280x720")},
        {"without the mark, UTF-8 bytes are Latin-1 characters", "Language = \xC3\xA7\n",
         Made("\xC3\x83\xC2\xA7", 1, 9, "1280x720")},
        {"broken UTF-8 after the mark becomes U+FFFD",
         "\xEF\xBB\xBFLanguage = a\xFF"
         "b\xC3\n",
         Made("a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD",
              1, 9, "1280x720")},
        {"odd letter case in keys and group", "[sEtTiNgS]\r\nLANGUAGE = it_IT\r\nmUsIc = 0\r\n",
         Made("it_IT", 0, 9, "1280x720")},
        {"blanks around keys, '=' and values", "  \t Language \t=\t  es_ES \t \r\n\tMusic   =0\r\n",
         Made("es_ES", 0, 9, "1280x720")},
        {"comments and blank lines between",
         ";top\r\n\r\n[Settings]\r\n  ; Music = 1\r\n\r\n   \r\nMusic = 0\r\n", Made("", 0, 9, "1280x720")},
        {"a key given twice: the first wins",
         "[Settings]\nMusic = 0\nMusic = 1\nLanguage = a\nlanguage = b\n", Made("a", 0, 9, "1280x720")},
        {"keys of another group do not count",
         "[Other]\nMusic = 0\nLanguage = no\n[Settings]\nGameScreen = 1\n[Later]\nScreenMode = 5x5\n",
         Made("", 1, 1, "1280x720")},
        {"only the first Settings group is read", "[Settings]\nMusic = 0\n[Settings]\nLanguage = late\n",
         Made("", 0, 9, "1280x720")},
        {"no Settings group: the keys before the first group",
         "Language = top\nMusic = 0\n[Other]\nGameScreen = 1\n", Made("top", 0, 9, "1280x720")},
        {"no group at all: the whole file", "Music = 0\r\nScreenMode = 640x480\r\n",
         Made("", 0, 9, "640x480")},
        {"keys before the Settings group do not count", "Music = 0\n[Settings]\nLanguage = x\n",
         Made("x", 1, 9, "1280x720")},
        {"group name runs to ']' or the line's end", "[Settings\nMusic = 0\n", Made("", 0, 9, "1280x720")},
        {"group name is not trimmed", "[ Settings ]\nMusic = 0\n[Settings ]\nMusic = 5\n",
         Made("", 1, 9, "1280x720")},
        {"music other than 0 is on", "Music = 3\n", Made("", 1, 9, "1280x720")},
        {"lines split at CR alone", "[Settings]\rMusic = 0\rGameScreen = 0\r", Made("", 0, 0, "1280x720")},
        {"a value keeps inner spaces and '='", "ScreenMode =  12 x = 34  \n", Made("", 1, 9, "12 x = 34")},
        {"a key without '=' has an empty value", "Language\nMusic\n", Made("", 0, 9, "1280x720")},
        {"a key line with an empty value", "ScreenMode =\nLanguage = \t\n", Made("", 1, 9, "")},
        {"ScreenMode is text, whatever it says", "ScreenMode = 0x0\n", Made("", 1, 9, "0x0")},
        {"ScreenMode too large for any screen", "ScreenMode = 99999x99999\n", Made("", 1, 9, "99999x99999")},
        {"the comment's space is no key", "; Music = 0\n", Made("", 1, 9, "1280x720")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings = Untouched();
        ParseSettings(c.bytes, settings);
        ExpectSettings(settings, c.expected);
    }
}

TEST(ParseSettingsTest, IntegersReadFromTheirLeadingDigits) {
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"2", 2},
        {"5", 5},
        {"-1", -1},
        {"+4", 4},
        {"007", 7},
        {"12abc", 12},
        {"3 4", 3},
        {"1.9", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"--5", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (const char* key : {"Music", "GameScreen"}) {
            Settings settings = Untouched();
            ParseSettings(std::string(key) + " = " + c.value + "\r\n", settings);
            // Music is only ever off or on.
            if (std::string(key) == "Music")
                EXPECT_EQ(settings.music, c.expected != 0 ? 1 : 0);
            else
                EXPECT_EQ(settings.gameScreen, c.expected);
        }
    }
}

// The game's choices (board, people, the computer) live under keys added after the first four: a
// player who never changed them keeps the file of four keys, and a value the game does not know
// reads as the default.
TEST(ParseSettingsTest, TheGameChoicesReadTheirValuesAndDefaultsForAnythingElse) {
    const struct {
        std::string line;
        int boardSize, people, opponent;
    } cases[] = {
        {"Board = 4x3", kBoardSmall, 1, kNoOpponent},
        {"Board = 6X4 ", kBoardMedium, 1, kNoOpponent},
        {"Board = 8x6", kBoardLarge, 1, kNoOpponent},
        {"Board = 5x5", kBoardLarge, 1, kNoOpponent},
        {"Board =", kBoardLarge, 1, kNoOpponent},
        {"Players = 4", kBoardLarge, 4, kNoOpponent},
        {"Players = 0", kBoardLarge, 1, kNoOpponent},
        {"Players = 5", kBoardLarge, 1, kNoOpponent},
        {"Players = -2", kBoardLarge, 1, kNoOpponent},
        {"Players = 2 people", kBoardLarge, 1, kNoOpponent},
        {"Players = 99999999999", kBoardLarge, 1, kNoOpponent},
        {"Opponent = hard", kBoardLarge, 1, kOpponentHard},
        {"Opponent = Easy", kBoardLarge, 1, kOpponentEasy},
        {"Opponent = medium", kBoardLarge, 1, kOpponentMedium},
        {"Opponent = strong", kBoardLarge, 1, kNoOpponent},
        {"Opponent = 3", kBoardLarge, 1, kNoOpponent},
    };
    for (const auto& c : cases) {
        Settings settings = Untouched();
        settings.boardSize = kBoardSmall;  // whatever was there, a value read or the default replaces it
        settings.people = 3;
        settings.opponent = kOpponentEasy;
        ParseSettings("[Settings]\r\n" + c.line + "\r\n", settings);
        EXPECT_EQ(settings.boardSize, c.boardSize) << c.line;
        EXPECT_EQ(settings.people, c.people) << c.line;
        EXPECT_EQ(settings.opponent, c.opponent) << c.line;
    }

    Settings chosen = Untouched();
    const std::string untouched = FormatSettings(chosen);
    EXPECT_EQ(untouched.find("Board"), std::string::npos) << untouched;
    chosen.boardSize = kBoardMedium;
    chosen.people = 2;
    chosen.opponent = kOpponentHard;
    const std::string written = FormatSettings(chosen);
    // The first four lines as before, the new keys after them.
    EXPECT_EQ(written, untouched + "Board = 6x4\r\nPlayers = 2\r\nOpponent = hard\r\n");
    Settings again = Untouched();
    ParseSettings(written, again);
    EXPECT_EQ(again.boardSize, kBoardMedium);
    EXPECT_EQ(again.people, 2);
    EXPECT_EQ(again.opponent, kOpponentHard);

    // The card set, by name, after them; none is the game's own cards and is not written.
    chosen.cardSet = "Grandma's 80th";
    const std::string withSet = FormatSettings(chosen);
    EXPECT_EQ(withSet, written + "CardSet = Grandma's 80th\r\n");
    ParseSettings(withSet, again);
    EXPECT_EQ(again.cardSet, "Grandma's 80th");
    ParseSettings("[Settings]\r\nCardSet = \r\n", again);
    EXPECT_EQ(again.cardSet, "");
    again.cardSet = "Family";
    ParseSettings("[Settings]\r\nMusic = 1\r\n", again);
    EXPECT_EQ(again.cardSet, "") << "a file without the key reads as the game's own cards";
}

TEST(ParseSettingsTest, BinaryNoiseReadsWithoutHarm) {
    std::mt19937 dice(20241224);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(dice() % 3000, '\0');
        for (char& b : bytes) b = static_cast<char>(dice());
        if (round % 3 == 0) bytes = "\xEF\xBB\xBF" + bytes;
        if (round % 5 == 0) bytes += "\n[Settings]\nLanguage =" + bytes.substr(0, 40) + "\n";
        Settings settings = Untouched();
        ParseSettings(bytes, settings);
        // Whatever came in, a value is one line without blanks at its end.
        for (const std::string& text : {settings.language, settings.screenMode}) {
            EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
            EXPECT_TRUE(text.empty() || (text.back() != ' ' && text.back() != '\t'));
        }
        // And it survives being written and read again.
        Settings again = Untouched();
        ParseSettings(FormatSettings(settings), again);
        ExpectSettings(again, settings);
    }
}

TEST_F(PrefsDirTest, NoiseFileIsReadAsAFileOfDefaults) {
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 37 + 11) % 256));
    Put(noise);
    Settings settings = Untouched();
    EXPECT_TRUE(ReadSettingsFile(Dir(), settings));
    EXPECT_EQ(settings.music, 1);
}

TEST_F(PrefsDirTest, OversizedFilesAreRefusedAsUnreadable) {
    const struct {
        std::uintmax_t size;
        bool readable;
    } cases[] = {
        {kMaxPreferencesBytes, true},
        {kMaxPreferencesBytes + 1, false},
        {std::uintmax_t{8} << 30, false},  // sparse: costs no disk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Put("[Settings]\r\nMusic = 0\r\n");
        fs::resize_file(File(), c.size);
        Settings settings = Untouched();
        EXPECT_EQ(ReadSettingsFile(Dir(), settings), c.readable);
        ExpectSettings(settings, c.readable ? Made("", 0, 9, "1280x720") : Untouched());
    }
}

// Runs fn in a child process without root's privileges where we have them (root writes anywhere),
// and returns what it returned.
bool RunUnprivileged(const std::function<bool()>& fn, uid_t owner) {
    if (::geteuid() != 0) return fn();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(owner) != 0 || ::setuid(owner) != 0) ::_exit(3);
        ::_exit(fn() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not drop privileges";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(PrefsDirTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    const std::string old = "[Settings]\r\nMusic = 0\r\n";
    Put(old);
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // The folder and the file are the user's own: only the folder's bits stop the writing.
        ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(File().c_str(), nobody, nobody), 0);
    }
    const auto write = [this] { return WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")); };

    ::chmod(dir.c_str(), 0555);
    EXPECT_FALSE(RunUnprivileged(write, nobody));
    EXPECT_EQ(Contents(), old);
    EXPECT_EQ(EntriesInDir(), 1u);

    // The same writer in the same folder made writable again succeeds: the failure was the folder's.
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(RunUnprivileged(write, nobody));
    EXPECT_EQ(Contents(), kFirstRunFile);
}

TEST_F(PrefsDirTest, WriteCutShortKeepsTheOldFileWhole) {
    // A full disk, as far as this process can tell: no file may grow past 16 bytes.
    const std::string old = "[Settings]\r\nMusic = 0\r\nLanguage = de_DE\r\n";
    Put(old);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(), old);
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(PrefsDirTest, MissingFolderFails) {
    EXPECT_FALSE(WriteSettingsFile(Dir() + "not/there/", Made("en_GB", 1, 2, "1280x720")));
    EXPECT_FALSE(fs::exists(dir / "not"));
}

TEST_F(PrefsDirTest, SavePreferencesWritesTheSettingsInForceToSaveTo) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.gameDir = Dir() + "game/";
    ctx.paths.userDir = Dir() + "user/";
    ctx.paths.saveTo = Dir();
    ctx.current = Made("en_GB", 1, 2, "1280x720");
    ctx.pending = Made("de_DE", 0, 0, "800x600");  // never applied, so never saved
    ctx.savePreferences = SavePreferences;
    ctx.savePreferences(ctx);
    EXPECT_EQ(Contents(), kFirstRunFile);
    EXPECT_EQ(EntriesInDir(), 1u);
}

mode_t ModeOf(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permission bits that apply to whoever runs the game decide, and a replaced file keeps them.
// The game reads the bits itself, so the answers hold for the super-user too, whom the kernel
// would let write anything.
TEST_F(PrefsDirTest, PermissionBitsDecideAndSurviveTheReplacement) {
    const std::string old = "[Settings]\r\nMusic = 0\r\n";
    const uid_t us = ::geteuid();
    const uid_t nobody = 65534;
    const struct {
        mode_t mode;
        uid_t owner;
        bool written;
    } cases[] = {
        {0444, us, false},     {0400, us, false}, {0466, us, false},  // our own bit decides, not the others'
        {0644, us, true},      {0600, us, true},  {0640, us, true},
        {0644, nobody, false},  // another user's file we may only read
        {0646, nobody, true},   // another user's file anyone may write
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode << " owned by " << std::dec << c.owner);
        if (c.owner != us && us != 0) continue;  // only the super-user can give a file away
        fs::remove(File());
        Put(old);
        // Given away, the file goes to a group we are not in either.
        const gid_t group = c.owner == us ? static_cast<gid_t>(-1) : static_cast<gid_t>(nobody);
        ASSERT_EQ(::chown(File().c_str(), c.owner, group), 0);
        ASSERT_EQ(::chmod(File().c_str(), c.mode), 0);
        EXPECT_EQ(IsReadOnlyFile(File().string()), !c.written);
        EXPECT_EQ(WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")), c.written);
        EXPECT_EQ(Contents(), c.written ? kFirstRunFile : old);
        EXPECT_EQ(ModeOf(File()), c.mode);
        struct stat info;
        ASSERT_EQ(::stat(File().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(EntriesInDir(), 1u);
    }
}

TEST_F(PrefsDirTest, ReadOnlyFileIsNotSavedAndTheLogSaysSo) {
    const std::string old = "[Settings]\r\nLanguage = de_DE\r\n";
    Put(old);
    ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
    const fs::path logDir = dir / "log";
    fs::create_directory(logDir);
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.saveTo = Dir();
    ctx.current = Made("en_GB", 1, 2, "1280x720");
    ASSERT_TRUE(CreateLogFile(ctx.log, (logDir / "log.txt").string(), "Tinselkin"));
    EnableLogging(ctx.log);

    EXPECT_FALSE(SavePreferences(ctx));
    CloseLogFile(ctx.log);
    EXPECT_EQ(Contents(), old);
    EXPECT_EQ(ModeOf(File()), 0444u);
    EXPECT_EQ(ReadText(logDir / "log.txt"), "Tinselkin\r\nSaving preferences (read-only):\t\tFAILED\r\n");

    // Any other failure has a line of its own; a save that works adds none.
    fs::remove(File());
    fs::create_directory(File());  // a folder where the file should be
    ASSERT_TRUE(CreateLogFile(ctx.log, (logDir / "log.txt").string(), "Tinselkin"));
    EnableLogging(ctx.log);
    EXPECT_FALSE(SavePreferences(ctx));
    fs::remove(File());
    EXPECT_TRUE(SavePreferences(ctx));
    CloseLogFile(ctx.log);
    EXPECT_EQ(Contents(), kFirstRunFile);
    EXPECT_EQ(ReadText(logDir / "log.txt"), "Tinselkin\r\nSaving preferences:\t\tFAILED\r\n");
}

// Preferences kept with the user's other settings files, linked into the save folder: the file
// the links lead to is replaced in its own folder, and the links stay as they were.
TEST_F(PrefsDirTest, LinkedFileIsWrittenThroughToItsTarget) {
    const fs::path dotfiles = dir / "dotfiles";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name in dir, what it points to
        fs::path target;
        bool targetExists;
    } cases[] = {
        {"one relative link", {{kPreferencesFileName, "dotfiles/tinselkin"}}, dotfiles / "tinselkin", true},
        {"a chain, absolute then relative",
         {{kPreferencesFileName, (dir / "middle").string()}, {"middle", "dotfiles/tinselkin"}},
         dotfiles / "tinselkin",
         true},
        {"a link to a file not there yet", {{kPreferencesFileName, "dotfiles/new"}}, dotfiles / "new", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dotfiles);
        if (c.targetExists) {
            std::ofstream(c.target, std::ios::binary) << "[Settings]\r\nMusic = 0\r\n";
            ASSERT_EQ(::chmod(c.target.c_str(), 0600), 0);
        }
        for (const auto& [name, to] : c.links) fs::create_symlink(to, dir / name);

        ASSERT_TRUE(WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")));
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir / name).string(), to) << name;
        }
        EXPECT_EQ(ReadText(c.target), kFirstRunFile);
        if (c.targetExists) {
            EXPECT_EQ(ModeOf(c.target), 0600u);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
        EXPECT_EQ(EntriesInDir(), c.links.size() + 1);  // the links and the dotfiles folder
    }

    // A link that leads round in a circle names no file: nothing is written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink(kPreferencesFileName, File());
    EXPECT_FALSE(WriteSettingsFile(Dir(), Made("en_GB", 1, 2, "1280x720")));
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(EntriesInDir(), 1u);
}

// The id of a process that has just ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A run killed while saving leaves "Tinselkin.prefs.tmp-<its id>"; the next save clears it away,
// and nothing that may still be another run's, nor anything else.
TEST_F(PrefsDirTest, SavingRemovesTemporaryFilesOfKilledRunsOnly) {
    const std::string prefix = std::string(kPreferencesFileName) + ".tmp-";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const struct {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {prefix + std::to_string(EndedProcess()), true, true},
        {prefix + std::to_string(::getppid()), true, false},      // its run is still going
        {prefix + std::to_string(EndedProcess()), false, false},  // touched a moment ago
        {"Other.prefs.tmp-" + std::to_string(EndedProcess()), true, false},
        {prefix + "12x", true, false},
        {prefix, true, false},
        {prefix + "99999999999999999999", true, false},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / c.name) << "half-written";
        if (c.old) fs::last_write_time(dir / c.name, longAgo);
    }
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.saveTo = Dir();
    ctx.current = Made("en_GB", 1, 2, "1280x720");
    EXPECT_TRUE(SavePreferences(ctx));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(Contents(), kFirstRunFile);
}

// Start-up clears what killed saves left: the best results' half-written file as the preferences',
// and a screenshot's ".png.part", which carries no process id and goes once untouched for a minute.
TEST_F(PrefsDirTest, StartRemovesEveryLeftoverOfOurs) {
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const std::string best = std::string(kBestResultsFileName) + ".tmp-";
    const struct {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {best + std::to_string(EndedProcess()), true, true},
        {std::string(kPreferencesFileName) + ".tmp-" + std::to_string(EndedProcess()), true, true},
        {"Tinselkin 01-12-2026 10-00-00.png.part", true, true},
        {"Tinselkin 01-12-2026 10-00-01.png.part", false, false},  // another copy may be saving it
        {"Tinselkin 01-12-2026 10-00-02.png", true, false},        // a finished screenshot
        {"Holiday.png.part", true, false},                         // not ours
        {best + std::to_string(::getppid()), true, false},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / c.name) << "half-written";
        if (c.old) fs::last_write_time(dir / c.name, longAgo);
    }
    RemoveOurLeftovers(Dir());
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

}  // namespace
}  // namespace tk
