// The best results reader, fed arbitrary bytes. Besides not crashing, it must keep its promises:
// what it reads is either no best at all or both counts in range, and whatever it read, the
// writer's file reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/best_results.h"
#include "fuzz_checks.h"

using tk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tk::BestResults read = tk::ParseBestResults(bytes);
    if (!read.Known()) {
        Require(read.moves == 0 && read.frames == 0);
        return 0;
    }
    Require(read.moves >= 24 && read.frames >= 1);
    const tk::BestResults again = tk::ParseBestResults(tk::FormatBestResults(read));
    Require(again.moves == read.moves && again.frames == read.frames);
    return 0;
}
