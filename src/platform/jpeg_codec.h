// JPEG pictures in (the background is a photograph-like picture, far smaller as JPEG).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tk {

// Decodes JPEG bytes to opaque RGBA; an empty image when they are not a JPEG picture or its header
// claims a size past the limits.
Image DecodeJpeg(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits = {});

// A photo shown small: decoded at the smallest of the decoder's scales (an eighth to the whole)
// whose shorter side still has `minShortSide` pixels, so that a phone's picture of many
// megapixels is never decoded whole. The header's sides must be within the limits' side, and the
// picture as decoded within all of them.
Image DecodeJpegScaled(const std::vector<std::uint8_t>& bytes, int minShortSide,
                       const PictureLimits& limits = {});

}  // namespace tk
