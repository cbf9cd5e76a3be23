#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/png_codec.h"
#include "platform/random.h"
#include "platform/zip_reader.h"
#include "support/fifo.h"
#include "support/scratch_dir.h"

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
