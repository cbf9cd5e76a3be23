#include "app/best_results.h"

#include <cstdint>

#include "app/saved_file.h"
#include "core/card_board.h"
#include "platform/files.h"

namespace tk {

namespace {

// The records the game alone writes: all or nothing.
constexpr SavedFileForm kForm{"Best", "Tinselkin best results", false, true};
// No game takes fewer moves than its board has pairs.
constexpr std::int32_t kFewestMoves = kDefaultShape.Pairs();
constexpr SavedKey<BestResults> kKeys[] = {
    {"Moves", SavedKind::Count, nullptr, [](BestResults& b) { return &b.moves; }, "", kFewestMoves},
    {"Frames", SavedKind::Count, nullptr, [](BestResults& b) { return &b.frames; }, "", 1},
};

}  // namespace

BestResults ParseBestResults(std::string_view fileBytes) {
    BestResults best;
    if (!ReadSavedFile<BestResults>(fileBytes, kForm, kKeys, best)) return {};
    return best;
}

std::string FormatBestResults(const BestResults& best) {
    return FormatSavedFile<BestResults>(kForm, kKeys, best);
}

BestResults ReadBestResultsFile(const std::string& directory) {
    std::string bytes;
    if (!ReadWholeFile(directory + kBestResultsFileName, kMaxBestResultsBytes, bytes)) return {};
    return ParseBestResults(bytes);
}

bool WriteBestResultsFile(const std::string& directory, const BestResults& best) {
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
