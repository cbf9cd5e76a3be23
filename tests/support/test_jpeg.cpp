/*
 * Makes JPEG files in memory with libjpeg, and the Exif data that can go into them.
 * ExifWithOrientation returns a bare TIFF structure; EncodeTestJpeg puts the Exif prefix before it
 * and writes both as one marker segment. The caller passes the first one's result to the second.
 */
#include "support/test_jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The library's header uses size_t and FILE without including what declares them.
#include <jpeglib.h>

namespace tk::testing {

std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian) {
    std::vector<std::uint8_t> tiff;
    const auto put16 = [&](unsigned v) {
        if (bigEndian)
            tiff.insert(tiff.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else
            tiff.insert(tiff.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    // The two halves follow the byte order as well: 8 becomes 00 00 00 08 big-endian and 08 00 00
    // 00 little-endian.
    const auto put32 = [&](unsigned v) {
        if (bigEndian)
            put16(v >> 16), put16(v & 0xFFFF);
        else
            put16(v & 0xFFFF), put16(v >> 16);
    };
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                      : std::initializer_list<std::uint8_t>{'I', 'I'});
    put16(42);
    put32(8);  // the first directory right after the header
    put16(2);  // two entries: another tag first, then the orientation
    put16(0x010F), put16(2), put32(4), put32(0x00414243);  // the maker, four bytes of text in place
    // The value field is four bytes wide: a 16-bit value fills the first two in either byte order,
    // and the zero pads the rest.
    put16(0x0112), put16(3), put32(1), put16(static_cast<unsigned>(orientation)), put16(0);
    put32(0);  // no next directory
    return tiff;
}

std::vector<std::uint8_t> EncodeTestJpeg(const Image& picture, const std::vector<std::uint8_t>& exif) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null makes the library allocate the buffer itself. Destroying the compressor
    // does not release it, so it is freed below, after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The library takes extra markers only after the start call and before the first row.
    if (!exif.empty()) {
        std::vector<std::uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
        segment.insert(segment.end(), exif.begin(), exif.end());
        jpeg_write_marker(&info, JPEG_APP0 + 1, segment.data(), static_cast<unsigned>(segment.size()));
    }
    // jpeg_write_scanlines advances next_scanline, which moves the loop on.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            &picture.rgba[static_cast<std::size_t>(info.next_scanline) * picture.width * 4]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace tk::testing
