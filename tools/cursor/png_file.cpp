/*
 * Reads a PNG through libpng's simplified API, header first and then pixels, and fills the
 * caller's picture only once both steps have succeeded.
 */
#include "png_file.h"

#include <png.h>

#include <cstring>

namespace tk::art {

bool ReadPngFile(const std::string& path, RgbaPicture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE works from this format: 4 bytes a
    // pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return true;
}

}  // namespace tk::art
