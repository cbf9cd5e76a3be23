// The window cursor: reading Windows cursor files built here byte by byte (every image kind the
// reader takes, and damaged files it must refuse), the shipped cursor file, and the game loading
// the cursor when it opens a window and giving it to the window when the window is shown.
#include "platform/cursor_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/frame_loop.h"
#include "content/game_screen.h"
#include "platform/headless_runtime.h"
#include "platform/png_codec.h"
#include "platform/system_paths.h"
#include "support/crc32.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Set16(Bytes& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Image Picture(int w, int h, std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
    Image image;
    image.width = w;
    image.height = h;
    for (const auto& p : pixels) image.rgba.insert(image.rgba.end(), p.begin(), p.end());
    EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(w) * h * 4);
    return image;
}

// A picture whose every pixel differs, with varied alpha.
Image Pattern(int w, int h) {
    Image image = BlankImage(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7 + 1);
            p[1] = static_cast<std::uint8_t>(y * 11 + 2);
            p[2] = static_cast<std::uint8_t>(x * y + 3);
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255);
        }
    }
    return image;
}

// The AND mask rows, bottom to top, from a see-through test.
void PutMask(Bytes& out, int w, int h, const std::function<bool(int, int)>& seeThrough) {
    const int stride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x)
            if (seeThrough(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

void PutInfoHeader(Bytes& out, int w, int dibHeight, int bitCount, std::uint32_t coloursUsed = 0) {
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(dibHeight));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, 0);  // plain rows
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, coloursUsed);
    Put32(out, 0);
}

// 32 bits a pixel, BGRA; the mask marks what is less than half opaque.
Bytes Dib32(const Image& picture, bool keepAlpha = true) {
    Bytes out;
    PutInfoHeader(out, picture.width, picture.height * 2, 32);
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], keepAlpha ? p[3] : std::uint8_t{0}});
        }
    }
    PutMask(out, picture.width, picture.height, [&](int x, int y) {
        return picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] < 128;
    });
    return out;
}

// 24 bits a pixel, BGR rows padded to 32 bits; the mask marks every fully see-through pixel.
Bytes Dib24(const Image& picture) {
    Bytes out;
    PutInfoHeader(out, picture.width, picture.height * 2, 24);
    for (int y = picture.height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            row.insert(row.end(), {p[2], p[1], p[0]});
        }
        row.resize((row.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, picture.width, picture.height, [&](int x, int y) {
        return picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] == 0;
    });
    return out;
}

// 1, 4 or 8 bits a pixel: palette indices in rows of w, top to bottom; `palette` as RGB.
Bytes DibIndexed(int bitCount, int w, int h, const std::vector<std::array<std::uint8_t, 3>>& palette,
                 const std::vector<int>& indices, const std::vector<bool>& seeThrough) {
    Bytes out;
    PutInfoHeader(out, w, h * 2, bitCount, static_cast<std::uint32_t>(palette.size()));
    for (const auto& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
    const int stride = (w * bitCount + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const int bit = x * bitCount;
            row[bit / 8] |= static_cast<std::uint8_t>(indices[y * w + x] << (8 - bitCount - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, w, h, [&](int x, int y) { return seeThrough[y * w + x]; });
    return out;
}

using testing::Crc32;

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc32(typed.data(), typed.size()));
}

// An RGBA PNG file, its pixels in stored (uncompressed) deflate blocks. The header may claim
// another size than the pixels have, for the damaged cases.
Bytes Png(const Image& picture, std::int64_t claimedW = -1, std::int64_t claimedH = -1) {
    Bytes raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = picture.rgba.begin() + static_cast<std::ptrdiff_t>(y) * picture.width * 4;
        raw.insert(raw.end(), row, row + picture.width * 4);
    }
    Bytes zlib = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + n >= raw.size() ? 1 : 0);
        Put16(zlib, static_cast<std::uint32_t>(n));
        Put16(zlib, static_cast<std::uint32_t>(~n & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(claimedW >= 0 ? claimedW : picture.width));
    PutBig32(header, static_cast<std::uint32_t>(claimedH >= 0 ? claimedH : picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

struct CursorImage {
    int width;  // as written in the directory; 256 is written as 0
    int height;
    int hotX;
    int hotY;
    Bytes image;
};

// The directory of the given type, its entries, then the images in order.
Bytes Cursor(const std::vector<CursorImage>& images, int type = 2) {
    Bytes out;
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(type));
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const CursorImage& c : images) {
        out.push_back(static_cast<std::uint8_t>(c.width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c.height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, static_cast<std::uint32_t>(c.hotX));
        Put16(out, static_cast<std::uint32_t>(c.hotY));
        Put32(out, static_cast<std::uint32_t>(c.image.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(c.image.size());
    }
    for (const CursorImage& c : images) out.insert(out.end(), c.image.begin(), c.image.end());
    return out;
}

// The picture as a 24-bit image shows it: alpha is all or nothing.
Image Opaque(Image picture) {
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = picture.rgba[i] == 0 ? 0 : 255;
    return picture;
}

void ExpectSamePicture(const Image& got, const Image& want, const std::string& name) {
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    ASSERT_EQ(got.rgba.size(), want.rgba.size()) << name;
    for (std::size_t i = 0; i < want.rgba.size(); ++i) {
        const std::size_t pixel = i / 4;
        ASSERT_EQ(got.rgba[i], want.rgba[i]) << name << ": pixel (" << pixel % want.width << ", "
                                             << pixel / want.width << ") channel " << i % 4;
    }
}

TEST(CursorFileTest, DecodesEveryImageKindToItsPixelsAndHotSpot) {
    const Image pattern = Pattern(5, 3);  // odd width: padded rows
    const Image two = Picture(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {9, 8, 7, 255}});
    const Image wide = Pattern(40, 2);  // wider than one 32-bit mask word

    // 24 bits: colour kept, the mask's see-through pixels get alpha 0 and every other 255.
    Image masked24 = Picture(3, 2,
                             {{10, 20, 30, 255},
                              {40, 50, 60, 0},
                              {70, 80, 90, 255},
                              {1, 2, 3, 0},
                              {4, 5, 6, 255},
                              {7, 8, 9, 255}});
    // An old-style 32-bit picture with no alpha anywhere: the mask decides.
    const Image noAlpha = Opaque(Picture(2, 1, {{100, 110, 120, 255}, {130, 140, 150, 0}}));
    const std::vector<std::array<std::uint8_t, 3>> palette = {
        {0, 0, 0}, {255, 255, 255}, {200, 20, 40}, {10, 180, 90}};
    // Indexed: 3 x 2, palette indices and see-through pixels, top row first.
    const std::vector<int> idx = {1, 2, 3, 0, 1, 2};
    const std::vector<bool> hole = {false, false, true, false, false, false};
    const Image indexed = Picture(3, 2,
                                  {{255, 255, 255, 255},
                                   {200, 20, 40, 255},
                                   {10, 180, 90, 0},
                                   {0, 0, 0, 255},
                                   {255, 255, 255, 255},
                                   {200, 20, 40, 255}});
    const std::vector<int> mono = {1, 0, 0, 1, 1, 0};
    const Image monoPicture = Picture(3, 2,
                                      {{255, 255, 255, 255},
                                       {0, 0, 0, 255},
                                       {0, 0, 0, 0},
                                       {255, 255, 255, 255},
                                       {255, 255, 255, 255},
                                       {0, 0, 0, 255}});
    const Image big = Pattern(48, 48);
    const Image small = Pattern(16, 16);
    const Image huge = Pattern(128, 128);
    const Image side256 = Pattern(256, 256);
    Bytes broken = Dib32(big);
    Set16(broken, 14, 16);  // 16 bits a pixel: not read

    struct Case {
        const char* name;
        Bytes file;
        Image picture;
        int hotX, hotY;
    };
    const Case cases[] = {
        {"32-bit with alpha", Cursor({{5, 3, 2, 1, Dib32(pattern)}}), pattern, 2, 1},
        {"32-bit, hot spot at the far corner", Cursor({{5, 3, 4, 2, Dib32(pattern)}}), pattern, 4, 2},
        {"32-bit, hot spot outside is pulled in", Cursor({{2, 2, 9, 300, Dib32(two)}}), two, 1, 1},
        {"32-bit wider than a mask word", Cursor({{40, 2, 39, 0, Dib32(wide)}}), wide, 39, 0},
        {"32-bit without alpha uses the mask", Cursor({{2, 1, 0, 0, Dib32(noAlpha, false)}}), noAlpha, 0, 0},
        {"24-bit with mask", Cursor({{3, 2, 1, 0, Dib24(masked24)}}), masked24, 1, 0},
        {"24-bit with padded rows", Cursor({{5, 3, 0, 2, Dib24(Opaque(pattern))}}), Opaque(pattern), 0, 2},
        {"8-bit palette", Cursor({{3, 2, 2, 1, DibIndexed(8, 3, 2, palette, idx, hole)}}), indexed, 2, 1},
        {"4-bit palette", Cursor({{3, 2, 0, 0, DibIndexed(4, 3, 2, palette, idx, hole)}}), indexed, 0, 0},
        {"1-bit palette",
         Cursor({{3, 2, 1, 1, DibIndexed(1, 3, 2, {{0, 0, 0}, {255, 255, 255}}, mono, hole)}}), monoPicture,
         1, 1},
        {"PNG image", Cursor({{5, 3, 3, 2, Png(pattern)}}), pattern, 3, 2},
        {"PNG of 256, written as 0", Cursor({{256, 256, 255, 128, Png(side256)}}), side256, 255, 128},
        {"BMP of 256, written as 0", Cursor({{256, 256, 7, 9, Dib32(side256)}}), side256, 7, 9},
        {"two entries: the larger of those up to 64",
         Cursor({{16, 16, 1, 2, Dib32(small)}, {48, 48, 30, 31, Dib32(big)}}), big, 30, 31},
        {"two entries, the other order",
         Cursor({{48, 48, 30, 31, Dib32(big)}, {16, 16, 1, 2, Dib24(Opaque(small))}}), big, 30, 31},
        {"two entries: one up to 64 beats a larger one",
         Cursor({{128, 128, 5, 5, Png(huge)}, {16, 16, 3, 4, Png(small)}}), small, 3, 4},
        {"only large entries: the smallest",
         Cursor({{256, 256, 0, 0, Dib32(side256)}, {128, 128, 6, 7, Dib32(huge)}}), huge, 6, 7},
        {"the best entry does not decode: the next one",
         Cursor({{48, 48, 1, 1, broken}, {16, 16, 8, 9, Dib32(small)}}), small, 8, 9},
        {"BMP and PNG entries", Cursor({{16, 16, 0, 1, Png(small)}, {2, 2, 1, 0, Dib32(two)}}), small, 0, 1},
    };
    for (const Case& c : cases) {
        Image picture;
        int hotX = -1, hotY = -1;
        ASSERT_TRUE(DecodeCursorFile(c.file, picture, hotX, hotY)) << c.name;
        ExpectSamePicture(picture, c.picture, c.name);
        EXPECT_EQ(hotX, c.hotX) << c.name;
        EXPECT_EQ(hotY, c.hotY) << c.name;
    }
}

TEST(CursorFileTest, RefusesDamagedFilesAndLeavesTheOutputsAlone) {
    const Image pattern = Pattern(5, 3);
    const Bytes good = Cursor({{5, 3, 1, 1, Dib32(pattern)}});
    // Offsets in a one-entry file: the entry at 6, its size at 14 and offset at 18; the DIB at 22.
    const auto changed = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = good;
        Set32(bytes, at, value);
        return bytes;
    };
    const auto changed16 = [&](std::size_t at, std::uint16_t value) {
        Bytes bytes = good;
        Set16(bytes, at, value);
        return bytes;
    };
    const auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
    Bytes dirSaysSix = good;
    dirSaysSix[6] = 6;  // the directory's width no longer matches the DIB's
    Bytes dirSaysTwoHigh = good;
    dirSaysTwoHigh[7] = 2;
    Bytes absurdDib = Cursor({{0, 0, 0, 0, Dib32(Pattern(4, 4))}});
    Set32(absurdDib, 22 + 4, 100000);  // DIB width
    Set32(absurdDib, 22 + 8, 200000);  // DIB height
    Bytes shortBmp256 = Cursor({{0, 0, 0, 0, Dib32(Pattern(8, 8))}});
    Set32(shortBmp256, 22 + 4, 256);
    Set32(shortBmp256, 22 + 8, 512);  // the sizes match the directory but the pixels are not there
    const Image tiny = Pattern(2, 2);
    Bytes pngCut = Png(tiny);
    pngCut.resize(pngCut.size() - 20);
    Bytes dib16 = Dib32(pattern);
    Set16(dib16, 14, 16);
    Bytes pngNotIhdr = Png(tiny);
    pngNotIhdr[12] = 'X';

    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"truncated directory header", cut(5)},
        {"directory without its entry", cut(6)},
        {"entry cut short", cut(20)},
        {"type 1, an icon", Cursor({{5, 3, 1, 1, Dib32(pattern)}}, 1)},
        {"type 0", Cursor({{5, 3, 1, 1, Dib32(pattern)}}, 0)},
        {"reserved field set", changed16(0, 1)},
        {"zero entries", Cursor({})},
        {"zero entries but image bytes", changed16(4, 0)},
        {"more entries than the file holds", changed16(4, 2000)},
        {"entry offset past the end", changed(18, static_cast<std::uint32_t>(good.size()) + 1)},
        {"entry offset far past the end", changed(18, 0xFFFFFFF0u)},
        {"entry size past the end", changed(14, static_cast<std::uint32_t>(good.size()))},
        {"entry size wraps around", changed(14, 0xFFFFFFFFu)},
        {"entry size 0", changed(14, 0)},
        {"entry offset inside the directory", changed(18, 6)},
        {"file cut inside the pixels", cut(good.size() - 1)},
        {"DIB height not twice the picture's", changed(22 + 8, 3)},
        {"DIB height of a top-down picture", changed(22 + 8, static_cast<std::uint32_t>(-6))},
        {"DIB width mismatch", changed(22 + 4, 4)},
        {"directory width mismatch", dirSaysSix},
        {"directory height mismatch", dirSaysTwoHigh},
        {"absurd DIB sizes", absurdDib},
        {"DIB of 256 without its pixels", shortBmp256},
        {"DIB header too short", changed(22, 12)},
        {"DIB header longer than the image", changed(22, 100000)},
        {"16 bits a pixel", changed16(22 + 14, 16)},
        {"0 bits a pixel", changed16(22 + 14, 0)},
        {"compressed rows", changed(22 + 16, 3)},
        {"a palette longer than 256", changed(22 + 32, 257)},
        {"8-bit palette larger than 8 bits allow",
         Cursor({{1, 1, 0, 0, [] {
                      Bytes dib = DibIndexed(8, 1, 1, {{1, 2, 3}}, {0}, {false});
                      Set32(dib, 32, 300);
                      return dib;
                  }()}})},
        {"PNG larger than 256", Cursor({{0, 0, 0, 0, Png(tiny, 300, 2)}})},
        {"PNG of absurd size", Cursor({{0, 0, 0, 0, Png(tiny, 70000, 70000)}})},
        {"PNG of size 0", Cursor({{2, 2, 0, 0, Png(tiny, 2, 0)}})},
        {"PNG header claims more pixels than it has", Cursor({{4, 4, 0, 0, Png(tiny, 4, 4)}})},
        {"PNG cut short", Cursor({{2, 2, 0, 0, pngCut}})},
        {"PNG without its header chunk", Cursor({{2, 2, 0, 0, pngNotIhdr}})},
        {"PNG signature alone", Cursor({{2, 2, 0, 0, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}}})},
        {"one entry fine, the other past the end",
         [&] {
             Bytes two = Cursor({{5, 3, 1, 1, Dib32(pattern)}, {5, 3, 1, 1, Dib32(pattern)}});
             Set32(two, 6 + 16 + 12, static_cast<std::uint32_t>(two.size()));
             return two;
         }()},
        {"no entry decodes", Cursor({{5, 3, 0, 0, dib16}, {2, 2, 0, 0, Png(tiny, 3, 3)}})},
    };
    const Image untouched = BlankImage(1, 1, 1, 2, 3);
    for (const Case& c : cases) {
        Image picture = untouched;
        int hotX = -7, hotY = -8;
        EXPECT_FALSE(DecodeCursorFile(c.file, picture, hotX, hotY)) << c.name;
        EXPECT_EQ(picture.rgba, untouched.rgba) << c.name;
        EXPECT_EQ(hotX, -7) << c.name;
        EXPECT_EQ(hotY, -8) << c.name;
    }

    // The good file decodes, and not one of its shorter prefixes does.
    Image picture;
    int hotX = 0, hotY = 0;
    ASSERT_TRUE(DecodeCursorFile(good, picture, hotX, hotY));
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(DecodeCursorFile(cut(size), picture, hotX, hotY)) << "cut to " << size;
    const Bytes goodPng = Cursor({{5, 3, 1, 1, Png(pattern)}});
    ASSERT_TRUE(DecodeCursorFile(goodPng, picture, hotX, hotY));
    for (std::size_t size = 0; size < goodPng.size(); ++size) {
        EXPECT_FALSE(DecodeCursorFile(Bytes(goodPng.begin(), goodPng.begin() + size), picture, hotX, hotY))
            << "PNG cursor cut to " << size;
    }
}

// A directory may list up to 65,535 entries, all pointing at the same bytes. A broken image is
// decoded once however often it is listed, and once 16 distinct images have failed the rest of
// the file is not tried.
TEST(CursorFileTest, BrokenImagesAreTriedOnceAndOnlySoMany) {
    const Image small = Pattern(16, 16);
    const Bytes broken = Png(Pattern(2, 2), 32, 32);  // the header claims more pixels than it has
    const Bytes good = Dib32(small);
    // `shared` 32 x 32 entries pointing at one broken image, `distinct` ones with a broken image
    // each, and last, in the reader's order too, a good 16 x 16 entry.
    const auto file = [&](std::size_t shared, std::size_t distinct) {
        const std::size_t count = shared + distinct + 1;
        Bytes out;
        Put16(out, 0);
        Put16(out, 2);
        Put16(out, static_cast<std::uint32_t>(count));
        const auto entry = [&](std::uint8_t side, std::size_t size, std::size_t offset) {
            out.insert(out.end(), {side, side, 0, 0});
            Put16(out, 1);
            Put16(out, 2);
            Put32(out, static_cast<std::uint32_t>(size));
            Put32(out, static_cast<std::uint32_t>(offset));
        };
        const std::size_t images = 6 + 16 * count;
        for (std::size_t i = 0; i < shared; ++i) entry(32, broken.size(), images);
        for (std::size_t i = 1; i <= distinct; ++i) entry(32, broken.size(), images + i * broken.size());
        entry(16, good.size(), images + (distinct + 1) * broken.size());
        for (std::size_t i = 0; i <= distinct; ++i) out.insert(out.end(), broken.begin(), broken.end());
        out.insert(out.end(), good.begin(), good.end());
        return out;
    };
    const struct {
        std::size_t shared, distinct;
        bool decodes;
    } cases[] = {
        {65'534, 0, true},  // the most a directory holds: one broken image, then the good one
        {0, kMaxCursorImagesTried - 1, true},
        {1'000, kMaxCursorImagesTried - 2, true},
        {1'000, kMaxCursorImagesTried - 1, false},
        {0, kMaxCursorImagesTried, false},
    };
    for (const auto& c : cases) {
        Image picture;
        int hotX = -1, hotY = -1;
        ASSERT_EQ(DecodeCursorFile(file(c.shared, c.distinct), picture, hotX, hotY), c.decodes)
            << c.shared << " sharing, " << c.distinct << " distinct";
        if (!c.decodes) continue;
        ExpectSamePicture(picture, small, "the good entry after the broken ones");
        EXPECT_EQ(hotX, 1);
        EXPECT_EQ(hotY, 2);
    }
}

// The cursor the content build ships beside the game: the pointer picture, read back exactly as
// its rendering was, with the hot spot inside it.
TEST(CursorFileTest, TheShippedCursorFileDecodes) {
    const std::string dir = ExecutableDirectory();
    Image picture;
    int hotX = -1, hotY = -1;
    ASSERT_TRUE(LoadCursorFile(dir + "TinselkinCursor.tkn", picture, hotX, hotY))
        << dir + "TinselkinCursor.tkn (made by the content build)";
    ASSERT_FALSE(picture.Empty());
    EXPECT_LE(picture.width, kMaxCursorSide);
    EXPECT_LE(picture.height, kMaxCursorSide);
    EXPECT_GE(hotX, 0);
    EXPECT_GE(hotY, 0);
    EXPECT_LT(hotX, picture.width);
    EXPECT_LT(hotY, picture.height);
    int visible = 0, seeThrough = 0;
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) (picture.rgba[i] == 0 ? seeThrough : visible)++;
    EXPECT_GT(visible, 0);
    EXPECT_GT(seeThrough, 0);

    // The rendering it was written from, when this build still has it.
    std::ifstream in(dir + "assets/cursor.png", std::ios::binary);
    if (in) {
        const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSamePicture(picture, DecodePng(png), "shipped cursor against its rendering");
    }
}

TEST(CursorFileTest, LoadingFromDiskRefusesMissingAndOversizedFiles) {
    const fs::path dir = fs::temp_directory_path() / ("tk-cursor-load-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Bytes good = Cursor({{5, 3, 4, 0, Dib32(Pattern(5, 3))}});
    Bytes padded = good;
    padded.resize(kMaxCursorFileBytes + 1, 0);  // trailing bytes are allowed, but not this many
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    Image picture;
    int hotX = 0, hotY = 0;
    EXPECT_TRUE(LoadCursorFile(write("good.cur", good), picture, hotX, hotY));
    EXPECT_EQ(hotX, 4);
    EXPECT_FALSE(LoadCursorFile((dir / "missing.cur").string(), picture, hotX, hotY));
    EXPECT_FALSE(LoadCursorFile(dir.string(), picture, hotX, hotY));  // a directory
    EXPECT_FALSE(LoadCursorFile(write("huge.cur", padded), picture, hotX, hotY));
    padded.resize(kMaxCursorFileBytes);
    EXPECT_TRUE(LoadCursorFile(write("large.cur", padded), picture, hotX, hotY));
    fs::remove_all(dir);
}

// Opening a window (either kind) loads the cursor from the game's directory and starting the loop
// shows the window with it; a full screen loads none. A missing or broken file leaves the default.
TEST(WindowCursorTest, OpeningAWindowLoadsTheCursorAndShowingItAppliesIt) {
    const fs::path dir = fs::temp_directory_path() / ("tk-cursor-game-" + std::to_string(::getpid()));
    const Image arrow = Pattern(6, 4);
    const Bytes good = Cursor({{6, 4, 5, 3, Dib32(arrow)}});
    struct Case {
        const char* name;
        int gameScreen;
        const Bytes* file;  // null: no cursor file at all
        bool loads;         // a load is attempted
        bool applied;       // the window gets the loaded cursor
    };
    const Bytes broken(good.begin(), good.begin() + 30);
    const Case cases[] = {
        {"window", kWindowed, &good, true, true},
        {"borderless window", kBorderless, &good, true, true},
        {"full screen", kFullScreen, &good, false, false},
        {"window without a cursor file", kWindowed, nullptr, true, false},
        {"borderless window with a broken file", kBorderless, &broken, true, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.file) {
            std::ofstream out(dir / "TinselkinCursor.tkn", std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.file->data()),
                      static_cast<std::streamsize>(c.file->size()));
        }
        HeadlessRuntime rt;
        GameContext ctx{rt};
        ctx.paths.gameDir = dir.string() + "/";
        ctx.current.gameScreen = c.gameScreen;
        ctx.current.screenMode = "64x36";
        ctx.current.music = 0;
        SettleScreenSize(ctx);
        ASSERT_TRUE(OpenGameScreen(ctx)) << c.name;
        if (c.loads) {
            ASSERT_EQ(rt.cursorLoads.size(), 1u) << c.name;
            EXPECT_EQ(rt.cursorLoads[0], ctx.paths.gameDir + "TinselkinCursor.tkn") << c.name;
        } else {
            EXPECT_TRUE(rt.cursorLoads.empty()) << c.name;
        }
        // Nothing reaches the window before it is shown.
        EXPECT_EQ(rt.cursorApplies, 0) << c.name;
        BeginLoop(ctx);
        EXPECT_EQ(rt.cursorApplies, c.loads ? 1 : 0) << c.name;
        if (c.applied) {
            ExpectSamePicture(rt.appliedCursor, arrow, c.name);
            EXPECT_EQ(rt.cursorHotX, 5) << c.name;
            EXPECT_EQ(rt.cursorHotY, 3) << c.name;
        } else {
            EXPECT_TRUE(rt.appliedCursor.Empty()) << c.name << ": the default cursor";
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tk
