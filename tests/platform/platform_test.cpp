#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "content/language_pack.h"
#include "content/pack_archive.h"
#include "platform/cursor_file.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/headless_runtime.h"
#include "platform/image.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"
#include "platform/random.h"
#include "platform/zip_reader.h"
#include "support/crc32.h"
#include "support/fifo.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

TEST(FormatDateTimeTest, Masks) {
    const DateTime when{2017, 12, 24, 18, 5, 9};
    const std::pair<const char*, const char*> cases[] = {
        {"%dd-%mm-%yyyy %hh-%ii-%ss", "24-12-2017 18-05-09"},
        {"%yyyy-%mm-%dd--%hh-%ii-%ss", "2017-12-24--18-05-09"},
        {"no fields", "no fields"},
        {"100% %x %", "100% %x %"},
    };
    for (const auto& [mask, expected] : cases) EXPECT_EQ(FormatDateTime(mask, when), expected) << mask;
    EXPECT_EQ(FormatDateTime("%dd.%mm.%yyyy", DateTime{987, 1, 2, 0, 0, 0}), "02.01.0987");
}

TEST(RandomTest, IntStaysInRangeAndReachesBothEnds) {
    Random random(42);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[random.Int(-2, 3)];
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, -2);
    EXPECT_EQ(seen.rbegin()->first, 3);
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;
    EXPECT_EQ(random.Int(5, 5), 5);
    EXPECT_EQ(random.Int(5, 1), 5);
    const int wide = random.Int(INT32_MIN, INT32_MAX);  // the whole range must not overflow
    (void)wide;
}

TEST(RandomTest, SameSeedSameShuffleAndEveryOrderEquallyLikely) {
    std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7}, b = a;
    Random first(7), second(7);
    first.Shuffle(a);
    second.Shuffle(b);
    EXPECT_EQ(a, b);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // All 6 orders of three items turn up about equally often.
    Random random(1);
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> items{1, 2, 3};
        random.Shuffle(items);
        ++orders[items];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);
}

TEST(PngTest, SavedPictureDecodesToTheSameColours) {
    Image picture = BlankImage(3, 2, 0, 0, 0);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        if (i % 4 != 3) picture.rgba[i] = static_cast<std::uint8_t>(i * 11);
    const fs::path path = fs::temp_directory_path() / ("tk-png-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(picture, path.string()));
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(path);
    EXPECT_EQ(DecodePng(bytes).rgba, picture.rgba);

    EXPECT_FALSE(SavePng(picture, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(SavePng(Image{}, path.string()));
    EXPECT_TRUE(DecodePng({1, 2, 3}).Empty());
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_TRUE(DecodePng(truncated).Empty());
}

TEST(ImageTest, PureBlackOnlyBecomesTransparent) {
    Image picture = BlankImage(3, 1, 0, 0, 0, 128);
    picture.rgba[4] = 1;   // almost black stays
    picture.rgba[10] = 9;  // blue pixel
    KeyOutPureBlack(picture);
    EXPECT_EQ(picture.rgba[3], 0);
    EXPECT_EQ(picture.rgba[7], 255);
    EXPECT_EQ(picture.rgba[11], 255);
}

// The one blend every picture is laid with: channels round to nearest (60.78 becomes 61, 0.5 of
// a step becomes 1), and the alpha is the colour's over the pixel's.
TEST(ImageTest, BlendPixelRoundsToNearestAndLaysAlphaOver) {
    struct Case {
        std::array<std::uint8_t, 4> pixel;
        int r, g, b, alpha;
        std::array<std::uint8_t, 4> expected;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 200, 100, 50, 0, {10, 20, 30, 40}},       // nothing laid
        {{10, 20, 30, 40}, 200, 100, 50, 255, {200, 100, 50, 255}},  // replaced
        {{0, 0, 0, 255}, 1, 255, 2, 128, {1, 128, 1, 255}},
        {{100, 100, 100, 100}, 200, 0, 255, 100, {139, 61, 161, 161}},
        {{0, 0, 0, 0}, 90, 60, 30, 64, {23, 15, 8, 64}},  // over a clear pixel
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 4> pixel = c.pixel;
        BlendPixel(pixel.data(), c.r, c.g, c.b, c.alpha);
        EXPECT_EQ(pixel, c.expected) << "alpha " << c.alpha;
    }
    // The test screen relies on this: whatever is laid over an opaque pixel leaves it opaque.
    for (int alpha = 0; alpha <= 255; ++alpha) {
        std::array<std::uint8_t, 4> pixel = {7, 8, 9, 255};
        BlendPixel(pixel.data(), 250, 3, 128, alpha);
        EXPECT_EQ(pixel[3], 255) << "alpha " << alpha;
    }
}

using Bytes = std::vector<std::uint8_t>;

using testing::Crc32;

void PutBig32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A real 2 x 2 PNG whose header, with a correct checksum, claims another size: a few hundred
// bytes that ask for width x height pixels.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = testing::PngBytes(BlankImage(2, 2, 30, 60, 90));
    PutBig32(png, 16, width);  // IHDR: length at 8, type at 12, then width and height
    PutBig32(png, 20, height);
    PutBig32(png, 29, Crc32(&png[12], 17));
    return png;
}

// A grey baseline JPEG of one component built by hand: every 8 x 8 block is flat mid-grey (a DC
// difference of 0 and an end of block, one bit each). With blocks = false the entropy data is
// left out, as a hostile file would, so only the header is whole.
Bytes Jpeg(std::uint16_t width, std::uint16_t height, bool blocks = true) {
    const auto hi = [](unsigned v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto lo = [](unsigned v) { return static_cast<std::uint8_t>(v & 0xFF); };
    Bytes out = {0xFF, 0xD8};
    out.insert(out.end(), {0xFF, 0xDB, 0, 67, 0});  // one quantisation table of ones
    out.insert(out.end(), 64, 1);
    out.insert(out.end(),
               {0xFF, 0xC0, 0, 11, 8, hi(height), lo(height), hi(width), lo(width), 1, 1, 0x11, 0});
    for (std::uint8_t table : {0x00, 0x10}) {  // DC and AC tables: one 1-bit code, for symbol 0
        out.insert(out.end(), {0xFF, 0xC4, 0, 20, table, 1});
        out.insert(out.end(), 15, 0);
        out.push_back(0);
    }
    out.insert(out.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0});
    if (blocks) {
        const std::size_t count = static_cast<std::size_t>((width + 7) / 8) * ((height + 7) / 8);
        out.insert(out.end(), count / 4, 0x00);  // four blocks a byte
        if (count % 4 != 0) out.push_back(static_cast<std::uint8_t>(0xFF >> (2 * (count % 4))));
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(PictureLimitsTest, SizesTheGameCanUse) {
    const struct {
        std::uint64_t width, height;
        bool allowed;
    } cases[] = {
        {1920, 1080, true},     {4096, 4096, true},    {16384, 1024, true},   {1, 16384, true},
        {4097, 4096, false},    {16384, 1025, false},  {16385, 1, false},     {1, 16385, false},
        {0, 1, false},          {1, 0, false},         {32767, 32767, false}, {65500, 65500, false},
        {1ull << 32, 1, false}, {1, 1'000'000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

// Tiny files whose headers claim far more than the game can use. The decoders read the header,
// refuse, and never allocate the pixels (32767 x 32767 RGBA would be 4 GB, 65500 x 65500 17 GB).
TEST(PictureLimitsTest, DecodersRefuseHugeHeadersBeforeAllocating) {
    // The fixtures themselves decode at sizes within the limits, up to the longest side.
    const Image grey = DecodeJpeg(Jpeg(8, 8));
    ASSERT_EQ(grey.width, 8);
    ASSERT_EQ(grey.height, 8);
    EXPECT_EQ(grey.rgba[0], 128);
    EXPECT_EQ(grey.rgba[3], 255);
    const Image longest = DecodeJpeg(Jpeg(16384, 8));
    EXPECT_EQ(longest.width, 16384);
    EXPECT_EQ(longest.height, 8);
    EXPECT_EQ(DecodePng(PngClaiming(2, 2)).width, 2);
    EXPECT_EQ(DecodePng(testing::PngBytes(BlankImage(1, 16384, 1, 2, 3))).height, 16384);

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"PNG 32767 x 32767", PngClaiming(32767, 32767)},
        {"PNG 65500 x 65500", PngClaiming(65500, 65500)},
        {"PNG 1 x 1000000", PngClaiming(1, 1'000'000)},
        {"PNG side just over", PngClaiming(16385, 1)},
        {"PNG height just over", PngClaiming(1, 16385)},
        {"PNG pixels just over", PngClaiming(4097, 4096)},
        {"PNG width 0", PngClaiming(0, 2)},
        {"JPEG 65500 x 65500", Jpeg(65500, 65500, false)},
        {"JPEG 65535 x 65535", Jpeg(65535, 65535, false)},
        {"JPEG side just over", Jpeg(16385, 8)},
        {"JPEG height just over", Jpeg(8, 16385, false)},
        {"JPEG pixels just over", Jpeg(4097, 4096, false)},
        {"JPEG width 0", Jpeg(0, 8)},
        {"JPEG height 0", Jpeg(8, 0)},
    };
    for (const auto& c : cases) {
        const bool png = c.bytes[0] == 0x89;
        EXPECT_TRUE((png ? DecodePng(c.bytes) : DecodeJpeg(c.bytes)).Empty()) << c.name;
    }
}

// A progressive grey JPEG of `scans` scans, each the same first pass over the flat blocks: every
// one a whole pass over the picture, as a hostile file can repeat thousands of times.
Bytes ProgressiveJpeg(int scans) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC2, 0, 11, 8, 0, 64, 0, 64, 1, 1, 0x11, 0});  // 64 x 64
    out.insert(out.end(), {0xFF, 0xC4, 0, 20, 0x00, 1});
    out.insert(out.end(), 16, 0);
    for (int i = 0; i < scans; ++i) {
        out.insert(out.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, 0});  // DC only, no refinement
        out.insert(out.end(), 8, 0x00);                                  // 64 blocks, one bit each
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(PictureLimitsTest, JpegOfTooManyScansIsRefused) {
    for (const int scans : {1, 10, 100}) {
        const Image picture = DecodeJpeg(ProgressiveJpeg(scans));
        EXPECT_EQ(picture.width, 64) << scans;
        ASSERT_EQ(picture.height, 64) << scans;
        EXPECT_EQ(picture.rgba[0], 128) << scans;
    }
    EXPECT_TRUE(DecodeJpeg(ProgressiveJpeg(101)).Empty());
    EXPECT_TRUE(DecodeJpeg(ProgressiveJpeg(5000)).Empty());
}

// A strip one pixel wide and a million high (or the other way) stretched over a screen: the
// result is the screen's size and shows the strip's gradient along its length.
TEST(ImageTest, DegenerateStripsResizeToTheScreen) {
    constexpr int kLength = 1'000'000;
    for (const bool tall : {true, false}) {
        Image strip = tall ? BlankImage(1, kLength, 0, 7, 200) : BlankImage(kLength, 1, 0, 7, 200);
        for (int i = 0; i < kLength; ++i)
            strip.rgba[static_cast<std::size_t>(i) * 4] = static_cast<std::uint8_t>(i / 3907);
        const Image out = ResizeImage(strip, 1920, 1080);
        ASSERT_EQ(out.width, 1920) << tall;
        ASSERT_EQ(out.height, 1080) << tall;
        const int along = tall ? 1080 : 1920;
        for (int n = 0; n < along; ++n) {
            const auto at = [&](int across) {
                const int x = tall ? across : n, y = tall ? n : across;
                return &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            };
            // Even, flat across; along it, the strip's red at that point.
            const std::uint8_t* first = at(0);
            ASSERT_TRUE(std::equal(first, first + 4, at((tall ? 1920 : 1080) - 1))) << tall << " " << n;
            const double expected = (n + 0.5) * kLength / along / 3907.0 - 0.5;
            EXPECT_NEAR(first[0], expected, 1.5) << tall << " " << n;
            EXPECT_EQ(first[1], 7);
            EXPECT_EQ(first[2], 200);
            EXPECT_EQ(first[3], 255);
        }
    }
}

// A region of a resize is exactly that region of the whole resize, for shrinking, growing,
// see-through and odd shapes, with the region partly or wholly outside.
TEST(ImageTest, ResizedRegionIsThatPartOfTheWholeResize) {
    Image picture = BlankImage(37, 23, 0, 0, 0);
    Random random(3);
    for (std::uint8_t& v : picture.rgba) v = static_cast<std::uint8_t>(random.Int(0, 255));
    Image opaque = picture;
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
    const struct {
        int width, height, x, y, regionWidth, regionHeight;
    } cases[] = {
        {20, 12, 0, 0, 20, 12},   {20, 12, 5, 3, 10, 6},   {90, 50, -7, 10, 40, 60}, {90, 50, 60, -5, 45, 30},
        {37, 23, -3, -3, 10, 10}, {300, 9, 140, 0, 30, 9}, {5, 200, 0, 90, 5, 20},   {90, 50, 100, 0, 10, 10},
    };
    for (const Image* source : {&picture, &opaque}) {
        for (const auto& c : cases) {
            const Image whole = ResizeImage(*source, c.width, c.height);
            const Image region =
                ResizeRegion(*source, c.width, c.height, c.x, c.y, c.regionWidth, c.regionHeight);
            EXPECT_EQ(region.width, c.regionWidth);
            EXPECT_EQ(region.rgba, CopyRegion(whole, c.x, c.y, c.regionWidth, c.regionHeight).rgba)
                << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        }
    }
}

// The headless screen is what tests read pixels from, so its drawing must be right.
TEST(HeadlessRuntimeTest, ComposesOpaqueBlendedKeyedClippedAndStretchedDraws) {
    HeadlessRuntime rt;
    ASSERT_FALSE(rt.CreateSprite(0, BlankImage(1, 1, 1, 1, 1), true));  // no screen yet
    ASSERT_TRUE(rt.OpenFullScreen(4, 2, "t"));
    ASSERT_TRUE(rt.CreateSprite(0, BlankImage(4, 2, 200, 100, 0, 0), true));
    ASSERT_TRUE(rt.CreateSprite(1, BlankImage(2, 2, 0, 0, 250, 255), true));
    Image keyed = BlankImage(2, 1, 0, 0, 0);
    keyed.rgba[4] = 255;  // second pixel red, first pure black
    ASSERT_TRUE(rt.CreateSprite(2, keyed, false));

    auto pixel = [&rt](int x, int y) {
        const auto& p = rt.Screen().rgba;
        const std::size_t i = (static_cast<std::size_t>(y) * rt.Screen().width + x) * 4;
        return std::vector<int>{p[i], p[i + 1], p[i + 2]};
    };

    rt.DrawSprite(0, 0, 0);  // opaque ignores the zero alpha
    EXPECT_EQ(pixel(3, 1), (std::vector<int>{200, 100, 0}));
    rt.DrawSpriteBlended(1, 0, 0, 128);
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{100, 50, 125}));
    rt.DrawSpriteBlended(2, 2, 0, 255);
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{200, 100, 0}));  // black let the screen through
    EXPECT_EQ(pixel(3, 0), (std::vector<int>{255, 0, 0}));
    rt.DrawSprite(2, 2, 1);  // drawn opaque, the black shows
    EXPECT_EQ(pixel(2, 1), (std::vector<int>{0, 0, 0}));

    rt.ClipSprite(2, 1, 0, 5, 5);
    EXPECT_EQ(rt.SpriteWidth(2), 1);
    EXPECT_EQ(rt.SpriteHeight(2), 1);
    rt.SetSpriteDisplaySize(2, 2, 2);
    rt.DrawSprite(2, -1, 0);  // half off the screen
    EXPECT_EQ(pixel(0, 1), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(1, 1), (std::vector<int>{100, 50, 125}));  // right of the stretched sprite
    ASSERT_EQ(rt.draws.size(), 5u);
    EXPECT_EQ(rt.draws.back().width, 2);

    rt.CloseScreen();
    EXPECT_FALSE(rt.SpriteExists(0));
}

TEST(GameFileTest, OnlyARegularFileOpens) {
    const fs::path dir = testing::FreshTestDir("tk-open");
    std::ofstream(dir / "file") << "snow";
    std::uint64_t size = 0;
    std::FILE* file = OpenRegularFile((dir / "file").string(), &size);
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u);
    EXPECT_EQ(std::string(text), "snow");
    EXPECT_EQ(size, 4u);
    std::fclose(file);
    for (const char* name : {"", "missing", "file/inside"})
        EXPECT_EQ(OpenRegularFile((dir / name).string()), nullptr) << name;
    fs::remove_all(dir);
}

// Every reader of the game's files meets a named pipe where its file should be. Each must refuse it
// at once: one that waited for a writer would hold the game before its first frame for ever.
TEST(GameFileTest, APipeWhereAFileShouldBeIsRefusedWithoutWaiting) {
    const fs::path dir = testing::FreshTestDir("tk-pipes");
    const fs::path pipe = dir / "pipe";
    const fs::path languages = dir / "languages";
    fs::create_directories(languages);
    ASSERT_TRUE(testing::MakeFifo(pipe));
    ASSERT_TRUE(testing::MakeFifo(languages / "en_GB.language"));
    std::ofstream(languages / "fr_FR.language") << "[LANGUAGE FILE]\ntLangFileNAME = Francais\n";
    const std::string path = pipe.string();

    const struct {
        const char* reader;
        fs::path fifo;
        std::function<bool()> refuses;
    } readers[] = {
        {"OpenRegularFile", pipe,
         [&] {
             std::FILE* file = OpenRegularFile(path);
             if (file != nullptr) std::fclose(file);
             return file == nullptr;
         }},
        {"ReadWholeFile", pipe,
         [&] {
             std::string bytes;
             return !ReadWholeFile(path, 1000, bytes);
         }},
        {"LoadCursorFile", pipe,
         [&] {
             Image picture;
             int hotX = 0, hotY = 0;
             return !LoadCursorFile(path, picture, hotX, hotY);
         }},
        {"OpenPackArchive", pipe,
         [&] {
             PackArchive archive;
             return !OpenPackArchive(path, archive) && archive.error == PackError::kUnreadableFile;
         }},
        {"OpenZipFile", pipe,
         [&] {
             ZipArchive zip;
             return !OpenZipFile(path, zip);
         }},
        {"EnumerateLanguages", pipe,
         [&] {
             std::vector<LanguageInfo> listed{{"en_GB", "English"}};
             return !EnumerateLanguages(path, listed) && listed.empty();
         }},
        {"EnumerateLanguages, folder", languages / "en_GB.language",
         [&] {
             std::vector<LanguageInfo> listed;
             return EnumerateLanguages(languages.string(), listed) && listed.size() == 1 &&
                    listed[0].code == "fr_FR";
         }},
        {"LoadLanguage, folder", languages / "en_GB.language",
         [&] {
             LanguageTable texts;
             return !LoadLanguage(languages.string(), "en_GB", texts) && texts.empty();
         }},
    };
    for (const auto& r : readers) {
        bool refused = false;
        EXPECT_TRUE(testing::ReturnsWithoutAWriter(r.fifo, [&] { refused = r.refuses(); }))
            << r.reader << " waited for a writer";
        EXPECT_TRUE(refused) << r.reader;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tk
