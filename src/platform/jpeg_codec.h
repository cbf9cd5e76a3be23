// JPEG pictures in (the background is a photograph-like picture, far smaller as JPEG).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tk {

// Decodes JPEG bytes to opaque RGBA; an empty image when they are not a JPEG picture or its header
// claims a size past the limits.
Image DecodeJpeg(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits = {});

}  // namespace tk
