/*
 * Converts between PNG data and RGBA pictures through libpng's simplified API. Reading goes from
 * file to bytes to pixels, with the size checked between header and pixels. Both writers first
 * drop alpha into a packed RGB buffer, then hand it to libpng with the same kind of description,
 * one for memory and one for a file.
 */
#include "platform/png_codec.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace tk {

Image DecodePng(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits) {
    Image image;
    if (bytes.empty()) return image;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return image;
    // The header alone is read so far: a size the game can never use is refused before the
    // pixels are allocated.
    if (!PictureSizeAllowed(png.width, png.height, limits)) {
        png_image_free(&png);
        return image;
    }
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it: 4 x 3
    // pixels in RGBA take 48 bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    // Filled in only after the whole decode succeeded, so every earlier return hands back an empty
    // image.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba = std::move(pixels);
    return image;
}

Image LoadPngFile(const std::string& path) {
    // Far above any picture the content holds; a guard against reading a wrong, huge file.
    constexpr std::size_t kMaxPngFile = std::size_t{256} << 20;
    std::string bytes;
    if (!ReadWholeFile(path, kMaxPngFile, bytes)) return {};
    return DecodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

namespace {

// The picture's colours without alpha, and libpng's description of them.
bool RgbOf(const Image& image, std::vector<std::uint8_t>& rgb, png_image& png) {
    // The loop below trusts the dimensions, so a pixel buffer shorter than they claim is refused
    // here.
    if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t src = 0, dst = 0; dst < rgb.size(); src += 4, dst += 3) {
        rgb[dst] = image.rgba[src];
        rgb[dst + 1] = image.rgba[src + 1];
        rgb[dst + 2] = image.rgba[src + 2];
    }
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> rgb;
    png_image png;
    if (!RgbOf(image, rgb, png)) return {};
    png_alloc_size_t size = 0;
    // With no buffer this call only measures the encoded size; the next one writes the bytes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr) || size == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

bool SavePng(const Image& image, const std::string& path) {
    std::vector<std::uint8_t> rgb;
    png_image png;
    if (!RgbOf(image, rgb, png)) return false;
    png.flags = PNG_IMAGE_FLAG_FAST;  // a screenshot should not stall the game
    const std::string temporary = path + kPngPartSuffix;
    std::FILE* file = OpenFileForWriting(temporary);
    if (file == nullptr) return false;
    bool written = png_image_write_to_stdio(&png, file, 0, rgb.data(), 0, nullptr) != 0;
    // Closing flushes buffered bytes, so a full disk may show only here. fclose stands first so
    // that the file is closed even after a failed write.
    written = std::fclose(file) == 0 && written;
    // The rename waits for a successful close, so the target is replaced only by a complete file.
    if (!written || !RenameFile(temporary, path)) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace tk
