// The window cursor: the writer's files read back by a reader written apart from it, for pictures
// of several shapes, and the cursor file the build wrote.
#include "cursor_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "platform/png_codec.h"

namespace tk::test {
namespace {

// The low byte comes first, so the bytes 02 01 read as 258. There is no bounds check here; callers
// must know that at + 1 is inside the file.
std::uint32_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
// The low half comes first as well. Read16 already returns an unsigned 32-bit value, so moving the
// high half up by 16 cannot touch a sign bit.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Read16(b, at) | (Read16(b, at + 2) << 16);
}

// What a cursor file says, read the way a system cursor loader reads it.
struct ReadCursor {
    // ParseCursor fills these in as it goes, so after a refusal some of them may hold values and
    // the pixel vectors may still be empty.
    int type = 0, count = 0, width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint8_t> rgba;  // from the colour rows, top row first
    std::vector<bool> masked;        // from the AND mask, top row first
};

::testing::AssertionResult ParseCursor(const std::vector<std::uint8_t>& b, ReadCursor& out) {
    // A 6-byte directory and one 16-byte entry make 22, which covers every fixed offset read up to
    // Read32(b, 18).
    if (b.size() < 22) return ::testing::AssertionFailure() << "shorter than a directory and one entry";
    if (Read16(b, 0) != 0) return ::testing::AssertionFailure() << "reserved field not 0";
    // Type and count are handed on unjudged; the tests compare them with 2 and 1.
    out.type = static_cast<int>(Read16(b, 2));
    out.count = static_cast<int>(Read16(b, 4));
    // The entry has one byte for each side, which stops at 255, so a side of 256 is stored as 0.
    out.width = b[6] == 0 ? 256 : b[6];
    out.height = b[7] == 0 ? 256 : b[7];
    // In a cursor's entry the fields at 10 and 12 hold the hot spot; an icon's entry uses the same
    // place for planes and bit count.
    out.hotX = static_cast<int>(Read16(b, 10));
    out.hotY = static_cast<int>(Read16(b, 12));
    const std::uint32_t size = Read32(b, 14), offset = Read32(b, 18);
    // The sum is made in 64 bits, because in 32 bits a huge offset plus the size could wrap round
    // to a small number and pass.
    if (offset + static_cast<std::uint64_t>(size) > b.size())
        return ::testing::AssertionFailure() << "image past the end";
    // The header begins with its own length, and 40 is the length of a BITMAPINFOHEADER.
    if (Read32(b, offset) != 40) return ::testing::AssertionFailure() << "not a BITMAPINFOHEADER";
    const int dibWidth = static_cast<int>(Read32(b, offset + 4));
    const int dibHeight = static_cast<int>(Read32(b, offset + 8));
    // The DIB counts the colour rows and the mask rows together, so a 32x32 cursor says 32x64.
    if (dibWidth != out.width || dibHeight != 2 * out.height)
        return ::testing::AssertionFailure()
               << "DIB size " << dibWidth << "x" << dibHeight << " does not match the entry";
    // One plane, 32 bits a pixel and compression 0: the pixel loop below relies on four plain
    // bytes for each pixel.
    if (Read16(b, offset + 12) != 1 || Read16(b, offset + 14) != 32 || Read32(b, offset + 16) != 0)
        return ::testing::AssertionFailure() << "not an uncompressed 32-bit DIB";
    const std::size_t colours = offset + 40;
    // Mask rows hold one bit a pixel and are padded to whole 4-byte units: width 32 takes 4 bytes,
    // width 33 takes 8.
    const std::size_t stride = ((out.width + 31) / 32) * 4;
    const std::size_t mask = colours + static_cast<std::size_t>(out.width) * out.height * 4;
    // The parts must fill the image exactly: for 33x7 that is 40 + 924 + 56 = 1020 bytes. Together
    // with the check against the file's end, this keeps all reads of the loop below inside the
    // file.
    if (mask + stride * out.height != offset + static_cast<std::size_t>(size))
        return ::testing::AssertionFailure() << "image size does not add up";
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    out.masked.assign(static_cast<std::size_t>(out.width) * out.height, false);
    for (int row = 0; row < out.height; ++row) {
        const int y = out.height - 1 - row;  // bottom row first
        for (int x = 0; x < out.width; ++x) {
            const std::size_t from = colours + (static_cast<std::size_t>(row) * out.width + x) * 4;
            std::uint8_t* to = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            // The file stores blue, green, red, alpha, while Image holds red first, so bytes 0 and
            // 2 change places.
            to[0] = b[from + 2];
            to[1] = b[from + 1];
            to[2] = b[from];
            to[3] = b[from + 3];
            // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, bit 5.
            out.masked[static_cast<std::size_t>(y) * out.width + x] =
                (b[mask + row * stride + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture whose every pixel is different, so a swapped channel or a flipped row shows.
Image Pattern(int w, int h) {
    Image picture{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // 7 and 5 are odd, so red differs in each of up to 256 columns and green in each of up
            // to 256 rows. That keeps pixels distinct up to the largest shape, 256x256, although
            // the bytes wrap.
            p[0] = static_cast<std::uint8_t>(x * 7 + 1);
            p[1] = static_cast<std::uint8_t>(y * 5 + 2);
            p[2] = static_cast<std::uint8_t>(x + y * 3);
            // Alpha falls on both sides of 128, as with 0 at (0, 0) and 155 at (5, 0), so both
            // values of the mask bit get tested.
            p[3] = static_cast<std::uint8_t>((x * 31 + y * 17) % 256);
        }
    return picture;
}

struct ShapeCase {
    int width, height, hotX, hotY;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " hot spot " << c.hotX << "," << c.hotY;
}

class CursorWriter : public testing::TestWithParam<ShapeCase> {};

TEST_P(CursorWriter, WritesWhatAReaderReadsBack) {
    const ShapeCase& c = GetParam();
    const Image picture = Pattern(c.width, c.height);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Stops the test on a refusal, since there would be no file worth parsing.
    ASSERT_TRUE(art::BuildCursorFile(picture, c.hotX, c.hotY, bytes, error)) << error;
    ReadCursor read;
    ASSERT_TRUE(ParseCursor(bytes, read));
    // 2 marks a cursor; 1 would mark an icon.
    EXPECT_EQ(read.type, 2);
    EXPECT_EQ(read.count, 1);
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_EQ(read.hotX, c.hotX);
    EXPECT_EQ(read.hotY, c.hotY);
    // Compared inside EXPECT_TRUE so that a failure prints this sentence and not the contents of
    // two long vectors.
    EXPECT_TRUE(read.rgba == picture.rgba) << "colours or row order changed";
    // The mask bit is expected where alpha is below 128, so 127 is masked and 128 is not. ASSERT
    // ends at the first wrong pixel; the largest shape would otherwise report up to 65536 of them.
    for (std::size_t i = 0; i < read.masked.size(); ++i)
        ASSERT_EQ(read.masked[i], picture.rgba[i * 4 + 3] < 128) << "mask bit of pixel " << i;
}

// The shapes sit on the format's edges: a single pixel, a mask row that fills its 4 bytes exactly
// (32), rows that need padding (33 and 48), a side stored as 0 (256), and hot spots on the last
// column or row.
INSTANTIATE_TEST_SUITE_P(Shapes, CursorWriter,
                         testing::Values(ShapeCase{1, 1, 0, 0}, ShapeCase{32, 32, 0, 0},
                                         ShapeCase{32, 32, 31, 31}, ShapeCase{33, 7, 16, 3},
                                         ShapeCase{48, 20, 47, 0}, ShapeCase{256, 256, 128, 200}));

struct RefusalCase {
    int width, height, hotX, hotY;
    const char* why;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.why;
}

class CursorWriterRefuses : public testing::TestWithParam<RefusalCase> {};

// A refusal has two parts: the false result and a text that says why.
TEST_P(CursorWriterRefuses, AnImpossibleCursor) {
    const RefusalCase& c = GetParam();
    // Pattern takes the address of pixels, so a size of zero is given as a default Image instead.
    Image picture = c.width > 0 && c.height > 0 ? Pattern(c.width, c.height) : Image{};
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(art::BuildCursorFile(picture, c.hotX, c.hotY, bytes, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
}

// Each limit is missed by just one: 257 against 256, and hot spot 32 where the last pixel is 31.
INSTANTIATE_TEST_SUITE_P(Shapes, CursorWriterRefuses,
                         testing::Values(RefusalCase{0, 0, 0, 0, "empty picture"},
                                         RefusalCase{257, 10, 0, 0, "too wide"},
                                         RefusalCase{10, 257, 0, 0, "too tall"},
                                         RefusalCase{32, 32, 32, 0, "hot spot right of the picture"},
                                         RefusalCase{32, 32, 0, 32, "hot spot below the picture"},
                                         RefusalCase{32, 32, -1, 0, "hot spot left of the picture"}));

// The built cursor is the rendered cursor picture, its hot spot on the arrow's tip.
TEST(BuiltCursor, IsTheArrowWithItsHotSpotOnTheTip) {
    ReadCursor read;
    // A cursor file that cannot be opened reads as no bytes, which ParseCursor refuses as shorter
    // than 22.
    ASSERT_TRUE(ParseCursor(ReadWholeFile(TK_CURSOR_FILE), read));
    EXPECT_EQ(read.type, 2);
    EXPECT_EQ(read.count, 1);
    // These four are ASSERTs because the hot spot is used as an index into rgba next.
    ASSERT_GE(read.hotX, 0);
    ASSERT_LT(read.hotX, read.width);
    ASSERT_GE(read.hotY, 0);
    ASSERT_LT(read.hotY, read.height);
    // The tip: the hot spot is drawn on, and nothing lies above or left of it.
    EXPECT_GT(read.rgba[(static_cast<std::size_t>(read.hotY) * read.width + read.hotX) * 4 + 3], 128);
    // Alpha must be 0 in the whole of every row above the hot spot and every column left of it,
    // which makes the hot spot the corner of the arrow's bounding box.
    for (int y = 0; y < read.height; ++y) {
        for (int x = 0; x < read.width; ++x) {
            if (y < read.hotY || x < read.hotX) {
                EXPECT_EQ(read.rgba[(static_cast<std::size_t>(y) * read.width + x) * 4 + 3], 0)
                    << x << "," << y;
            }
        }
    }

    // The renderer's PNG is the reference here, so this compares the finished cursor with its
    // source picture and not with the writer's own input.
    const Image rendered = LoadPngFile(std::string(TK_ASSET_DIR) + "/cursor.png");
    ASSERT_FALSE(rendered.Empty()) << "cannot read the rendered cursor picture";
    EXPECT_EQ(read.width, rendered.width);
    EXPECT_EQ(read.height, rendered.height);
    EXPECT_TRUE(read.rgba == rendered.rgba) << "the cursor's pixels are not the rendered picture's";
}

}  // namespace
}  // namespace tk::test
