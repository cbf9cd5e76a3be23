// PNG pictures as the data file stores them. What the SVG renderer writes is re-encoded with the
// same pixels and colour type, but without row filters and at the best compression: for our art,
// flat colour with soft edges, that is both smaller and about twice as quick to decode, and the
// splashes' screen-sized pictures are decoded while the player waits for the first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk::art {

// The stored form of a PNG. False, with a message in `error`, for what is no PNG the game can
// read, or when the new form would not decode to the very same pixels.
bool StorePngForLoading(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& out,
                        std::string& error);

}  // namespace tk::art
