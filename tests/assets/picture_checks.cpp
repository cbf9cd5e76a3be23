/*
 * Builds the table of expected pictures and holds a picture's bytes against one row of it. The
 * table is made once, at the first call, and shared by reference from then on. A check runs from
 * raw bytes to the buffer limit, the decoder, the size, counts over all pixels and last the single
 * points and the backdrop; the early steps stop the check because the later ones index pixels by
 * the row's size. Results go to the running GoogleTest test and are not returned.
 */
#include "picture_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"

namespace tk::test {

namespace {

// The entry and the file share one name. The clear point (3, 3) demands a corner cut deeper than
// its outermost pixel, while (128, 6) and (6, 128) demand that the card reaches close to its top
// and left edges.
ExpectedPicture Card(const std::string& name) {
    // Rounded corners are see-through, the card itself is solid.
    return {name,
            name,
            kPictureBuffer,
            Format::kPng,
            Alpha::kWith,
            256,
            256,
            {{0, 0}, {255, 0}, {0, 255}, {255, 255}, {3, 3}},
            {{128, 128}, {128, 6}, {6, 128}, {40, 40}}};
}

// The point lists stay empty because Alpha::kWithout already demands that every pixel is opaque,
// and the red backdrop adds its own checks of border and motif.
ExpectedPicture PanelControl(const std::string& entry, const std::string& file) {
    return {entry, file, kPictureBuffer, Format::kPng, Alpha::kWithout, 20, 20, {}, {}, Backdrop::kPanelRed};
}

// The order of the rows is part of the table: the loading test expects its log lines in this same
// order. A new picture belongs at the place where the game loads it.
std::vector<ExpectedPicture> MakeTable() {
    std::vector<ExpectedPicture> table;
    // Screen-sized pictures get the larger buffer. With no alpha, each pixel is also tested for
    // pure black.
    table.push_back({"background.jpg",
                     "background.jpg",
                     kScreenBuffer,
                     Format::kJpeg,
                     Alpha::kWithout,
                     1920,
                     1080,
                     {},
                     {}});
    table.push_back(Card("back.png"));
    table.push_back({"shadow.png",
                     "shadow.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     256,
                     256,
                     {{0, 0}, {255, 255}, {255, 0}, {0, 255}},
                     {{128, 128}}});
    // The number is padded to two digits, so the rows run from card01.png to card24.png.
    for (int n = 1; n <= 24; ++n) {
        // The longest name, such as card24.png, takes 10 characters and the closing zero, 11 of
        // the 16.
        char name[16];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        table.push_back(Card(name));
    }
    // Besides the centre, solid points near the left edge and near the bottom right corner show
    // that the panel fills its picture.
    table.push_back({"menu.png",
                     "menu.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     680,
                     640,
                     {{0, 0}, {679, 0}, {0, 639}, {679, 639}},
                     {{340, 320}, {20, 100}, {659, 609}}});
    // Same size and same clear corners as the menu panel, but just the centre has to be solid.
    table.push_back({"menushadow.png",
                     "menushadow.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     680,
                     640,
                     {{0, 0}, {679, 0}, {0, 639}, {679, 639}},
                     {{340, 320}}});
    // The archive's name has spaces and the file's name has a hyphen, so the two strings must be
    // kept apart: one finds the entry, the other the file on disk.
    table.push_back({"well done shadow.png",
                     "welldone-shadow.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     700,
                     300,
                     {{0, 0}, {699, 0}, {0, 299}, {699, 299}},
                     {{350, 150}}});
    table.push_back({"well done.png",
                     "welldone.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     700,
                     300,
                     {{0, 0}, {699, 0}, {0, 299}, {699, 299}},
                     {{350, 150}, {150, 190}}});
    table.push_back(
        {"gradient.png", "gradient.png", kPictureBuffer, Format::kPng, Alpha::kWithout, 400, 6, {}, {}});
    // The pointer's tip is its top-left pixel; the opposite corner is clear.
    table.push_back({"pointer.png",
                     "pointer.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     32,
                     32,
                     {{31, 0}, {31, 31}, {0, 31}},
                     {{1, 1}, {3, 10}}});
    table.push_back(PanelControl("left.png", "left.png"));
    table.push_back(PanelControl("left off.png", "left-off.png"));
    table.push_back(PanelControl("right.png", "right.png"));
    table.push_back(PanelControl("right off.png", "right-off.png"));
    table.push_back(PanelControl("box.png", "box.png"));
    table.push_back(PanelControl("boxx.png", "boxx.png"));
    // With no solid points, the demand for something visible rests on the general rule that not
    // every pixel may be transparent.
    table.push_back({"snowflake.png",
                     "snowflake.png",
                     kPictureBuffer,
                     Format::kPng,
                     Alpha::kWith,
                     24,
                     24,
                     {{0, 0}, {23, 0}, {0, 23}, {23, 23}},
                     {}});
    // The two logos close the table and, like the background, are opaque and of screen size.
    table.push_back(
        {"logo tk.png", "logo-tk.png", kScreenBuffer, Format::kPng, Alpha::kWithout, 1920, 1080, {}, {}});
    table.push_back(
        {"logo qgs.png", "logo-qgs.png", kScreenBuffer, Format::kPng, Alpha::kWithout, 1920, 1080, {}, {}});
    return table;
}

}  // namespace

// The static is built on the first call and lives until the program ends, so callers may keep
// references to its rows.
const std::vector<ExpectedPicture>& PictureTable() {
    static const std::vector<ExpectedPicture> table = MakeTable();
    return table;
}

// Binary mode keeps line-end bytes as they are on Windows. A file that cannot be opened gives an
// empty vector and no error, so callers test for empty.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The row decides the decoder, not the bytes: a PNG stored under a JPEG row goes to the JPEG
// decoder.
Image DecodePicture(const ExpectedPicture& expected, const std::vector<std::uint8_t>& bytes) {
    return expected.format == Format::kJpeg ? DecodeJpeg(bytes) : DecodePng(bytes);
}

// Rows lie top first with four bytes a pixel: in a picture 20 wide, (3, 2) starts at byte (2 * 20
// + 3) * 4 = 172. The point must be inside the picture, and the pointer holds as long as the
// image's pixels are not moved.
const std::uint8_t* PixelAt(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// An exact match with no tolerance, alpha included.
bool IsPanelRed(const std::uint8_t* pixel) {
    return pixel[0] == kPanelRed[0] && pixel[1] == kPanelRed[1] && pixel[2] == kPanelRed[2] &&
           pixel[3] == 255;
}

// An ASSERT returns from this function alone; the calling test goes on with its next statement.
// The points of the row must lie inside the row's own width and height.
void CheckPicture(const ExpectedPicture& expected, const std::vector<std::uint8_t>& bytes) {
    SCOPED_TRACE(expected.entry);
    ASSERT_FALSE(bytes.empty()) << "no data";
    // An EXPECT, so an oversized picture is still decoded and its other faults are reported in the
    // same run.
    EXPECT_LE(bytes.size(), expected.buffer) << "larger than the game's buffer";
    const Image image = DecodePicture(expected, bytes);
    ASSERT_FALSE(image.Empty()) << "does not decode";
    // The sizes have to match before any point is looked up, as a smaller picture would be indexed
    // past its end.
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);

    // Half-transparent pixels count as neither transparent nor opaque.
    int transparent = 0, opaque = 0, pureBlack = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = PixelAt(image, x, y);
            transparent += p[3] == 0;
            opaque += p[3] == 255;
            pureBlack += p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
    }
    if (expected.alpha == Alpha::kWithout) {
        EXPECT_EQ(opaque, image.width * image.height) << "a picture made without alpha should be opaque";
        EXPECT_EQ(pureBlack, 0) << "pure black would show as see-through";
    } else {
        // At least one pixel has alpha 0 and at least one has more; fully opaque pixels are asked
        // for by the solid points alone.
        EXPECT_GT(transparent, 0) << "a picture with alpha should be see-through somewhere";
        EXPECT_LT(transparent, image.width * image.height) << "nothing visible";
    }
    for (const Point& point : expected.clear)
        EXPECT_EQ(PixelAt(image, point.x, point.y)[3], 0)
            << "should be clear at " << point.x << "," << point.y;
    for (const Point& point : expected.solid)
        EXPECT_EQ(PixelAt(image, point.x, point.y)[3], 255)
            << "should be solid at " << point.x << "," << point.y;

    if (expected.backdrop == Backdrop::kPanelRed) {
        int offBorder = 0, motif = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = PixelAt(image, x, y);
                // The border is one pixel wide, 76 of the 400 pixels in a 20x20 control.
                const bool border = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
                if (border && !IsPanelRed(p)) ++offBorder;
                // The distance is the sum of the three channel differences, taken as int so that a
                // darker channel does not wrap. White is 64 + 251 + 255 = 570 from the red and
                // counts as motif; (211, 24, 20) is exactly 60 and does not.
                const int distance = std::abs(p[0] - kPanelRed[0]) + std::abs(p[1] - kPanelRed[1]) +
                                     std::abs(p[2] - kPanelRed[2]);
                if (distance > 60) ++motif;
            }
        }
        EXPECT_EQ(offBorder, 0) << "the border should be the panel's red, which it is drawn onto";
        EXPECT_GE(motif, 20) << "the control should stand out from the panel";
    }
}

}  // namespace tk::test
