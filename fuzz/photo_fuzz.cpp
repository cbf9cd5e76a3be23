// A player's photo made a card face, fed arbitrary bytes: the Exif orientation reader always
// answers 1 to 8, and a face is either nothing, with a reason, or a whole face of the size asked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/card_set.h"
#include "fuzz_checks.h"
#include "platform/photo_orientation.h"

using tk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = tk::ExifOrientation(data, size);
    Require(orientation >= 1 && orientation <= 8);
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string why;
    constexpr int kSide = 48;
    const tk::Image face = tk::MakePhotoFace(bytes, kSide, why);
    if (face.Empty()) {
        Require(!why.empty());
    } else {
        Require(face.width == kSide && face.height == kSide);
        Require(face.rgba.size() == static_cast<std::size_t>(kSide) * kSide * 4);
    }
    return 0;
}
