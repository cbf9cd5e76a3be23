#include "app/best_results.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "platform/files.h"
#include "platform/key_value_file.h"
#include "platform/text_codec.h"

namespace tk {

namespace {

constexpr std::string_view kGroupName = "Best";
constexpr const char* kComment = "Tinselkin best results";
// No game takes fewer moves than it has pairs.
constexpr std::int64_t kFewestMoves = 24;
constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

// Digits only, at most a few blanks around them, within [least, kLargest]; -1 for anything else.
std::int64_t Count(const KeyValueLine* line, std::int64_t least) {
    if (line == nullptr || !line->hasEquals) return -1;
    const std::string_view digits = TrimBlanksRight(TrimBlanksLeft(line->value));
    if (digits.empty() || digits.size() > 10) return -1;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value >= least && value <= kLargest ? value : -1;
}

}  // namespace

BestResults ParseBestResults(std::string_view fileBytes) {
    // Every line we write ends: a file that does not was cut short, and its last number with it.
    if (fileBytes.empty() || fileBytes.back() != '\n') return {};
    const KeyValueFile file(fileBytes);
    // Our group's keys; a file without it is not ours.
    const std::optional<std::span<const KeyValueLine>> group = file.Group(kGroupName);
    if (!group) return {};
    const std::span<const KeyValueLine> keys = *group;
    const std::int64_t moves = Count(FindKey(keys, "Moves"), kFewestMoves);
    const std::int64_t frames = Count(FindKey(keys, "Frames"), 1);
    if (moves < 0 || frames < 0) return {};
    return {static_cast<std::int32_t>(moves), static_cast<std::int32_t>(frames)};
}

std::string FormatBestResults(const BestResults& best) {
    std::string out = std::string("; ") + kComment + "\r\n";
    out += '[';
    out += kGroupName;
    out += "]\r\n";
    out += "Moves = " + std::to_string(best.moves) + "\r\n";
    out += "Frames = " + std::to_string(best.frames) + "\r\n";
    return out;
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
