#include "app/best_results.h"

#include <cstdint>

#include "app/saved_file.h"
#include "core/card_board.h"
#include "core/settings.h"
#include "platform/files.h"

namespace tk {

namespace {

// The records the game alone writes: all or nothing, each board's group on its own. The 8 x 6
// board's group came first and keeps its name, so every copy of the game reads its record.
constexpr SavedFileForm kForms[kBoardSizes] = {
    {"Best 4x3", nullptr, false, true}, {"Best 6x4", nullptr, false, true}, {"Best", nullptr, false, true}};
constexpr const char* kComment = "Tinselkin best results";

// No game takes fewer moves than its board has pairs.
template <int size>
constexpr SavedKey<BestResults> kKeys[] = {
    {"Moves", SavedKind::Count, nullptr, [](BestResults& b) { return &b.moves; }, "",
     kBoardShapes[size].Pairs()},
    {"Frames", SavedKind::Count, nullptr, [](BestResults& b) { return &b.frames; }, "", 1},
};
constexpr std::span<const SavedKey<BestResults>> kKeysBySize[kBoardSizes] = {kKeys<0>, kKeys<1>, kKeys<2>};

// The largest board first, as the file has always begun.
constexpr int kWriteOrder[kBoardSizes] = {kBoardLarge, kBoardSmall, kBoardMedium};

}  // namespace

BestRecords ParseBestResults(std::string_view fileBytes) {
    BestRecords records;
    for (int size = 0; size < kBoardSizes; ++size) {
        BestResults best;
        if (ReadSavedFile<BestResults>(fileBytes, kForms[size], kKeysBySize[size], best))
            records[size] = best;
    }
    return records;
}

std::string FormatBestResults(const BestRecords& records) {
    std::string out = std::string("; ") + kComment + "\r\n";
    for (const int size : kWriteOrder)
        if (records[size].Known())
            out += FormatSavedFile<BestResults>(kForms[size], kKeysBySize[size], records[size]);
    return out;
}

BestRecords ReadBestResultsFile(const std::string& directory) {
    std::string bytes;
    if (!ReadWholeFile(directory + kBestResultsFileName, kMaxBestResultsBytes, bytes)) return {};
    return ParseBestResults(bytes);
}

bool WriteBestResultsFile(const std::string& directory, const BestRecords& best) {
    return ReplaceFileContents(directory + kBestResultsFileName, FormatBestResults(best));
}

void ReadBestResultsAgain(GameContext& ctx) {
    ctx.best = BetterOf(ctx.best, ReadBestResultsFile(ctx.paths.saveTo));
}

bool SaveBestResults(GameContext& ctx) {
    const std::string path = ctx.paths.saveTo + kBestResultsFileName;
    RemoveStaleReplacements(path);
    if (WriteBestResultsFile(ctx.paths.saveTo, ctx.best)) return true;
    LogOutcome(ctx.log, "Saving best results:", false);
    return false;
}

}  // namespace tk
