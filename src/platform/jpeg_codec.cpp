#include "platform/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// The library's header uses size_t and FILE without including what declares them.
#include <jpeglib.h>

namespace tk {

namespace {

// The library reports a broken picture by jumping back here instead of ending the program.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}
void Quiet(j_common_ptr) {}

// A progressive picture arrives in scans, each a pass over the whole picture; an ordinary one
// has about ten. A small file of thousands of empty scans would keep the decoder busy for
// minutes, so a picture of more scans than this is broken.
constexpr int kMaxScans = 100;

void CountScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) OnError(info);
}

}  // namespace

Image DecodeJpeg(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits) {
    return DecodeJpegScaled(bytes, 0, limits);
}

Image DecodeJpegScaled(const std::vector<std::uint8_t>& bytes, int minShortSide,
                       const PictureLimits& limits) {
    if (bytes.empty()) return {};
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = Quiet;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = CountScans;
    // Declared before the jump point, so it is still whole when a broken picture jumps back.
    Image image;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // The size is checked from the header, before the decoder sets up anything of that size: the
    // whole picture's, or for a scaled decode its sides and then the size it decodes to.
    const bool whole = minShortSide <= 0;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        (whole ? !PictureSizeAllowed(info.image_width, info.image_height, limits)
               : (info.image_width == 0 || info.image_height == 0 || info.image_width > limits.maxSide ||
                  info.image_height > limits.maxSide))) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (!whole) {
        // The decoder scales by eighths while it decodes; the smallest scale that still gives the
        // shorter side its pixels.
        const std::uint64_t shorter = std::min(info.image_width, info.image_height);
        unsigned eighths = 1;
        while (eighths < 8 && (shorter * eighths + 7) / 8 < static_cast<std::uint64_t>(minShortSide))
            ++eighths;
        info.scale_num = eighths;
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        if (!PictureSizeAllowed(info.output_width, info.output_height, limits)) {
            jpeg_destroy_decompress(&info);
            return {};
        }
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.rgba[static_cast<std::size_t>(info.output_scanline) * image.width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

}  // namespace tk
