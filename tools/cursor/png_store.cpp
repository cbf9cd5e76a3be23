#include "png_store.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/png_codec.h"

namespace tk::art {

namespace {

struct Writer {
    std::vector<std::uint8_t>* out;
    std::string message;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
    writer->out->insert(writer->out->end(), data, data + length);
}

void NoFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    static_cast<Writer*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The pixels, 8 bits a channel, in RGB or (when the source has any alpha) RGBA order.
bool ReadPixels(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& pixels, png_uint_32& width,
                png_uint_32& height, bool& alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

bool WriteUnfiltered(const std::vector<std::uint8_t>& pixels, png_uint_32 width, png_uint_32 height,
                     bool alpha, std::vector<std::uint8_t>& out, std::string& error) {
    Writer writer{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = writer.message;
        return false;
    }
    png_set_write_fn(png, &writer, Append, NoFlush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    for (png_uint_32 row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + row * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool StorePngForLoading(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& out,
                        std::string& error) {
    out.clear();
    std::vector<std::uint8_t> pixels;
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    const Image shown = DecodePng(png);
    if (shown.Empty() || !ReadPixels(png, pixels, width, height, alpha)) {
        error = "not a PNG picture that can be read";
        return false;
    }
    if (!WriteUnfiltered(pixels, width, height, alpha, out, error)) {
        out.clear();
        return false;
    }
    // What the game will see must not change by a single pixel.
    const Image stored = DecodePng(out);
    if (stored.width != shown.width || stored.height != shown.height || stored.rgba != shown.rgba) {
        out.clear();
        error = "the stored picture would not decode to the same pixels";
        return false;
    }
    return true;
}

}  // namespace tk::art
