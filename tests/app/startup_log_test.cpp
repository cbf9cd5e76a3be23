/*
 * Checks the log that a game start writes when it is asked to, and the machine facts printed at
 * its top. The log tests share a fixture that fills a game context with fixed paths and settings
 * over a headless runtime, whose fixed clock makes the file name predictable. They write the log,
 * close it because its lines are buffered, then read the raw bytes back and split them into lines
 * for comparison. The system tests feed literal text and numbers to the functions behind those
 * facts, and some add a reading of the real machine, which can mostly be checked only against
 * bounds.
 */
#include "app/startup_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/headless_runtime.h"
#include "platform/system_info.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// The headless clock stands at 2017-12-24 18:05:09.
constexpr const char* kStamp = "2017-12-24--18-05-09";
// Holds the same stamp as kStamp, spelled out; the two must change together, since later tests
// build the numbered names from kStamp.
constexpr const char* kLogName = "Log 2017-12-24--18-05-09.log";

// Binary mode keeps CR LF as written. A file that cannot be opened gives an empty string, the same
// as an empty file, so callers check sizes or contents afterwards.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits a log into its lines; every line must end in CR LF and no other line break may occur.
::testing::AssertionResult SplitLog(const std::string& bytes, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t start = 0;
    // Empty input skips the loop and succeeds with no lines, so success alone does not prove that
    // anything was logged.
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            return ::testing::AssertionFailure() << "unterminated last line: " << bytes.substr(start);
        // The search stops at the first CR LF pair, so what can remain in the line is a lone CR or
        // LF. For example "a\nb\r\n" gives the line "a\nb", which is rejected.
        const std::string line = bytes.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos)
            return ::testing::AssertionFailure() << "stray line break in: " << line;
        lines.push_back(line);
        // Steps over both bytes of the line break. When the break ends the text, start equals the
        // size and the loop ends without adding an empty last line.
        start = end + 2;
    }
    return ::testing::AssertionSuccess();
}

// The whole text must match: "0" and "32" pass, while "", "007", "-5" and "8 GB" fail. Checking
// this first matters because std::stoll would accept leading blanks and ignore trailing text.
bool IsDecimal(const std::string& text) {
    return std::regex_match(text, std::regex("0|[1-9][0-9]*"));
}

// The value of a labelled line, checking the label and the two tabs after it.
::testing::AssertionResult ValueOf(const std::string& line, const std::string& label, std::string& value) {
    const std::string prefix = label + "\t\t";
    // A line shorter than the prefix simply compares unequal. An empty value passes, which the CPU
    // name line relies on when the machine reports no name.
    if (line.compare(0, prefix.size(), prefix) != 0)
        return ::testing::AssertionFailure()
               << "expected \"" << label << "\" and two tabs, got \"" << line << "\"";
    value = line.substr(prefix.size());
    if (value.find('\t') != std::string::npos)
        return ::testing::AssertionFailure() << "more than two tabs in \"" << line << "\"";
    return ::testing::AssertionSuccess();
}

class StartupLogTest : public ::testing::Test {
protected:
    fs::path dir;
    // Must stay declared before ctx, which is constructed from it; members are built in
    // declaration order and destroyed in reverse.
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        dir = testing::FreshTestDir("tk-startuplog");
        ctx.paths.gameDir = "/opt/tinselkin/";
        ctx.paths.userDir = "/home/holly/.local/share/Quillmoth game studio/Tinselkin/";
        // The trailing slash is part of the value: the log prints the path as it stands, and the
        // expected SaveTo line is built from this same string.
        ctx.paths.saveTo = dir.string() + "/";
        ctx.current.language = "de_DE";
        ctx.current.music = 0;
        ctx.current.gameScreen = kWindowed;
        ctx.current.screenMode = "1024x768";
    }
    void TearDown() override {
        // Runs after every test, including those that have already closed the log or never opened
        // one, so closing must be harmless in both states. It comes before the folder is deleted
        // so that no open log is left in it.
        CloseLogFile(ctx.log);
        fs::remove_all(dir);
    }
    fs::path LogPath() const { return dir / kLogName; }
    // Lists folders as well as files, by name only. The order of directory_iterator is
    // unspecified, so a comparison of several names has to sort them first.
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(StartupLogTest, WritesEveryStartupSectionInOrder) {
    // The second argument must have no effect, as only the first one is looked at.
    WriteStartupLog(ctx, {"/LOG", "ignored"});
    EXPECT_TRUE(ctx.log.on);
    // The close has to come before the read, because the lines are still in the buffer until then.
    CloseLogFile(ctx.log);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{kLogName});

    const std::string bytes = ReadBytes(LogPath());
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitLog(bytes, lines));

    // Exact lines are compared whole. The other forms hold values that differ from machine to
    // machine, so their label and tabs are checked first and then only what any machine must
    // satisfy.
    enum class Form { Exact, Brand, Count, Bytes, Number };
    struct Expected {
        const char* text;  // the whole line for Exact, else the label
        Form form;
    };
#if defined(__x86_64__)
    // Written out for the common architectures so that a wrong BuildArchitecture result is noticed
    // instead of being compared with itself. The string is a named variable because the table
    // below keeps a pointer into it.
    const std::string bit = "Bit:\t\t(x64)";
#elif defined(__i386__)
    const std::string bit = "Bit:\t\t(x86)";
#else
    const std::string bit = std::string("Bit:\t\t(") + BuildArchitecture() + ")";
#endif
    // One row per line of the log, in order. The loop below picks out the total core count by
    // index 5 and the total memory by index 7, so a row added or removed above those shifts both.
    const Expected expected[] = {
        {"Tinselkin", Form::Exact},
        {kStamp, Form::Exact},
        {"", Form::Exact},
        {"[SYSTEM DETAILS]", Form::Exact},
        {"CPU Name:", Form::Brand},
        {"Total CPU cores:", Form::Count},
        {"Available CPU cores:", Form::Count},
        {"Total physical memory:", Form::Bytes},
        {"Free physical memory:", Form::Bytes},
        {"Number of desktops:", Form::Number},
        {"Operating system:\t\t200", Form::Exact},
        {"", Form::Exact},
        {"[GAME DETAILS]", Form::Exact},
        {"Title:\t\tTinselkin", Form::Exact},
        {"Family:\t\tOpalstar", Form::Exact},
        {"Version:\t\t1.0.0.3", Form::Exact},
        {"Directory:\t\tQuillmoth game studio/Tinselkin", Form::Exact},
        {bit.c_str(), Form::Exact},
        {"", Form::Exact},
        {"[CODE SUBSYSTEMS]", Form::Exact},
        {"Language:\t\t2.0", Form::Exact},
        {"Cursor: \t\t0.1", Form::Exact},
        {"Log:\t\t1.2", Form::Exact},
        {"", Form::Exact},
        {"[PATHS]", Form::Exact},
        {"GameDir:\t\t/opt/tinselkin/", Form::Exact},
        {"UserDir:\t\t/home/holly/.local/share/Quillmoth game studio/Tinselkin/", Form::Exact},
        {nullptr, Form::Exact},  // SaveTo, which names the test's own folder
        {"", Form::Exact},
        {"[INITIAL SETTINGS]", Form::Exact},
        {"Language:\t\tde_DE", Form::Exact},
        {"GameScreen:\t\tWindowed", Form::Exact},
        {"Music:\t\tOff", Form::Exact},
        {"ScreenMode:\t\t1024x768", Form::Exact},
    };
    const std::string saveTo = "SaveTo:\t\t" + ctx.paths.saveTo;
    // Has to be fatal: the loop runs over the lines and uses the same index into the table.
    ASSERT_EQ(lines.size(), std::size(expected));
    long long totalCores = 0, availableCores = 0, totalMemory = 0, freeMemory = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const Expected& e = expected[i];
        if (e.form == Form::Exact) {
            // The null row stands for SaveTo, whose text is known only at run time.
            EXPECT_EQ(lines[i], e.text ? e.text : saveTo);
            continue;
        }
        std::string value;
        ASSERT_TRUE(ValueOf(lines[i], e.text, value));
        switch (e.form) {
            case Form::Brand:
                EXPECT_EQ(value, CpuBrandName());
                // front() on an empty string is undefined, and an empty brand name is allowed.
                if (!value.empty()) {
                    EXPECT_NE(value.front(), ' ');
                    EXPECT_NE(value.front(), '\t');
                }
                break;
            case Form::Count: {
                ASSERT_TRUE(IsDecimal(value)) << value;
                // Rows 5 and 6 both have this form; the index decides which total is filled, so
                // that the two can be compared after the loop.
                const long long count = std::stoll(value);
                EXPECT_GE(count, 1);
                EXPECT_LE(count, 32);
                (i == 5 ? totalCores : availableCores) = count;
                break;
            }
            case Form::Bytes: {
                ASSERT_TRUE(IsDecimal(value)) << value;
                // Row 7 is the total and row 8 the free memory, kept for the comparisons after the
                // loop.
                const long long bytesValue = std::stoll(value);
                EXPECT_GT(bytesValue, 0);
                (i == 7 ? totalMemory : freeMemory) = bytesValue;
                break;
            }
            case Form::Number:
                // No lower bound is set, since a machine without a display reports 0 desktops.
                EXPECT_TRUE(IsDecimal(value)) << value;
                break;
            case Form::Exact:
                break;
        }
    }
    EXPECT_LE(availableCores, totalCores);
    EXPECT_LE(freeMemory, totalMemory);
    // Exact bytes, not a number of megabytes: a machine has more than a million of them.
    EXPECT_GT(totalMemory, 1 << 20);
}

TEST_F(StartupLogTest, WithoutTheSwitchNothingIsWritten) {
    // The switch must be the first argument and match exactly: another letter case, a missing
    // slash, a dash, a blank on either side or a second position all leave the log off.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"/log"}, {"/Log"}, {"LOG"}, {"-LOG"}, {"/LOG "}, {" /LOG"}, {"x", "/LOG"}, {""},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? std::string("(no arguments)") : "first: \"" + arguments[0] + "\"");
        // A new runtime and context for each case, so no log state carries over from the one
        // before.
        HeadlessRuntime runtime;
        GameContext run{runtime};
        run.paths.saveTo = dir.string() + "/";
        WriteStartupLog(run, arguments);
        EXPECT_FALSE(run.log.on);
        EXPECT_EQ(run.log.file, nullptr);
        // Later lines from elsewhere are only a flag test too.
        LogOutcome(run.log, "InitSound:", true);
        WriteLogLine(run.log, "[STARTING GAME]");
        // The folder is shared by the cases, so it must still be empty after each one, even once
        // later lines have been sent to the closed log.
        EXPECT_TRUE(FilesInDir().empty());
    }
}

TEST_F(StartupLogTest, AFolderThatCannotTakeTheFileMeansNoLog) {
    ctx.paths.saveTo = (dir / "missing" / "folder").string() + "/";
    WriteStartupLog(ctx, {"/LOG"});
    EXPECT_FALSE(ctx.log.on);
    EXPECT_EQ(ctx.log.file, nullptr);
    // Also proves that the missing folders are not created on the way, as "missing" would then be
    // listed here.
    EXPECT_TRUE(FilesInDir().empty());
}

TEST_F(StartupLogTest, SettingsLinesForEveryGameScreenAndMusicValue) {
    // Music is off only for 0; 1, 7 and -1 all print On. GameScreen has names for 0, 1 and 2 only.
    const struct {
        int gameScreen;
        int music;
        std::vector<std::string> lines;
    } cases[] = {
        {0,
         1,
         {"Language:\t\tde_DE", "GameScreen:\t\tFullscreen", "Music:\t\tOn", "ScreenMode:\t\t1024x768"}},
        {1, 0, {"Language:\t\tde_DE", "GameScreen:\t\tWindowed", "Music:\t\tOff", "ScreenMode:\t\t1024x768"}},
        {2,
         7,
         {"Language:\t\tde_DE", "GameScreen:\t\tBorderless", "Music:\t\tOn", "ScreenMode:\t\t1024x768"}},
        // A value no screen has leaves its line out; the rest still follows.
        {5, 1, {"Language:\t\tde_DE", "Music:\t\tOn", "ScreenMode:\t\t1024x768"}},
        {3, -1, {"Language:\t\tde_DE", "Music:\t\tOn", "ScreenMode:\t\t1024x768"}},
        {-1, 0, {"Language:\t\tde_DE", "Music:\t\tOff", "ScreenMode:\t\t1024x768"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("GameScreen " + std::to_string(c.gameScreen) + ", Music " + std::to_string(c.music));
        ctx.current.gameScreen = c.gameScreen;
        ctx.current.music = c.music;
        // The same context is used for each run, so closing must leave the log ready to be opened
        // again.
        WriteStartupLog(ctx, {"/LOG"});
        CloseLogFile(ctx.log);
        std::vector<std::string> lines;
        ASSERT_TRUE(SplitLog(ReadBytes(LogPath()), lines));
        const auto heading = std::find(lines.begin(), lines.end(), "[INITIAL SETTINGS]");
        ASSERT_NE(heading, lines.end());
        // Guards the step back to the line before the heading.
        ASSERT_NE(heading, lines.begin());
        EXPECT_EQ(*(heading - 1), "");
        // The comparison runs to the end of the file, so it also fails if anything follows the
        // settings section.
        EXPECT_EQ(std::vector<std::string>(heading + 1, lines.end()), c.lines);
        // The next case is a run of the same second; it would keep this log and take a new name.
        fs::remove(LogPath());
    }
}

// Runs started within one second share a time stamp; each keeps a log of its own, the first under
// the plain name, and a run finding every name taken runs without a log rather than replace one.
TEST_F(StartupLogTest, RunsInTheSameSecondKeepALogEach) {
    std::vector<std::string> expected;
    for (int run = 1; run <= 3; ++run) {
        HeadlessRuntime runtime;
        GameContext other{runtime};
        // The copied paths send all three runs to the same folder, and the headless clock gives
        // them the same stamp, which forces the name clash.
        other.paths = ctx.paths;
        other.current = ctx.current;
        WriteStartupLog(other, {"/LOG"});
        EXPECT_TRUE(other.log.on);
        // Marks each file with its run, so the check below can tell that the names were given out
        // in run order.
        LogValue(other.log, "Run:", std::to_string(run));
        CloseLogFile(other.log);
        // Numbering starts at 2: the runs get "Log <stamp>.log", "Log <stamp> (2).log" and "Log
        // <stamp> (3).log".
        expected.push_back(run == 1 ? std::string(kLogName)
                                    : "Log " + std::string(kStamp) + " (" + std::to_string(run) + ").log");
    }
    std::vector<std::string> names = FilesInDir();
    std::sort(names.begin(), names.end());
    // A sorted copy, because expected must stay in run order for the loop below. The orders
    // differ: a blank sorts before a dot, so the numbered names come ahead of the plain one.
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    ASSERT_EQ(names, sortedExpected);
    for (int run = 1; run <= 3; ++run) {
        const std::string bytes = ReadBytes(dir / expected[run - 1]);
        EXPECT_EQ(bytes.compare(0, 11, "Tinselkin\r\n"), 0) << expected[run - 1];
        const std::string last = "Run:\t\t" + std::to_string(run) + "\r\n";
        // Without this the unsigned subtraction below could wrap round.
        ASSERT_GT(bytes.size(), last.size());
        EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last) << expected[run - 1];
    }

    // Takes the remaining names, 4 up to the limit. Each temporary stream is closed at the end of
    // its statement, so the text is on disk before the next log is tried.
    for (int number = 4; number <= kMaxLogNameNumber; ++number)
        std::ofstream(dir / ("Log " + std::string(kStamp) + " (" + std::to_string(number) + ").log"))
            << "kept";
    WriteStartupLog(ctx, {"/LOG"});
    EXPECT_FALSE(ctx.log.on);
    EXPECT_EQ(ctx.log.file, nullptr);
    // Three logs plus the files numbered 4 to the limit make exactly kMaxLogNameNumber, so the
    // refused run added nothing.
    EXPECT_EQ(FilesInDir().size(), static_cast<std::size_t>(kMaxLogNameNumber));
    EXPECT_EQ(ReadBytes(dir / ("Log " + std::string(kStamp) + " (4).log")), "kept");
    EXPECT_EQ(ReadBytes(LogPath()).substr(0, 11), "Tinselkin\r\n");
}

TEST_F(StartupLogTest, LinesWaitInTheBufferUntilItFillsOrTheLogCloses) {
    WriteStartupLog(ctx, {"/LOG"});
    // The start-up sections are well under 4096 bytes: none of them is on disk yet.
    EXPECT_EQ(fs::file_size(LogPath()), 0u);
    const std::string filler(58, 'x');
    std::string expectedTail;
    for (int i = 0; i < 100; ++i) {
        const std::string line = "Line " + std::to_string(i) + ":" + filler;
        LogValue(ctx.log, line, "OK");
        expectedTail += line + "\t\tOK\r\n";
    }
    // A full buffer reaches the disk; what is left of it waits for the close.
    const auto beforeClose = fs::file_size(LogPath());
    EXPECT_GE(beforeClose, 4096u);
    CloseLogFile(ctx.log);
    const std::string bytes = ReadBytes(LogPath());
    // Some bytes must have arrived only with the close, which shows that closing writes out the
    // partly filled buffer.
    EXPECT_LT(beforeClose, bytes.size());
    ASSERT_GT(bytes.size(), expectedTail.size());
    // The tail spans the point where the buffer was emptied, so a byte lost or written twice there
    // would show.
    EXPECT_EQ(bytes.substr(bytes.size() - expectedTail.size()), expectedTail);
    EXPECT_EQ(bytes.compare(0, 11, "Tinselkin\r\n"), 0);
}

// A whole start-up with the switch, whose sound cannot start: the log runs from the header to
// the failed subsystem and is complete on disk once the fatal stop has released the runtime.
TEST_F(StartupLogTest, ARunWhoseSoundFailsEndsTheLogWithIt) {
    const fs::path game = dir / "game";
    const fs::path data = dir / "data";
    // The languages sit in a folder that carries the .tkn ending, while the game data beside it is
    // a single archive file.
    fs::create_directories(game / "TinselkinLanguages.tkn");
    fs::create_directories(data);
    testing::WriteStoredArchive((game / "TinselkinData.tkn").string(), testing::GameAssets());
    std::ofstream(game / "TinselkinLanguages.tkn" / "en_GB.language", std::ios::binary)
        << "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME=English\r\n";
    // The user folder, should start-up look for one, stays inside the test's own.
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer from getenv. The optional
    // keeps an unset variable apart from an empty one, so each can be restored as it was.
    const std::optional<std::string> dataHome = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", data.string().c_str(), 1);

    HeadlessRuntime runtime;
    GameContext run{runtime};
    run.paths.gameDir = game.string() + "/";
    // Lets start-up get through its earlier steps and fail at the sound.
    runtime.failingSubsystems = {Subsystem::Sound};
    EXPECT_FALSE(StartGameIn(run, {"/LOG"}));
    // Restored straight after the run, before the fatal checks below could leave the test early
    // and pass the changed variable on to later tests.
    if (dataHome)
        ::setenv("XDG_DATA_HOME", dataHome->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(runtime.releases, 1);
    // This test never closes the log itself, and TearDown closes only the fixture's own, so the
    // fatal stop must have done it.
    EXPECT_EQ(run.log.file, nullptr);

    // The test never sets saveTo, so the folder is read back from the context after the run.
    const fs::path logPath = fs::path(run.paths.saveTo) / kLogName;
    ASSERT_TRUE(fs::exists(logPath)) << logPath;
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitLog(ReadBytes(logPath), lines));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Tinselkin");
    EXPECT_EQ(lines[1], kStamp);

    // Every heading once, in order, each after a blank line.
    const std::vector<std::string> headings = {
        "[SYSTEM DETAILS]",   "[GAME DETAILS]",        "[CODE SUBSYSTEMS]", "[PATHS]",
        "[INITIAL SETTINGS]", "[AVAILABLE LANGUAGES]", "[STARTING GAME]"};
    std::vector<std::string> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Section headings are the lines that begin with a bracket; the empty check comes first
        // because front() needs a character.
        if (lines[i].empty() || lines[i].front() != '[') continue;
        found.push_back(lines[i]);
        EXPECT_EQ(lines[i - 1], "") << lines[i];
    }
    // Comparing the whole list catches a heading that is missing, repeated or out of order.
    EXPECT_EQ(found, headings);

    const auto available = std::find(lines.begin(), lines.end(), "[AVAILABLE LANGUAGES]");
    ASSERT_NE(available, lines.end());
    const std::vector<std::string> tail = {"[AVAILABLE LANGUAGES]",
                                           "Language:\t\tEnglish",
                                           "",
                                           "[STARTING GAME]",
                                           "Load language (en_GB):\t\tOK",
                                           "InitSprite:\t\tOK",
                                           "InitKeyboard:\t\tOK",
                                           "InitMouse:\t\tOK",
                                           "InitSound:\t\tFAILED"};
    // Compared through to the last line, so nothing may be logged after the failed sound line.
    EXPECT_EQ(std::vector<std::string>(available, lines.end()), tail);
    fs::remove(logPath);
}

// --- The machine facts behind "[SYSTEM DETAILS]" ---

TEST(SystemInfoTest, BrandStringsAreCutAtTheirEndAndLoseLeadingBlanks) {
    // The explicit lengths keep the zero bytes, which a plain literal would end at. Text after the
    // first zero is dropped, leading blanks and tabs go, and trailing blanks stay.
    const struct {
        std::string raw;
        std::string clean;
    } cases[] = {
        {std::string("Intel(R) Core(TM) i7\0garbage", 29), "Intel(R) Core(TM) i7"},
        {std::string("        Intel(R) Pentium(R) 4 CPU 3.00GHz\0\0\0\0\0\0", 48),
         "Intel(R) Pentium(R) 4 CPU 3.00GHz"},
        {" \t \tAMD Ryzen 7 5800X 8-Core Processor  ", "AMD Ryzen 7 5800X 8-Core Processor  "},
        {std::string(48, '\0'), ""},
        {"   ", ""},
        {"", ""},
        {"Caf\xE9 \x80 \x99", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x84\xA2"},  // Windows-1252 into UTF-8
        {"\x8D", "\xC2\x8D"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanBrandString(c.raw), c.clean) << c.raw;
}

TEST(SystemInfoTest, ModelNameComesFromTheFirstProcessorOfCpuinfo) {
    // A plain "model" line must not be taken for the name, the blanks round the colon are
    // optional, and a last line without a line break still counts. A blank or absent name gives an
    // empty string.
    const struct {
        const char* cpuinfo;
        const char* name;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 85\n"
         "model name\t: Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz\nstepping\t: 4\n\n"
         "processor\t: 1\nmodel name\t: Second\n",
         "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz"},
        {"model name:AMD EPYC", "AMD EPYC"},
        {"model\t\t: 85\nmodel name\t: \n", ""},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelNameFromCpuInfo(c.cpuinfo), c.name) << c.cpuinfo;
}

TEST(SystemInfoTest, ProcessorCountsStopAt32AndFallBackToOne) {
    // Only processors 0 to 31 count. With 64 configured and 0, 1, 31, 32, 33 and 63 allowed, the
    // total is capped at 32 and three are available. If either input is unreadable, both counts
    // become 1.
    const struct {
        long configured;
        std::optional<std::vector<int>> allowed;
        int total;
        int available;
    } cases[] = {
        {8, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 8, 8},
        {8, std::vector<int>{2, 5}, 8, 2},  // a restricted affinity
        {64, std::vector<int>{0, 1, 31, 32, 33, 63}, 32, 3},
        {32, std::vector<int>{31}, 32, 1},
        {128, std::vector<int>{40, 41}, 32, 0},  // only processors the low mask cannot show
        {1, std::vector<int>{0}, 1, 1},
        {0, std::vector<int>{0}, 1, 1},  // the configured count unreadable
        {-1, std::vector<int>{0, 1}, 1, 1},
        {4, std::nullopt, 1, 1},  // the affinity unreadable
    };
    for (const auto& c : cases) {
        const ProcessorCounts counts = ProcessorCountsFrom(c.configured, c.allowed);
        EXPECT_EQ(counts.total, c.total) << c.configured;
        EXPECT_EQ(counts.available, c.available) << c.configured;
    }
    const ProcessorCounts here = CountProcessors();
    EXPECT_GE(here.total, 1);
    EXPECT_LE(here.total, 32);
    EXPECT_GE(here.available, 1);
    EXPECT_LE(here.available, here.total);
}

TEST(SystemInfoTest, AvailableMemoryIsReadInBytes) {
    // The kB of this file are 1024 bytes, so 23874596 kB gives 24447586304. A reading of 0 is a
    // real value and differs from no value, which is the answer for a missing line, another unit,
    // a negative number or text.
    const struct {
        const char* meminfo;
        std::optional<std::int64_t> bytes;
    } cases[] = {
        {"MemTotal:       32594716 kB\nMemFree:         1215412 kB\nMemAvailable:   23874596 kB\n",
         std::int64_t{23874596} * 1024},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt},  // kernels before 3.14
        {"MemAvailable: lots\n", std::nullopt},
        {"MemAvailable: 12 MB\n", std::nullopt},
        {"MemAvailable: -5 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MemAvailableFromMeminfo(c.meminfo), c.bytes) << c.meminfo;
    const MemoryStatus here = ReadMemoryStatus();
    EXPECT_GT(here.totalBytes, 0);
    EXPECT_GT(here.freeBytes, 0);
    EXPECT_LE(here.freeBytes, here.totalBytes);
}

TEST(SystemInfoTest, DesktopsAreTheLitConnectorsOrOneForANamedDisplay) {
    // The process id keeps test processes running at the same time apart; the removal clears what
    // an earlier process with the same id may have left.
    const fs::path drm = fs::temp_directory_path() / ("tk-drm-" + std::to_string(::getpid()));
    fs::remove_all(drm);
    const struct {
        const char* name;
        const char* status;   // null: no status file
        const char* enabled;  // null: no enabled file
    } connectors[] = {
        {"card0-eDP-1", "connected\n", "enabled\n"},
        {"card0-HDMI-A-1", "connected\n", "enabled\n"},
        {"card0-DP-1", "disconnected\n", "disabled\n"},
        {"card0-DP-2", "connected\n", "disabled\n"},  // plugged in but switched off
        {"card1-VGA-1", "connected\n", nullptr},      // a driver without the enabled file
        {"card0", nullptr, nullptr},                  // the card itself, not a connector
        {"renderD128", "connected\n", "enabled\n"},
        {"card2-DVI-D-1", nullptr, "enabled\n"},
    };
    for (const auto& c : connectors) {
        fs::create_directories(drm / c.name);
        // Null and empty differ here: a null leaves the file out altogether.
        if (c.status) std::ofstream(drm / c.name / "status") << c.status;
        if (c.enabled) std::ofstream(drm / c.name / "enabled") << c.enabled;
    }
    // eDP-1, HDMI-A-1 and VGA-1 count. A connector needs a status of connected and must not be
    // marked disabled, though a missing enabled file is accepted; a name without the card and
    // connector form is passed over.
    EXPECT_EQ(CountLitConnectors(drm.string()), 3);
    EXPECT_EQ(CountLitConnectors((drm / "nowhere").string()), 0);
    fs::remove_all(drm);

    // Lit connectors decide when there are some, and a named display adds nothing to them: one lit
    // with ":0" stays 1. With none lit, either name gives 1, and an empty name counts as unset.
    const struct {
        int lit;
        const char* wayland;
        const char* x11;
        int desktops;
    } cases[] = {
        {2, nullptr, nullptr, 2}, {1, nullptr, ":0", 1},
        {0, nullptr, ":99", 1},   {0, "wayland-0", nullptr, 1},
        {0, "", ":0", 1},         {0, nullptr, nullptr, 0},
        {0, "", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopCountFrom(c.lit, c.wayland, c.x11), c.desktops)
            << c.lit << " " << (c.wayland ? c.wayland : "-") << " " << (c.x11 ? c.x11 : "-");
}

TEST(SystemInfoTest, OperatingSystemIsTheCodeOfAModernUnknownSystem) {
    // The same code that the log's "Operating system:" line is expected to show.
    EXPECT_EQ(OperatingSystemCode(), 200);
    // Old enough to skip asking for the locale is 65 or less; this system is not.
    EXPECT_GT(OperatingSystemCode(), 65);
}

}  // namespace
}  // namespace tk
