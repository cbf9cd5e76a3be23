/*
 * Checks how best results travel between the records in memory, their text form and the file in
 * the save folder. The first two tests work on strings alone, feeding damaged and foreign text to
 * the parser and comparing the formatter's output byte for byte. The last one goes through a
 * scratch folder, where each step leaves the file that the next step finds and replaces, so its
 * order matters. Records are indexed by board size, and a group that fails a check costs its board
 * both moves and time.
 */
#include "app/best_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// The records with only the 8 x 6 board's known.
BestRecords Large(BestResults best) {
    BestRecords records;
    records[kBoardLarge] = best;
    return records;
}

// Binary mode keeps the "\r\n" line ends as they lie on disk, so the result can be compared with
// the formatter's output byte for byte. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A record counts only when both of its numbers do: one bad or absent value loses the good one
// too. The lower bound for moves is the number of pairs, so with 48 cards and 24 pairs, 24 moves
// are read and 23 are refused.
TEST(BestResultsTest, ReadsWellFormedFilesAndNothingFromDamagedOrForeignOnes) {
    const std::string good = "; Tinselkin best results\r\n[Best]\r\nMoves = 31\r\nFrames = 8123\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        BestResults read;
    };
    // Taking 5 bytes off the end leaves "Frames = 8", which would pass for a very short time, and
    // taking 2 off leaves the right number without its line end. Both must be refused: a last line
    // that is not ended cannot be told from one cut short.
    const Case cases[] = {
        {"as written", good, {31, 8123}},
        {"LF lines, other letter case, blanks", "[best]\n  moves=  40 \nFRAMES=60\n", {40, 60}},
        {"with a byte-order mark", "\xEF\xBB\xBF[Best]\nMoves = 24\nFrames = 1\n", {24, 1}},
        {"our group after another", "[Other]\nMoves = 99\n[Best]\nFrames = 70\nMoves = 50\n", {50, 70}},
        {"empty", "", {}},
        {"no group: a foreign file", "Moves = 31\nFrames = 8123\n", {}},
        {"the keys in another group", "[Settings]\nMoves = 31\nFrames = 8123\n", {}},
        {"cut short before the time", good.substr(0, good.find("Frames")), {}},
        {"cut short inside the time", good.substr(0, good.size() - 5), {}},
        {"cut short before its last line ends", good.substr(0, good.size() - 2), {}},
        {"a letter in a number", "[Best]\nMoves = 3l\nFrames = 8123\n", {}},
        {"a sign", "[Best]\nMoves = -31\nFrames = 8123\n", {}},
        {"fewer moves than pairs", "[Best]\nMoves = 23\nFrames = 8123\n", {}},
        {"no time at all", "[Best]\nMoves = 31\nFrames = 0\n", {}},
        {"beyond 32 bits", "[Best]\nMoves = 31\nFrames = 2147483648\n", {}},
        {"the largest time", "[Best]\nMoves = 31\nFrames = 2147483647\n", {31, 2147483647}},
        {"a key without a value", "[Best]\nMoves\nFrames = 8123\n", {}},
        {"an empty value", "[Best]\nMoves =\nFrames = 8123\n", {}},
        {"binary noise", std::string("\x00\xff[Best\x00]\nMoves = \x01", 18), {}},
        {"a number with a fraction", "[Best]\nMoves = 31.5\nFrames = 8123\n", {}},
    };
    for (const Case& c : cases) {
        const BestRecords read = ParseBestResults(c.bytes);
        EXPECT_EQ(read[kBoardLarge].moves, c.read.moves) << c.what;
        EXPECT_EQ(read[kBoardLarge].frames, c.read.frames) << c.what;
        // None of these texts has a group for the other two boards, so the large board's numbers
        // must not turn up there.
        EXPECT_FALSE(read[kBoardSmall].Known() || read[kBoardMedium].Known()) << c.what;
    }
}

TEST(BestResultsTest, EachBoardHasItsOwnGroupReadOnItsOwnAndTheOldFileIsTheLargeBoards) {
    // A player who only ever played 8 x 6 keeps the very bytes of the file as it always was.
    EXPECT_EQ(FormatBestResults(Large({31, 8123})),
              "; Tinselkin best results\r\n[Best]\r\nMoves = 31\r\nFrames = 8123\r\n");
    BestRecords all;
    all[kBoardSmall] = {6, 900};
    all[kBoardMedium] = {15, 2500};
    all[kBoardLarge] = {40, 9000};
    const std::string written = FormatBestResults(all);
    // The large board's group comes first under its plain name, and the others follow in order of
    // size with their measurements in the name.
    EXPECT_EQ(written,
              "; Tinselkin best results\r\n[Best]\r\nMoves = 40\r\nFrames = 9000\r\n"
              "[Best 4x3]\r\nMoves = 6\r\nFrames = 900\r\n[Best 6x4]\r\nMoves = 15\r\nFrames = 2500\r\n");
    struct Case {
        const char* what;
        std::string bytes;
        BestRecords read;
    };
    BestRecords smallOnly;
    smallOnly[kBoardSmall] = {6, 900};
    BestRecords largeAndMedium = all;
    // An empty record is what the parser must leave for a board whose group is damaged, here the
    // small one.
    largeAndMedium[kBoardSmall] = {};
    const Case cases[] = {
        {"all three as written", written, all},
        {"a small board's record alone, no 8 x 6 group", "[Best 4x3]\nMoves = 6\nFrames = 900\n", smallOnly},
        {"fewer moves than the small board's pairs", "[Best 4x3]\nMoves = 5\nFrames = 900\n", {}},
        {"a damaged group costs only its own record",
         "[Best]\nMoves = 40\nFrames = 9000\n[Best 4x3]\nMoves = x\nFrames = 900\n[Best 6x4]\nMoves = "
         "15\nFrames = 2500\n",
         largeAndMedium},
        {"an unknown board's group is passed over", "[Best 9x9]\nMoves = 50\nFrames = 10\n", {}},
    };
    // The pair limit goes by each board's own size: 4 x 3 is 12 cards and 6 pairs, so 6 moves are
    // accepted and 5 are not.
    for (const Case& c : cases) {
        const BestRecords read = ParseBestResults(c.bytes);
        for (int size = 0; size < kBoardSizes; ++size) {
            EXPECT_EQ(read[size].moves, c.read[size].moves) << c.what << ", board " << size;
            EXPECT_EQ(read[size].frames, c.read[size].frames) << c.what << ", board " << size;
        }
    }
}

TEST(BestResultsTest, WritesWhatItReadsBackAndReplacesADamagedFile) {
    const fs::path dir = testing::FreshTestDir("tk-best");
    const std::string folder = dir.string() + "/";
    EXPECT_FALSE(ReadBestResultsFile(folder)[kBoardLarge].Known());  // no file yet

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(dir / kBestResultsFileName, std::ios::binary) << "\x89PNG garbage";
    EXPECT_FALSE(ReadBestResultsFile(folder)[kBoardLarge].Known());
    ASSERT_TRUE(WriteBestResultsFile(folder, Large({33, 7321})));
    EXPECT_EQ(ReadBack(dir / kBestResultsFileName), FormatBestResults(Large({33, 7321})));
    const BestResults read = ReadBestResultsFile(folder)[kBoardLarge];
    EXPECT_EQ(read.moves, 33);
    EXPECT_EQ(read.frames, 7321);
    // Only the file itself is left in the folder: the replacement wrote nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Too large to be ours.
    std::ofstream(dir / kBestResultsFileName, std::ios::binary)
        << FormatBestResults(Large({40, 50})) << std::string(kMaxBestResultsBytes, ';');
    // The file opens with a well-formed record, and its length is that record's plus
    // kMaxBestResultsBytes, so it lies past the limit.
    EXPECT_FALSE(ReadBestResultsFile(folder)[kBoardLarge].Known());

    // The game's errand writes to SaveTo, beside the preferences, and leaves those alone.
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.saveTo = folder;
    ctx.best = Large({28, 4000});
    std::ofstream(dir / "Tinselkin.prefs", std::ios::binary) << "[Settings]\nMusic = 0\n";
    // The oversized file from the step before is still there, so this save has to replace it;
    // reading 28 back shows that it did.
    EXPECT_TRUE(SaveBestResults(ctx));
    EXPECT_EQ(ReadBestResultsFile(folder)[kBoardLarge].moves, 28);
    EXPECT_EQ(ReadBack(dir / "Tinselkin.prefs"), "[Settings]\nMusic = 0\n");

    // A folder that cannot be written: logged, nothing kept.
    ctx.paths.saveTo = folder + "missing/";
    EXPECT_FALSE(SaveBestResults(ctx));
}

}  // namespace
}  // namespace tk
