// PNG pictures in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace tk {

// Decodes PNG bytes to RGBA; an empty image when they are not a PNG picture or its header claims
// a size past the limits.
Image DecodePng(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits = {});

// Reads and decodes a PNG file (the content tools' rendered pictures); an empty image when the
// file cannot be read or is not a PNG picture.
Image LoadPngFile(const std::string& path);

// The picture as the bytes of an RGB PNG file; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes the picture as an RGB PNG file (screenshots have no use for alpha). The picture is
// written to a temporary file beside the target and renamed over it, so a failed write never
// leaves a broken file behind. The temporary file is the target's name with this after it.
constexpr const char* kPngPartSuffix = ".part";
bool SavePng(const Image& image, const std::string& path);

}  // namespace tk
