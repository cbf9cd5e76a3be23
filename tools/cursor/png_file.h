// Reading a PNG file into plain 8-bit RGBA for the content tools (the cursor and JPEG writers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk::art {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t>
        rgba;  // rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha
};

// Any PNG libpng reads (palette, grey, 16-bit, with or without alpha) comes out as RGBA.
// False, with a message in `error`, when the file is missing or not a PNG picture.
bool ReadPngFile(const std::string& path, RgbaPicture& picture, std::string& error);

}  // namespace tk::art
