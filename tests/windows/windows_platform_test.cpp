// The Windows side of the platform: every file errand with names in other alphabets (UTF-16 to
// the system, UTF-8 to the game), the atomic replacement and what it refuses, the leftovers of a
// killed save, and the folders the game asks Windows for.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/system_paths.h"
#include "platform/windows_text.h"

namespace tk {
namespace {

// A fresh folder under the system's temporary one, named in three alphabets, removed afterwards.
class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = GamePath(temp) + "tinselkin Ελληνικά Zoë " + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(MakeDirectory(folder_)) << folder_;
    }
    void TearDown() override {
        for (const FolderEntry& entry : ListFolder(folder_)) {
            SetFileAttributesW(WidePath(In(entry.name)).c_str(), FILE_ATTRIBUTE_NORMAL);
            RemoveFile(In(entry.name));
        }
        RemoveDirectoryW(WidePath(folder_).c_str());
    }
    std::string In(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const FolderEntry& entry : ListFolder(folder_)) names.push_back(entry.name);
        return names;
    }
    static std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, 1 << 20, bytes)) << path;
        return bytes;
    }

    std::string folder_;
};

TEST_F(WindowsFilesTest, FilesNamedInAnyAlphabetAreWrittenReplacedListedAndRemoved) {
    const std::string name = "Карты 卡片 ☃.prefs";
    const std::string path = In(name);
    EXPECT_EQ(FileSize(path), kNoSuchFile);
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    EXPECT_EQ(FileSize(path), 5);
    EXPECT_EQ(Read(path), "first");
    // The name reached the disk as the same letters, not as the system's code page.
    EXPECT_NE(
        GetFileAttributesW(
            (WidePath(folder_) + L"\\\u041a\u0430\u0440\u0442\u044b \u5361\u7247 \u2603.prefs").c_str()),
        INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(ReplaceFileContents(path, "second, longer"));
    EXPECT_EQ(Read(path), "second, longer");
    // Nothing of the replacement is left beside it.
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    EXPECT_EQ(FileSize(folder_), kIsDirectory);

    std::uint64_t size = 0;
    std::FILE* file = OpenRegularFile(path, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 14u);
    std::fclose(file);

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_EQ(FileSize(path), kNoSuchFile);
    EXPECT_TRUE(RemoveFile(path));  // nothing there is what was asked for
}

TEST_F(WindowsFilesTest, WhatCannotBeReplacedOrReadIsRefusedAndLeftAsItWas) {
    const std::string kept = In("read only.best");
    ASSERT_TRUE(ReplaceFileContents(kept, "mine"));
    ASSERT_TRUE(SetFileAttributesW(WidePath(kept).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(IsReadOnlyFile(kept));
    EXPECT_FALSE(ReplaceFileContents(kept, "theirs"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Read(kept), "mine");

    const std::string sub = In("a folder");
    ASSERT_TRUE(MakeDirectory(sub));
    std::string bytes = "left over";
    EXPECT_FALSE(ReadWholeFile(sub, 100, bytes));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReplaceFileContents(sub, "x"));
    EXPECT_EQ(FileSize(sub), kIsDirectory);
    EXPECT_EQ(OpenRegularFile(sub), nullptr);
    RemoveDirectoryW(WidePath(sub).c_str());

    EXPECT_FALSE(ReadWholeFile(kept, 3, bytes));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(ReadWholeFile(In("missing"), 100, bytes));
    EXPECT_EQ(errno, ENOENT);

    // A file made only where nothing is: the log of a second run in the same second.
    std::FILE* log = OpenFileForWriting(In("Log.log"), true);
    ASSERT_NE(log, nullptr);
    std::fputs("one\n", log);
    std::fclose(log);
    EXPECT_EQ(OpenFileForWriting(In("Log.log"), true), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(In("Log.log")), "one\n");  // written as bytes, no CR added
}

TEST_F(WindowsFilesTest, OneFileIsKnownByAnyOfItsSpellings) {
    ASSERT_TRUE(ReplaceFileContents(In("Tinselkin.tkn"), "archive"));
    ASSERT_TRUE(ReplaceFileContents(In("other.tkn"), "archive"));
    std::string backslashed = In("Tinselkin.tkn");
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    EXPECT_TRUE(IsSameFile(In("Tinselkin.tkn"), backslashed));
    EXPECT_TRUE(IsSameFile(In("Tinselkin.tkn"), In("TINSELKIN.TKN")));
    EXPECT_FALSE(IsSameFile(In("Tinselkin.tkn"), In("other.tkn")));
    EXPECT_FALSE(IsSameFile(In("Tinselkin.tkn"), In("missing.tkn")));
    EXPECT_FALSE(IsStreamPath(In("Tinselkin.tkn")));
    EXPECT_TRUE(RenameFile(In("other.tkn"), In("Tinselkin.tkn")));  // in place of the one there
    EXPECT_EQ(Names(), std::vector<std::string>{"Tinselkin.tkn"});
}

// Sets a file's last change to an hour ago.
void AgeByAnHour(const std::string& path) {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    ticks.QuadPart -= 3600ULL * 10000000ULL;
    const FILETIME then{ticks.LowPart, ticks.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &then));
    CloseHandle(file);
}

TEST_F(WindowsFilesTest, OnlyTheOldLeftoversOfProcessesGoneAreRemoved) {
    const std::string prefs = In("Tinselkin.prefs");
    ASSERT_TRUE(ReplaceFileContents(prefs, "kept"));
    // A process id no process has: ids are multiples of four, and this one is far beyond them.
    const std::string gone = prefs + ".tmp-4294967293";
    const std::string ours = prefs + ".tmp-" + std::to_string(GetCurrentProcessId());
    const std::string fresh = prefs + ".tmp-4294967289";
    for (const std::string& path : {gone, ours, fresh}) ASSERT_TRUE(ReplaceFileContents(path, "half"));
    AgeByAnHour(gone);
    AgeByAnHour(ours);
    ASSERT_TRUE(ReplaceFileContents(In("Tinselkin 1.png.part"), "half"));
    ASSERT_TRUE(ReplaceFileContents(In("Tinselkin 2.png.part"), "half"));
    AgeByAnHour(In("Tinselkin 1.png.part"));

    RemoveStaleReplacements(prefs);
    RemoveStaleFiles(folder_, "Tinselkin ", ".png.part");

    // Ours runs, the fresh one may still be written by someone we cannot see.
    std::vector<std::string> left = {"Tinselkin 2.png.part", "Tinselkin.prefs",
                                     "Tinselkin.prefs.tmp-" + std::to_string(GetCurrentProcessId()),
                                     "Tinselkin.prefs.tmp-4294967289"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(), left);
    EXPECT_EQ(Read(prefs), "kept");
}

TEST(WindowsSystemTest, TheGameFindsItsFolderAndThePlayersFolder) {
    const std::string game = ExecutableDirectory();
    ASSERT_FALSE(game.empty());
    EXPECT_EQ(game.back(), '/');
    EXPECT_EQ(game.find('\\'), std::string::npos) << game;
    EXPECT_GT(FileSize(game + "tk_windows_tests.exe"), 0) << game;

    const std::string data = ApplicationDataFolder();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(FileSize(data), kIsDirectory) << data;
    // The shell's answer for the roaming application data, the same the environment names.
    EXPECT_EQ(SystemPathText(data), EnvironmentValue("APPDATA"));
    EXPECT_EQ(SystemPathText("C:/a/b/"), "C:\\a\\b\\");
}

TEST(WindowsSystemTest, TheMachineIsDescribedAsWindowsTellsIt) {
    const ProcessorCounts counts = CountProcessors();
    EXPECT_GE(counts.total, 1);
    EXPECT_LE(counts.total, 32);
    EXPECT_LE(counts.available, counts.total);
    const MemoryStatus memory = ReadMemoryStatus();
    EXPECT_GT(memory.totalBytes, 64LL << 20);
    EXPECT_GT(memory.freeBytes, 0);
    EXPECT_LE(memory.freeBytes, memory.totalBytes);
    EXPECT_FALSE(CpuBrandName().empty());
    EXPECT_NE(OperatingSystemCode(), kOtherOperatingSystem);  // some Windows release the table names
}

TEST(WindowsTextTest, TextCrossesToUtf16AndBackUnchanged) {
    const std::string text = "Zoë Øster, Ελληνικά, 卡片, ☃, 🎄";
    const std::wstring wide = WideFromUtf8(text);
    EXPECT_EQ(wide,
              L"Zo\u00eb \u00d8ster, \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac, \u5361\u7247, \u2603, "
              L"\U0001F384");
    EXPECT_EQ(Utf8FromWide(wide), text);
    EXPECT_EQ(WidePath("C:/Users/Zoë/"), L"C:\\Users\\Zo\u00eb\\");
    EXPECT_EQ(GamePath(L"C:\\Users\\Zo\u00eb\\"), "C:/Users/Zoë/");
    EXPECT_EQ(WideFromUtf8(""), L"");
}

}  // namespace
}  // namespace tk
