// The pictures the content build renders and packs: each one as the game will load it, and the
// few rules that belong to particular pictures (the panel's text area, the cards, the background).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/pack_archive.h"
#include "picture_checks.h"

namespace tk::test {
namespace {

std::string AssetPath(const std::string& file) {
    return std::string(TK_ASSET_DIR) + "/" + file;
}

Image LoadRendered(const std::string& entry) {
    for (const ExpectedPicture& expected : PictureTable())
        if (expected.entry == entry) return DecodePicture(expected, ReadWholeFile(AssetPath(expected.file)));
    ADD_FAILURE() << "no such picture in the table: " << entry;
    return {};
}

std::string TestName(const testing::TestParamInfo<ExpectedPicture>& info) {
    std::string name;
    for (char c : info.param.entry) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class RenderedPicture : public testing::TestWithParam<ExpectedPicture> {};

TEST_P(RenderedPicture, IsWhatTheGameLoads) {
    CheckPicture(GetParam(), ReadWholeFile(AssetPath(GetParam().file)));
}

INSTANTIATE_TEST_SUITE_P(Content, RenderedPicture, testing::ValuesIn(PictureTable()), TestName);

class PackedPicture : public testing::TestWithParam<ExpectedPicture> {
protected:
    void SetUp() override {
        if (!TK_DATA_ARCHIVE_PACKED) GTEST_SKIP() << "this build has no pack tool, so no archive";
        ASSERT_TRUE(OpenPackArchive(TK_DATA_ARCHIVE, archive_)) << TK_DATA_ARCHIVE;
    }
    void TearDown() override { ClosePackArchive(archive_); }
    PackArchive archive_;
};

// Extracted the way the game does, into its buffer, and byte for byte the rendered file.
TEST_P(PackedPicture, ExtractsIntoItsBuffer) {
    const ExpectedPicture& expected = GetParam();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ExtractPackEntry(archive_, expected.entry, expected.buffer, bytes)) << expected.entry;
    EXPECT_TRUE(bytes == ReadWholeFile(AssetPath(expected.file)))
        << expected.entry << " differs from its rendering";
    CheckPicture(expected, bytes);
}

INSTANTIATE_TEST_SUITE_P(Content, PackedPicture, testing::ValuesIn(PictureTable()), TestName);

TEST(DataArchive, HoldsTheAssetTableInOrder) {
    if (!TK_DATA_ARCHIVE_PACKED) GTEST_SKIP() << "this build has no pack tool, so no archive";
    PackArchive archive;
    ASSERT_TRUE(OpenPackArchive(TK_DATA_ARCHIVE, archive));
    std::vector<std::string> expected;
    if (TK_MUSIC_PACKED) expected.push_back("music.ogg");
    for (const ExpectedPicture& picture : PictureTable()) expected.push_back(picture.entry);
    // The effects come last, so an archive from before them still holds everything else in order.
    for (const char* effect : kEffectEntries) expected.push_back(effect);
    std::vector<std::string> names;
    for (const PackEntry& entry : archive.entries) names.push_back(entry.name);
    EXPECT_EQ(names, expected);
    if (TK_MUSIC_PACKED) {
        std::vector<std::uint8_t> music;
        EXPECT_TRUE(ExtractPackEntry(archive, "music.ogg", kMusicBuffer, music))
            << "music.ogg fits its buffer";
    }
    for (const char* effect : kEffectEntries) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ExtractPackEntry(archive, effect, kEffectBuffer, bytes)) << effect << " fits its buffer";
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(4, bytes.size())), "OggS")
            << effect;
    }
    ClosePackArchive(archive);
}

// The menu texts are opaque sprites on this red: wherever one can sit, the panel must be exactly it.
TEST(MenuPanel, TextAreaIsThePanelRed) {
    const Image menu = LoadRendered("menu.png");
    ASSERT_FALSE(menu.Empty());
    int off = 0;
    for (int y = 100; y < menu.height - 30; ++y)
        for (int x = 20; x < menu.width - 20; ++x) off += !IsPanelRed(PixelAt(menu, x, y));
    EXPECT_EQ(off, 0) << "pixels in the text area that are not (191, 4, 0)";
}

// The settings arrows reach MenuLeft + 594 and the buttons MenuTop + 580.
TEST(MenuPanel, FitsTheMenuLayout) {
    const Image menu = LoadRendered("menu.png");
    EXPECT_GE(menu.width, 594 + 20 + 20);
    EXPECT_GE(menu.height, 580 + 30);
}

TEST(Cards, AreTwentyFourDifferentMotifs) {
    std::vector<Image> faces;
    for (int n = 1; n <= 24; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        faces.push_back(LoadRendered(name));
        ASSERT_FALSE(faces.back().Empty()) << name;
    }
    faces.push_back(LoadRendered("back.png"));
    // Two pictures differ when a good share of the pixels differ clearly.
    const auto differing = [](const Image& a, const Image& b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
            const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                          std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            count += d > 90;
        }
        return count;
    };
    const int enough = 256 * 256 / 20;
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_GT(differing(faces[i], faces[j]), enough)
                << "pictures " << i + 1 << " and " << j + 1 << " look alike";
}

// One frame for all faces: the rim is the same on every card, and each has a motif on its paper.
TEST(Cards, ShareOneFrameAndCarryAMotif) {
    const Image first = LoadRendered("card01.png");
    const Point rim[] = {{128, 4}, {4, 128}, {251, 128}, {128, 251}, {60, 5}};
    for (int n = 1; n <= 24; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        const Image face = LoadRendered(name);
        ASSERT_FALSE(face.Empty()) << name;
        for (const Point& p : rim)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(PixelAt(face, p.x, p.y)[c], PixelAt(first, p.x, p.y)[c])
                    << name << " rim at " << p.x << "," << p.y;
        // The paper is a pale cream; the motif is whatever is clearly not.
        int ink = 0;
        for (int y = 24; y < 232; ++y)
            for (int x = 24; x < 232; ++x) {
                const std::uint8_t* q = PixelAt(face, x, y);
                ink += q[0] + q[1] + q[2] < 600 || q[2] < 160;
            }
        EXPECT_GT(ink, 208 * 208 / 8) << name << " has little on it";
    }
}

TEST(Shadows, AreDark) {
    for (const char* entry : {"shadow.png", "menushadow.png", "well done shadow.png"}) {
        const Image shadow = LoadRendered(entry);
        ASSERT_FALSE(shadow.Empty()) << entry;
        const std::uint8_t* centre = PixelAt(shadow, shadow.width / 2, shadow.height / 2);
        EXPECT_LT(centre[0] + centre[1] + centre[2], 3 * 40) << entry;
        EXPECT_GT(centre[3], 200) << entry;
    }
}

// The divider melts into the panel at its ends and shines in the middle.
TEST(Divider, FadesIntoThePanelAtBothEnds) {
    const Image strip = LoadRendered("gradient.png");
    ASSERT_FALSE(strip.Empty());
    for (int y = 0; y < strip.height; ++y) {
        for (int x : {0, strip.width - 1}) {
            const std::uint8_t* p = PixelAt(strip, x, y);
            EXPECT_LE(
                std::abs(p[0] - kPanelRed[0]) + std::abs(p[1] - kPanelRed[1]) + std::abs(p[2] - kPanelRed[2]),
                30)
                << "end pixel " << x << "," << y;
        }
        const std::uint8_t* middle = PixelAt(strip, strip.width / 2, y);
        EXPECT_GT(middle[1], 150) << "the middle should be gold, row " << y;
    }
}

TEST(Snowflake, IsWhiteInTheMiddle) {
    const Image flake = LoadRendered("snowflake.png");
    ASSERT_FALSE(flake.Empty());
    const std::uint8_t* centre = PixelAt(flake, 12, 12);
    EXPECT_GT(std::min({centre[0], centre[1], centre[2]}), 230);
    EXPECT_GT(centre[3], 128);
}

// Behind 48 cards the background has to stay quiet: dark, blue, and without strong contrast.
TEST(Background, IsACalmDarkBlue) {
    const Image sky = LoadRendered("background.jpg");
    ASSERT_FALSE(sky.Empty());
    double r = 0, g = 0, b = 0, luma = 0, lumaSquares = 0;
    const double n = static_cast<double>(sky.width) * sky.height;
    for (std::size_t i = 0; i + 3 < sky.rgba.size(); i += 4) {
        r += sky.rgba[i];
        g += sky.rgba[i + 1];
        b += sky.rgba[i + 2];
        const double y = 0.299 * sky.rgba[i] + 0.587 * sky.rgba[i + 1] + 0.114 * sky.rgba[i + 2];
        luma += y;
        lumaSquares += y * y;
    }
    r /= n, g /= n, b /= n, luma /= n;
    const double spread = std::sqrt(lumaSquares / n - luma * luma);
    EXPECT_GT(b, r + 30) << "blue";
    EXPECT_GT(b, g) << "blue";
    EXPECT_LT(luma, 100) << "dark";
    EXPECT_GT(luma, 20) << "not black";
    EXPECT_LT(spread, 35) << "low contrast";
}

}  // namespace
}  // namespace tk::test
