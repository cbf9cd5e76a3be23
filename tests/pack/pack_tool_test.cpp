// The built tinselkin-pack, run as the content build and artists run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/card_set.h"
#include "content/pack_archive.h"
#include "pack_test_support.h"
#include "platform/png_codec.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

using test::Bytes;
using test::BytesOf;
using test::HandArchive;
using test::HandBlock;
using test::HandStream;
using test::TempFile;

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args) {
    TempFile out("stdout");
    TempFile err("stderr");
    std::string command = ShellQuoted(TK_PACK_TOOL);
    for (const std::string& a : args) {
        command += ' ';
        command += ShellQuoted(a);
    }
    command += " >" + ShellQuoted(out.path()) + " 2>" + ShellQuoted(err.path());
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes b;
    if (test::ReadFile(out.path(), b)) run.out.assign(b.begin(), b.end());
    if (test::ReadFile(err.path(), b)) run.err.assign(b.begin(), b.end());
    return run;
}

class PackToolTest : public ::testing::Test {
protected:
    std::string Write(TempFile& file, const std::string& text) {
        EXPECT_TRUE(test::WriteFile(file.path(), BytesOf(text)));
        return file.path();
    }
    TempFile archive_{"tool.tkn"};
    TempFile logo_{"logo.png"};
    TempFile carol_{"carol.txt"};
};

TEST_F(PackToolTest, CreateListExtract) {
    std::string carol;
    for (int i = 0; i < 300; ++i)
        carol += "Deck the halls with tinsel, verse " + std::to_string(i % 9) + ".\n";
    Write(logo_, "\x89PNG tiny");
    Write(carol_, carol);
    const std::string carolName = std::filesystem::path(carol_.path()).filename().string();

    ToolRun run = RunTool({"create", archive_.path(), "logo tk.png=" + logo_.path(), carol_.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    run = RunTool({"list", archive_.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    PackArchive archive;
    ASSERT_TRUE(OpenPackArchive(archive_.path(), archive));
    ASSERT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(archive.layout, PackLayout::kCurrent);
    EXPECT_LT(archive.entries[1].storedSize, carol.size() / 4);
    EXPECT_EQ(run.out, "logo tk.png\t9\t9\n" + carolName + "\t" + std::to_string(carol.size()) + "\t" +
                           std::to_string(archive.entries[1].storedSize) + "\n");

    run = RunTool({"extract", archive_.path(), carolName});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out == carol);

    TempFile extracted("extracted.png");
    run = RunTool({"extract", archive_.path(), "logo tk.png", "-o", extracted.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Bytes back;
    ASSERT_TRUE(test::ReadFile(extracted.path(), back));
    EXPECT_EQ(back, BytesOf("\x89PNG tiny"));
}

// Names are the archive's, not the terminal's: a tab or a newline in one cannot break the list's
// columns nor an escape reach the terminal, and a name too long to pack is not repeated whole.
TEST_F(PackToolTest, NamesAreShownPrintableAndShort) {
    Write(logo_, "logo");
    ASSERT_EQ(RunTool({"create", archive_.path(), "a\tb\nc\x1B[2J=" + logo_.path()}).exitCode, 0);
    const ToolRun list = RunTool({"list", archive_.path()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "a\\x09b\\x0Ac\\x1B[2J\t4\t4\n");

    const std::string longName(40'000, 'n');
    const ToolRun create = RunTool({"create", archive_.path(), longName + "=" + logo_.path()});
    EXPECT_NE(create.exitCode, 0);
    EXPECT_NE(create.err.find("is too long"), std::string::npos) << create.err.substr(0, 300);
    EXPECT_LT(create.err.size(), 400u);
}

TEST_F(PackToolTest, OlderLayoutOnRequest) {
    Write(carol_, "fa la la la la");
    ASSERT_EQ(RunTool({"create", "--layout", "1", archive_.path(), "x=" + carol_.path()}).exitCode, 0);
    Bytes bytes;
    ASSERT_TRUE(test::ReadFile(archive_.path(), bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "1zlp");
    EXPECT_EQ(bytes.size(), 4u + 24 + 1 + 14);
    const ToolRun run = RunTool({"extract", archive_.path(), "x"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "fa la la la la");
}

TEST_F(PackToolTest, BestPacksSmallerAndReadsTheSame) {
    // A long text of many short, often repeated words: the best level finds matches the fast
    // level's shorter searches miss.
    std::string text;
    std::uint32_t seed = 5;
    while (text.size() < 300000) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t word = (seed >> 8) % 4000;
        text += 'w';
        text += std::to_string(word * 7919 % 100000);
        text += word % 13 == 0 ? ".\n" : " ";
    }
    Write(carol_, text);
    TempFile best("best.tkn");
    ASSERT_EQ(RunTool({"create", archive_.path(), "t=" + carol_.path()}).exitCode, 0);
    const ToolRun run = RunTool({"create", "--best", best.path(), "t=" + carol_.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    PackArchive fast;
    PackArchive smaller;
    ASSERT_TRUE(OpenPackArchive(archive_.path(), fast));
    ASSERT_TRUE(OpenPackArchive(best.path(), smaller));
    EXPECT_LT(smaller.entries[0].storedSize, fast.entries[0].storedSize);
    const ToolRun back = RunTool({"extract", best.path(), "t"});
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_TRUE(back.out == text);
}

TEST_F(PackToolTest, FailuresSayWhatFailed) {
    Write(carol_, "not an archive at all");
    Write(logo_, "logo");
    ASSERT_EQ(RunTool({"create", archive_.path(), "a=" + logo_.path()}).exitCode, 0);
    // A copy of the archive whose one entry claims more data than the file holds.
    TempFile damaged("damaged.tkn");
    Bytes bytes;
    ASSERT_TRUE(test::ReadFile(archive_.path(), bytes));
    bytes.pop_back();
    ASSERT_TRUE(test::WriteFile(damaged.path(), bytes));

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"list", carol_.path()}, "not a pack archive"},
        {{"list", "/nonexistent/x.tkn"}, "cannot read"},
        {{"extract", archive_.path(), "A"}, "no entry named 'A'"},
        {{"extract", damaged.path(), "a"}, "entry 'a' in '" + damaged.path() + "' is damaged"},
        {{"create", archive_.path(), "/nonexistent/input.png"}, "cannot read '/nonexistent/input.png'"},
        {{"create", archive_.path(), "a=" + logo_.path(), "a=" + carol_.path()}, "two entries named 'a'"},
        {{"create", "--layout", "3", archive_.path(), logo_.path()}, "unknown layout"},
        {{"frobnicate"}, "unknown command"},
        {{"list"}, "usage:"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_NE(run.exitCode, 0) << c.args[0] << " " << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
    // The failed creates left the archive as it was, and no temporary file beside it.
    PackArchive archive;
    ASSERT_TRUE(OpenPackArchive(archive_.path(), archive));
    ASSERT_EQ(archive.entries.size(), 1u);
    EXPECT_EQ(archive.entries[0].name, "a");
    const auto folder = std::filesystem::path(archive_.path()).parent_path();
    const std::string stem = std::filesystem::path(archive_.path()).filename().string() + ".partial";
    const std::string replacement = std::filesystem::path(archive_.path()).filename().string() + ".tmp-";
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(item.path().filename().string().rfind(stem, 0), 0u) << item.path();
        EXPECT_NE(item.path().filename().string().rfind(replacement, 0), 0u) << item.path();
    }
}

std::string TextOf(const std::string& path) {
    Bytes b;
    return test::ReadFile(path, b) ? std::string(b.begin(), b.end()) : std::string("(unreadable)");
}

std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// extract -o into a file the user already has: only a whole entry replaces it.
TEST_F(PackToolTest, FailedExtractLeavesTheOutputFileAsItWas) {
    const fs::path dir = tk::testing::FreshTestDir("tk-pack-extract");
    const std::string archive = (dir / "data.tkn").string();
    // "good" is stored as is; "half" is a stream whose first block decodes and whose second does
    // not, so some of its bytes are written before the failure shows.
    const Bytes hello = HandBlock('h').Literal('e').Literal('l').Literal('l').Literal('o').Finish();
    const Bytes broken = HandBlock('w').Match(4, 2).Finish();
    ASSERT_TRUE(test::WriteFile(
        archive, HandArchive(PackLayout::kCurrent, {{"good", 4, BytesOf("good")},
                                                    {"half", 10, HandStream(10, 5, {hello, broken})}})));
    const std::string out = (dir / "notes.txt").string();
    const std::string mine = "the user's own notes\n";
    const struct {
        std::string entry;
        std::string message;
    } failures[] = {
        {"God", "no entry named 'God'"},  // a typo
        {"", "no entry named ''"},
        {"half", "entry 'half' in '" + archive + "' is damaged"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(test::WriteFile(out, BytesOf(mine)));
        const ToolRun run = RunTool({"extract", archive, c.entry, "-o", out});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(TextOf(out), mine);
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"data.tkn", "notes.txt"}))
            << "a temporary was left";
    }

    // Success replaces the file and keeps who may read it.
    ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
    const ToolRun run = RunTool({"extract", archive, "good", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TextOf(out), "good");
    struct stat info;
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"data.tkn", "notes.txt"}));
    fs::remove_all(dir);
}

// -o naming the archive itself, however it is spelled, would replace what is being read.
TEST_F(PackToolTest, ExtractRefusesToWriteOverTheArchive) {
    const fs::path dir = tk::testing::FreshTestDir("tk-pack-self");
    fs::create_directory(dir / "sub");
    const std::string archive = (dir / "data.tkn").string();
    Write(logo_, "logo bytes");
    ASSERT_EQ(RunTool({"create", archive, "a=" + logo_.path()}).exitCode, 0);
    Bytes original;
    ASSERT_TRUE(test::ReadFile(archive, original));
    fs::create_symlink(archive, dir / "link.tkn");
    fs::create_hard_link(archive, dir / "hard.tkn");

    const std::string outputs[] = {
        archive,
        (dir / "sub" / ".." / "." / "data.tkn").string(),
        (dir / "link.tkn").string(),
        (dir / "hard.tkn").string(),
    };
    for (const std::string& out : outputs) {
        SCOPED_TRACE(out);
        const ToolRun run = RunTool({"extract", archive, "a", "-o", out});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("is the archive being read"), std::string::npos) << run.err;
        Bytes now;
        ASSERT_TRUE(test::ReadFile(archive, now));
        EXPECT_TRUE(now == original);
    }
    // Read through the link, written to a file of its own, the archive is fine to extract from.
    const std::string copy = (dir / "sub" / "a.out").string();
    ASSERT_EQ(RunTool({"extract", (dir / "link.tkn").string(), "a", "-o", copy}).exitCode, 0);
    EXPECT_EQ(TextOf(copy), "logo bytes");
    EXPECT_TRUE(fs::is_symlink(dir / "link.tkn"));
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"data.tkn", "hard.tkn", "link.tkn", "sub"}));
    fs::remove_all(dir);
}

// An output that is a link is written through to its file, the link kept; a pipe is written into
// as it stands.
TEST_F(PackToolTest, ExtractWritesThroughLinksAndIntoPipes) {
    const fs::path dir = tk::testing::FreshTestDir("tk-pack-outputs");
    const std::string archive = (dir / "data.tkn").string();
    Write(logo_, "logo bytes");
    ASSERT_EQ(RunTool({"create", archive, "a=" + logo_.path()}).exitCode, 0);

    fs::create_directory(dir / "real");
    ASSERT_TRUE(test::WriteFile((dir / "real" / "logo.png").string(), BytesOf("old")));
    fs::create_symlink("real/logo.png", dir / "logo.png");
    ASSERT_EQ(RunTool({"extract", archive, "a", "-o", (dir / "logo.png").string()}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "logo.png"));
    EXPECT_EQ(TextOf((dir / "real" / "logo.png").string()), "logo bytes");
    EXPECT_EQ(NamesIn(dir / "real"), std::vector<std::string>{"logo.png"});

    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Held open for reading here, so the tool's open does not wait for a reader.
    const int reader = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(RunTool({"extract", archive, "a", "-o", pipe}).exitCode, 0);
    char got[64] = {};
    const ssize_t n = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "logo bytes");
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove_all(dir);
}

TEST_F(PackToolTest, RoundTripsRealFiles) {
    std::vector<std::string> args = {"create", archive_.path()};
    const std::vector<std::string> files = test::RealDataFiles();
    for (std::size_t i = 0; i < files.size(); ++i)
        args.push_back("file " + std::to_string(i) + "=" + files[i]);
    ASSERT_EQ(RunTool(args).exitCode, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        TempFile out("real.out");
        const ToolRun run =
            RunTool({"extract", archive_.path(), "file " + std::to_string(i), "-o", out.path()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Bytes original;
        Bytes back;
        ASSERT_TRUE(test::ReadFile(files[i], original));
        ASSERT_TRUE(test::ReadFile(out.path(), back));
        EXPECT_TRUE(back == original) << files[i];
    }
}

// A folder of photos made one card set file: each picture a face the game reads as a set, each
// one that is no picture said to be skipped and why, and names that meet kept apart.
TEST_F(PackToolTest, CardSetWritesTheFacesAndSaysWhatItSkipped) {
    const fs::path dir = testing::FreshTestDir("tk-pack-cardset");
    const fs::path photos = dir / "photos";
    fs::create_directories(photos);
    fs::create_directories(dir / "Card sets");
    // Wide pictures of two halves: the face is their middle square, half of each colour.
    Image wide = BlankImage(90, 40, 200, 30, 30);
    for (int y = 0; y < 40; ++y)
        for (int x = 45; x < 90; ++x) wide.rgba[(static_cast<std::size_t>(y) * 90 + x) * 4 + 2] = 220;
    for (const char* name : {"a.png", "b.png", "b.PNG", "c.png", "d.png", "e.png"})
        ASSERT_TRUE(SavePng(wide, (photos / name).string()));
    ASSERT_TRUE(test::WriteFile((photos / "a.jpg").string(), BytesOf("not a picture at all")));
    ASSERT_TRUE(test::WriteFile((photos / "notes.txt").string(), BytesOf("left out, no picture's name")));

    const std::string out = (dir / "Card sets" / "Family.tkn").string();
    ToolRun run = RunTool({"cardset", photos.string(), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "tinselkin-pack: skipped 'a.jpg': not a JPEG or PNG picture\n");
    EXPECT_NE(run.out.find("6 faces written"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 pictures skipped"), std::string::npos) << run.out;

    const std::vector<CardSet> sets = ListCardSets(dir.string() + "/");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Family");
    EXPECT_EQ(sets[0].pictures,
              (std::vector<std::string>{"a.png", "b (2).png", "b.png", "c.png", "d.png", "e.png"}));
    PackArchive archive;
    ASSERT_TRUE(OpenPackArchive(out, archive));
    Bytes entry;
    ASSERT_TRUE(ExtractPackEntry(archive, "b.png", 1 << 20, entry));
    const Image face = DecodePng(entry);
    const int side = PhotoSideInFace(kLargestFaceSide);
    ASSERT_EQ(face.width, side);
    ASSERT_EQ(face.height, side);
    // The left half red, the right half blue: the middle square of the wide picture, scaled up
    // to the largest face.
    EXPECT_GT(face.rgba[(static_cast<std::size_t>(side / 2) * side + 10) * 4], 150);
    EXPECT_GT(face.rgba[(static_cast<std::size_t>(side / 2) * side + side - 10) * 4 + 2], 150);
    EXPECT_EQ(PreparePhotoFaces(sets[0], sets[0].pictures, 120).size(), 6u);
    for (const PhotoFace& f : PreparePhotoFaces(sets[0], sets[0].pictures, 120))
        EXPECT_EQ(f.face.width, 120) << f.file << ": " << f.why;

    // Fewer than the smallest board needs: written, and said.
    for (const char* name : {"b.PNG", "c.png", "d.png", "e.png"}) fs::remove(photos / name);
    run = RunTool({"cardset", photos.string(), "-o", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("the smallest board needs 6"), std::string::npos) << run.out;
    // Nothing to make faces of: a failure, and the file left as it was.
    fs::remove_all(photos);
    fs::create_directories(photos);
    ASSERT_TRUE(test::WriteFile((photos / "x.jpg").string(), BytesOf("no")));
    run = RunTool({"cardset", photos.string(), "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("could be made a face"), std::string::npos) << run.err;
    EXPECT_EQ(ListCardSets(dir.string() + "/").at(0).pictures.size(), 2u);
    EXPECT_EQ(RunTool({"cardset", photos.string()}).exitCode, 2);
}

}  // namespace
}  // namespace tk
