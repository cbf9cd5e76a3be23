// tinselkin-jpeg: turns a PNG picture into a baseline JPEG file.
//
//   tinselkin-jpeg <in.png> <out.jpg> [quality 1-100, default 90]
//
// The content build makes background.jpg with it. Any transparency in the PNG is laid over black,
// though the background is drawn fully opaque.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/files.h"
#include "platform/png_codec.h"

namespace {

constexpr int kDefaultQuality = 90;

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

std::vector<JSAMPLE> OpaqueRgb(const tk::Image& picture) {
    std::vector<JSAMPLE> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<JSAMPLE>(p[c] * p[3] / 255);
    }
    return rgb;
}

// Compresses into memory first and only then writes the file, beside the target and renamed over
// it, so a failure never leaves a broken picture behind.
bool WriteJpeg(const tk::Image& picture, int quality, const std::string& path, std::string& error) {
    const std::vector<JSAMPLE> rgb = OpaqueRgb(picture);
    jpeg_compress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(trap.jump)) {
        error = trap.message;
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(&rgb[info.next_scanline * stride]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    const bool written =
        tk::ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(buffer), size));
    std::free(buffer);
    if (!written) error = "cannot write " + path;
    return written;
}

bool ParseQuality(const char* text, int& quality) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 1 || parsed > 100) return false;
    quality = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int quality = kDefaultQuality;
    if ((argc != 3 && argc != 4) || (argc == 4 && !ParseQuality(argv[3], quality))) {
        std::fprintf(stderr, "usage: tinselkin-jpeg <in.png> <out.jpg> [quality 1-100]\n");
        return 2;
    }
    const tk::Image picture = tk::LoadPngFile(argv[1]);
    if (picture.Empty()) {
        std::fprintf(stderr, "tinselkin-jpeg: %s is not a PNG picture that can be read\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!WriteJpeg(picture, quality, argv[2], error)) {
        std::fprintf(stderr, "tinselkin-jpeg: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
