// The PNG store: what the renderer wrote, re-encoded without row filters, must decode to the very
// same pixels; and every packed picture the content build made is stored that way.
#include "png_store.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "platform/png_codec.h"

namespace tk::test {
namespace {

// A colourType of -1 means that no header was found. An empty rowFilters means that the rows could
// not be unpacked, which makes the comparisons of filters fail for a picture with a height.
struct PngShape {
    int width = 0, height = 0, colourType = -1;
    std::vector<int> rowFilters;  // the filter byte of every row
};

// PNG numbers have the high byte first: 00 00 00 3D is 61. Each byte is widened before its shift,
// since a high byte moved up by 24 as a plain int could run into the sign bit.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Read by hand, so that what is checked does not go through the code under test.
PngShape Shape(const std::vector<std::uint8_t>& png) {
    PngShape shape;
    std::vector<std::uint8_t> compressed;
    int bitDepth = 0;
    // The walk begins after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, its
    // data and 4 of checksum, which is why each step is 12 + length.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian(&png[at]);
        // A chunk that claims more data than the file holds ends the walk, and what was gathered
        // so far is used.
        if (at + 12 + length > png.size()) break;
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const std::uint8_t* data = &png[at + 8];
        // The header's data is width, height, then bit depth at byte 8 and colour type at byte 9.
        if (type == "IHDR" && length >= 13) {
            shape.width = static_cast<int>(BigEndian(data));
            shape.height = static_cast<int>(BigEndian(data + 4));
            bitDepth = data[8];
            shape.colourType = data[9];
        }
        // One compressed stream may be split over several IDAT chunks, so they are joined before
        // unpacking.
        if (type == "IDAT") compressed.insert(compressed.end(), data, data + length);
        at += 12 + length;
    }
    // Colour type 6 is RGBA and 2 is RGB; any other type leaves 0 and returns without row filters.
    const int channels = shape.colourType == 6 ? 4 : shape.colourType == 2 ? 3 : 0;
    if (channels == 0 || bitDepth != 8) return shape;
    // Each row starts with its filter byte: 61 RGBA pixels make 1 + 244 = 245 bytes.
    const std::size_t stride = 1 + static_cast<std::size_t>(shape.width) * channels;
    std::vector<std::uint8_t> raw(stride * shape.height);
    // Goes in as the room available and comes out as the bytes written; a stream that fills less
    // than all the rows is refused too.
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, compressed.data(), compressed.size()) != Z_OK || size != raw.size())
        return shape;
    for (int row = 0; row < shape.height; ++row) shape.rowFilters.push_back(raw[row * stride]);
    return shape;
}

// A picture whose rows a PNG encoder would filter: gradients, and soft alpha when asked.
std::vector<std::uint8_t> Fixture(int width, int height, bool alpha) {
    Image picture = BlankImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 3 + y);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 7);
            // Alpha climbs from 0 in the first column to 255 in the last. The division needs a
            // width of at least 2 when alpha is asked for.
            p[3] = alpha ? static_cast<std::uint8_t>(x * 255 / (width - 1)) : 255;
        }
    }
    png_image image;
    // libpng wants the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels;
    // Without alpha the fourth byte is dropped, as PNG_FORMAT_RGB expects three bytes a pixel.
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        pixels.insert(pixels.end(), &picture.rgba[i], &picture.rgba[i] + (alpha ? 4 : 3));
    png_alloc_size_t size = 0;
    // Called with no buffer, this just works out the size needed; the second call writes. The row
    // stride of 0 means rows packed without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    // The second call sets size to the bytes really written, so any spare room is cut off.
    png.resize(size);
    return png;
}

TEST(PngStore, SamePixelsAndColourTypeWithoutRowFilters) {
    for (const bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const std::vector<std::uint8_t> rendered = Fixture(61, 40, alpha);
        ASSERT_FALSE(rendered.empty());
        const PngShape before = Shape(rendered);
        // 40 entries prove that Shape could unpack the fixture, so the count of filters that
        // follows means something.
        ASSERT_EQ(before.rowFilters.size(), 40u);
        ASSERT_NE(std::count(before.rowFilters.begin(), before.rowFilters.end(), 0), 40)
            << "the fixture's encoder filters its rows, so the store has something to undo";

        std::vector<std::uint8_t> stored;
        std::string error;
        ASSERT_TRUE(art::StorePngForLoading(rendered, stored, error)) << error;
        const PngShape after = Shape(stored);
        EXPECT_EQ(after.width, 61);
        EXPECT_EQ(after.colourType, alpha ? 6 : 2);
        EXPECT_EQ(after.rowFilters, std::vector<int>(40, 0));
        // Both files go through the same decoder, so a difference in pixels comes from the stored
        // bytes.
        const Image shown = DecodePng(rendered), kept = DecodePng(stored);
        EXPECT_EQ(kept.width, shown.width);
        EXPECT_EQ(kept.rgba, shown.rgba);
    }
}

TEST(PngStore, RefusesWhatIsNoPicture) {
    std::vector<std::uint8_t> truncated = Fixture(20, 20, true);
    truncated.resize(truncated.size() / 2);
    // No bytes at all, bytes without a PNG signature, and a real PNG cut in half, which starts
    // well and then breaks off.
    const std::vector<std::uint8_t> inputs[] = {{}, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, truncated};
    for (const auto& input : inputs) {
        // Filled beforehand so that the test can see the output being emptied on a refusal.
        std::vector<std::uint8_t> stored = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(art::StorePngForLoading(input, stored, error)) << input.size();
        EXPECT_TRUE(stored.empty());
        EXPECT_FALSE(error.empty());
    }
}

// Every packed picture is stored unfiltered, and shows exactly what the renderer drew.
TEST(PngStore, EveryPackedPictureIsStoredUnfilteredWithTheRenderedPixels) {
    for (const ExpectedPicture& picture : PictureTable()) {
        // Row filters belong to PNG, so the JPEG background is passed over.
        if (picture.format != Format::kPng) continue;
        SCOPED_TRACE(picture.entry);
        const std::string name = picture.file;
        // Both files carry the same name: the stored one is in the asset folder, the renderer's in
        // its "rendered" subfolder.
        const std::vector<std::uint8_t> stored = ReadWholeFile(std::string(TK_ASSET_DIR) + "/" + name);
        const std::vector<std::uint8_t> rendered =
            ReadWholeFile(std::string(TK_ASSET_DIR) + "/rendered/" + name);
        ASSERT_FALSE(stored.empty());
        ASSERT_FALSE(rendered.empty());
        const PngShape shape = Shape(stored);
        // Filter 0 for each row. If the rows would not unpack, the list is empty and does not
        // match the height.
        EXPECT_EQ(shape.rowFilters, std::vector<int>(shape.height, 0));
        EXPECT_EQ(DecodePng(stored).rgba, DecodePng(rendered).rgba);
    }
}

}  // namespace
}  // namespace tk::test
