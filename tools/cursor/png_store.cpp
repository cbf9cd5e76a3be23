/*
 * Re-encodes a PNG held in memory and checks the result before handing it over. The input is
 * decoded to RGBA, written again with no row filter at compression level 9, then decoded once more
 * and compared with the first decode. Only an exact match is kept; on failure the caller gets an
 * empty output and a message.
 */
#include "png_store.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/png_codec.h"

namespace tk::art {

namespace {

// The libpng callbacks reach their state through this. One Writer is registered both as the error
// pointer and as the write pointer, so it must outlive the png_struct.
struct Writer {
    std::vector<std::uint8_t>* out;
    std::string message;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
    writer->out->insert(writer->out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, so the message is saved first and control
// then jumps to the setjmp in WriteUnfiltered.
void OnError(png_structp png, png_const_charp message) {
    static_cast<Writer*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Whether the PNG's header says its pixels carry alpha; false for what is no PNG.
bool HasAlpha(const std::vector<std::uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png_image_free(&image);
    return alpha;
}

// The RGBA picture as an unfiltered PNG, RGBA or (without alpha) RGB.
bool WriteUnfiltered(const Image& picture, bool alpha, std::vector<std::uint8_t>& out, std::string& error) {
    Writer writer{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Must be set before the calls below, since OnError jumps back to here and both structs are
    // then freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = writer.message;
        return false;
    }
    png_set_write_fn(png, &writer, Append, NoFlush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // each row's alpha bytes are left out
    // The stride stays at 4 bytes a pixel even for RGB output, because libpng drops the filler
    // byte itself while it writes a row.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    for (int row = 0; row < picture.height; ++row)
        png_write_row(png, const_cast<png_bytep>(picture.rgba.data() + row * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool StorePngForLoading(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& out,
                        std::string& error) {
    out.clear();
    const Image shown = DecodePng(png);
    if (shown.Empty()) {
        error = "not a PNG picture that can be read";
        return false;
    }
    if (!WriteUnfiltered(shown, HasAlpha(png), out, error)) {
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
