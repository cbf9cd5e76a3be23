// Feeds arbitrary bytes to the pack archive reader as a whole archive file: open it, list it,
// and extract every entry both into a buffer and piece by piece. Nothing may crash or read out
// of bounds, and both ways of extracting must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/pack_archive.h"

namespace {

// Room for one extraction: keeps claims of huge entries from costing time, not correctness.
constexpr std::size_t kCapacity = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tk::PackArchive archive;
    if (!tk::OpenPackArchiveBytes(std::vector<std::uint8_t>(data, data + size), archive)) return 0;
    const std::vector<tk::PackEntry> entries = archive.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const tk::PackEntry& entry = entries[i];
        if (entry.offset > archive.fileSize) std::abort();
        // A name found again later is shadowed by its first entry; that one was done already.
        bool shadowed = false;
        for (std::size_t j = 0; j < i; ++j) shadowed = shadowed || entries[j].name == entry.name;
        if (shadowed) continue;
        std::vector<std::uint8_t> whole;
        const bool extracted = tk::ExtractPackEntry(archive, entry.name, kCapacity, whole);
        if (extracted && whole.size() != entry.size) std::abort();
        if (entry.size > kCapacity) continue;
        std::vector<std::uint8_t> pieces;
        const bool streamed =
            tk::StreamPackEntry(archive, entry.name, [&](const std::uint8_t* p, std::size_t n) {
                pieces.insert(pieces.end(), p, p + n);
                return true;
            });
        if (streamed != extracted || (streamed && pieces != whole)) std::abort();
    }
    tk::ClosePackArchive(archive);
    return 0;
}
