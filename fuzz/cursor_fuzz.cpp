// Feeds arbitrary bytes to the cursor file reader. Nothing may crash or read out of bounds, and a
// cursor it accepts must be a picture of at most 256 pixels a side, fully filled, with its hot
// spot inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tk::Image picture;
    int hotX = -1, hotY = -1;
    if (!tk::DecodeCursorFile(std::vector<std::uint8_t>(data, data + size), picture, hotX, hotY)) {
        // A refusal leaves the outputs as they were.
        if (!picture.rgba.empty() || hotX != -1 || hotY != -1) std::abort();
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 || picture.width > tk::kMaxCursorSide ||
        picture.height > tk::kMaxCursorSide)
        std::abort();
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) std::abort();
    if (hotX < 0 || hotY < 0 || hotX >= picture.width || hotY >= picture.height) std::abort();
    return 0;
}
