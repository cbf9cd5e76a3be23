// The picture decoders the game runs on the data archive's entries, fed arbitrary bytes: every
// input goes to both, as a damaged or disguised entry could reach either. Besides not crashing,
// a decoder returns either nothing at all or a whole picture, and a JPEG picture is opaque.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"

namespace {

using tk::fuzz::Require;

void CheckPicture(const tk::Image& image) {
    if (image.Empty()) {
        Require(image.rgba.empty());
        return;
    }
    Require(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    CheckPicture(tk::DecodePng(bytes));

    const tk::Image jpeg = tk::DecodeJpeg(bytes);
    CheckPicture(jpeg);
    for (std::size_t alpha = 3; alpha < jpeg.rgba.size(); alpha += 4) Require(jpeg.rgba[alpha] == 255);
    return 0;
}
