// The best results reader, fed arbitrary bytes. Besides not crashing, it must keep its promises:
// each board's record is either no best at all or both counts in range (no fewer moves than the
// board has pairs), and whatever it read, the writer's file reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/best_results.h"
#include "core/card_board.h"
#include "fuzz_checks.h"

using tk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tk::BestRecords read = tk::ParseBestResults(bytes);
    const tk::BestRecords again = tk::ParseBestResults(tk::FormatBestResults(read));
    for (int board = 0; board < tk::kBoardSizes; ++board) {
        const tk::BestResults& best = read[board];
        if (!best.Known()) {
            Require(best.moves == 0 && best.frames == 0);
        } else {
            Require(best.moves >= tk::kBoardShapes[board].Pairs() && best.frames >= 1);
        }
        Require(again[board].moves == best.moves && again[board].frames == best.frames);
    }
    return 0;
}
