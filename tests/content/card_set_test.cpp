// The players' own card sets: the photos' orientation, the square about their middle, the filter
// that scales them down, the pictures passed over, and which boards a set can fill.
#include "content/card_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/asset_loading.h"
#include "content/pack_archive.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "platform/jpeg_codec.h"
#include "platform/photo_orientation.h"
#include "platform/png_codec.h"
#include "support/scratch_dir.h"
#include "support/test_jpeg.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{230, 20, 20}, kGreen{20, 200, 40}, kBlue{30, 40, 220}, kWhite{250, 250, 250};

// A picture in four quarters: red top left, green top right, blue bottom left, white bottom right.
Image Quarters(int width, int height) {
    Image picture = BlankImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite);
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
        }
    return picture;
}

bool Near(const Image& image, int x, int y, Rgb c) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::abs(p[0] - c.r) < 40 && std::abs(p[1] - c.g) < 40 && std::abs(p[2] - c.b) < 40;
}

std::vector<std::uint8_t> Bytes(const Image& picture) {
    const fs::path file = testing::FreshTestDir("tk-photo-png") / "p.png";
    EXPECT_TRUE(SavePng(picture, file.string()));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExifOrientationTest, ReadsTheTagInEitherByteOrderAndNothingFromABlockThatLies) {
    const Image small = Quarters(16, 16);
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const bool big : {false, true})
            EXPECT_EQ(ExifOrientation(
                          testing::EncodeTestJpeg(small, testing::ExifWithOrientation(orientation, big))),
                      orientation)
                << orientation << (big ? " MM" : " II");

    const std::vector<std::uint8_t> tagged =
        testing::EncodeTestJpeg(small, testing::ExifWithOrientation(6, false));
    // The Exif block starts after its "Exif\0\0", whose segment's length stands just before.
    const char kMark[] = "Exif\0";
    const auto mark = std::search(tagged.begin(), tagged.end(), kMark, kMark + 6);
    ASSERT_NE(mark, tagged.end());
    const std::size_t kTiff = static_cast<std::size_t>(mark - tagged.begin()) + 6;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto changed = [&](std::size_t at, std::initializer_list<std::uint8_t> with) {
        std::vector<std::uint8_t> bytes = tagged;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    const Case cases[] = {
        {"no Exif block", testing::EncodeTestJpeg(small)},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", {}},
        {"the first directory past the block's end", changed(kTiff + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"the tag after the entries counted", changed(kTiff + 8, {1, 0})},
        {"a value out of range", changed(kTiff + 10 + 12 + 8, {9, 0})},
        {"the tag of another type", changed(kTiff + 10 + 12 + 2, {4, 0})},
        {"neither byte order", changed(kTiff, {'X', 'X'})},
        {"the segment longer than the file", changed(kTiff - 8, {0xFF, 0xFF})},
        {"cut inside the block",
         std::vector<std::uint8_t>(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(kTiff + 20))},
    };
    for (const Case& c : cases) EXPECT_EQ(ExifOrientation(c.bytes), 1) << c.what;
    // A count that runs past the block is read as far as the block goes, and no further.
    EXPECT_EQ(ExifOrientation(changed(kTiff + 8, {0xFF, 0xFF})), 6);
}

// Each orientation, read as its name says ("the first row at the right, the first column at the
// top" for 6): the face shows the quarters where a viewer of the photo sees them.
TEST(PhotoFaceTest, EveryOrientationComesUpTheRightWay) {
    const struct {
        int orientation;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {1, kRed, kGreen, kBlue, kWhite}, {2, kGreen, kRed, kWhite, kBlue}, {3, kWhite, kBlue, kGreen, kRed},
        {4, kBlue, kWhite, kRed, kGreen}, {5, kRed, kBlue, kGreen, kWhite}, {6, kBlue, kRed, kWhite, kGreen},
        {7, kWhite, kGreen, kBlue, kRed}, {8, kGreen, kWhite, kRed, kBlue},
    };
    constexpr int kSide = 120;
    const int photo = PhotoSideInFace(kSide), inset = (kSide - photo) / 2, in = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string why;
        const Image face = MakePhotoFace(
            testing::EncodeTestJpeg(Quarters(96, 64), testing::ExifWithOrientation(c.orientation, true)),
            kSide, why);
        ASSERT_EQ(face.width, kSide) << why;
        EXPECT_TRUE(Near(face, inset + in, inset + in, c.topLeft));
        EXPECT_TRUE(Near(face, inset + photo - in, inset + in, c.topRight));
        EXPECT_TRUE(Near(face, inset + in, inset + photo - in, c.bottomLeft));
        EXPECT_TRUE(Near(face, inset + photo - in, inset + photo - in, c.bottomRight));
    }
}

// A wide photo keeps the square about its middle; a fine stripe pattern scaled far down is an even
// grey, not stripes; the frame's corners are see-through as the game's cards are.
TEST(PhotoFaceTest, TheMiddleSquareScaledWithoutStripesInAFrame) {
    Image wide = BlankImage(300, 100, 220, 30, 30);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) {
            std::uint8_t* p = &wide.rgba[(static_cast<std::size_t>(y) * 300 + x) * 4];
            p[0] = 20, p[1] = 200, p[2] = 40;
        }
    constexpr int kSide = 100;
    const int photo = PhotoSideInFace(kSide), inset = (kSide - photo) / 2;
    std::string why;
    const Image face = MakePhotoFace(Bytes(wide), kSide, why);
    ASSERT_EQ(face.width, kSide) << why;
    for (int y = inset + 6; y < inset + photo - 6; y += 7)
        for (int x = inset + 6; x < inset + photo - 6; x += 7)
            ASSERT_TRUE(Near(face, x, y, kGreen)) << x << "," << y;
    EXPECT_EQ(face.rgba[3], 0) << "the frame's corner is see-through";

    Image stripes = BlankImage(1201, 1201, 0, 0, 0);
    for (int y = 0; y < 1201; ++y)
        for (int x = 0; x < 1201; x += 2) {
            std::uint8_t* p = &stripes.rgba[(static_cast<std::size_t>(y) * 1201 + x) * 4];
            p[0] = p[1] = p[2] = 255;
        }
    const Image grey = MakePhotoFace(Bytes(stripes), kSide, why);
    ASSERT_EQ(grey.width, kSide) << why;
    int least = 255, most = 0;
    for (int y = inset + 4; y < inset + photo - 4; ++y)
        for (int x = inset + 4; x < inset + photo - 4; ++x) {
            const int v = grey.rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            least = std::min(least, v), most = std::max(most, v);
        }
    EXPECT_GE(least, 112) << "stripes or moiré";
    EXPECT_LE(most, 143) << "stripes or moiré";
}

// A phone's photo is never decoded whole for a small face: the decoder scales it by eighths.
TEST(PhotoFaceTest, ALargePhotoIsDecodedScaledDown) {
    const std::vector<std::uint8_t> photo = testing::EncodeTestJpeg(Quarters(2400, 1600));
    const Image eighth = DecodeJpegScaled(photo, 150);
    EXPECT_EQ(eighth.width, 300);
    EXPECT_EQ(eighth.height, 200);
    const Image quarter = DecodeJpegScaled(photo, 201);
    EXPECT_EQ(quarter.height, 400);
    // Its sides within the limits, it decodes scaled although the whole picture would be too large.
    EXPECT_TRUE(DecodeJpeg(photo, {4096, 1'000'000}).Empty());
    EXPECT_EQ(DecodeJpegScaled(photo, 150, {4096, 1'000'000}).width, 300);
}

// A set folder: its pictures by name, the files that are none left out; the pictures that cannot be
// read passed over with their reasons; a set offers only the boards it can fill.
TEST(CardSetTest, PicturesThatCannotBeReadArePassedOverAndTooFewFillOnlySmallBoards) {
    const fs::path dir = testing::FreshTestDir("tk-card-sets");
    const fs::path family = dir / "Card sets" / "Family";
    fs::create_directories(family);
    fs::create_directories(dir / "Card sets" / "Nothing here");
    const auto write = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<std::uint8_t> good = testing::EncodeTestJpeg(Quarters(64, 48));
    for (const char* name : {"a.jpg", "b.JPEG", "c.jpg", "d.Jpg"}) write(family / name, good);
    write(family / "e.png", Bytes(Quarters(40, 40)));
    write(family / "cut.jpg", std::vector<std::uint8_t>(good.begin(), good.begin() + 40));
    write(family / "notes.jpg", {'h', 'e', 'l', 'l', 'o'});
    // A PNG header that claims a picture of 100 000 x 100 000 pixels.
    std::vector<std::uint8_t> huge = Bytes(Quarters(4, 4));
    huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0, huge[21] = 1, huge[22] = 0x86, huge[23] = 0xA0;
    write(family / "huge.png", huge);
    write(family / "readme.txt", {'x'});
    write(family / ".hidden.jpg", good);

    const std::vector<CardSet> sets = ListCardSets(dir.string() + "/");
    ASSERT_EQ(sets.size(), 1u) << "a folder without pictures is no set";
    const CardSet& set = sets[0];
    EXPECT_EQ(set.name, "Family");
    EXPECT_EQ(set.pictures, (std::vector<std::string>{"a.jpg", "b.JPEG", "c.jpg", "cut.jpg", "d.Jpg", "e.png",
                                                      "huge.png", "notes.jpg"}));
    const std::vector<PhotoFace> faces = PreparePhotoFaces(set, set.pictures, 64);
    ASSERT_EQ(faces.size(), set.pictures.size());
    for (const PhotoFace& face : faces) {
        const bool bad = face.file == "cut.jpg" || face.file == "notes.jpg" || face.file == "huge.png";
        EXPECT_EQ(face.face.Empty(), bad) << face.file;
        EXPECT_EQ(face.why.empty(), !bad) << face.file << ": " << face.why;
        if (!bad) {
            EXPECT_EQ(face.face.width, 64) << face.file;
        }
    }
    // Eight pictures: the 4 x 3 board (six pairs), not the 6 x 4 (twelve).
    EXPECT_TRUE(CardSetFills(set, kBoardShapes[kBoardSmall]));
    EXPECT_FALSE(CardSetFills(set, kBoardShapes[kBoardMedium]));
    EXPECT_TRUE(ListCardSets((dir / "missing").string() + "/").empty());
}

// A set shared as one file: its picture entries are its pictures, read from the file and made
// faces like a folder's; a damaged entry is passed over; a folder of the same name wins, and a
// file that is no archive is no set.
TEST(CardSetTest, ASharedFileIsASetOfItsPictureEntries) {
    const fs::path dir = testing::FreshTestDir("tk-card-set-file");
    const fs::path sets = dir / "Card sets";
    fs::create_directories(sets / "Twins");
    const auto write = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto archive = [&](const fs::path& path,
                             const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
        std::vector<std::uint8_t> file = PackSignature(PackLayout::kCurrent), entry;
        for (const auto& [name, bytes] : entries) {
            ASSERT_TRUE(EncodePackEntry(name, bytes.data(), bytes.size(), PackLayout::kCurrent, entry));
            file.insert(file.end(), entry.begin(), entry.end());
        }
        write(path, file);
    };
    const std::vector<std::uint8_t> square = Bytes(Quarters(330, 330));
    archive(
        sets / "Snow.tkn",
        {{"b.png", square}, {"a.png", square}, {"notes.txt", {'x'}}, {"c.png", {0x89, 'P', 'N', 'G', 1}}});
    archive(sets / "Twins.tkn", {{"a.png", square}});
    write(sets / "Twins" / "x.png", square);
    write(sets / "Broken.tkn", {'n', 'o', 'p', 'e'});

    const std::vector<CardSet> found = ListCardSets(dir.string() + "/");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Snow");
    EXPECT_EQ(found[0].pictures, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(found[1].name, "Twins");
    EXPECT_EQ(found[1].pictures, std::vector<std::string>{"x.png"}) << "the folder, not the file of its name";

    const std::vector<PhotoFace> faces = PreparePhotoFaces(found[0], found[0].pictures, 80);
    ASSERT_EQ(faces.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(faces[i].face.width, 80) << faces[i].file << ": " << faces[i].why;
        // The quarters come through upright: red at the top left of the photo, white at the bottom right.
        const int in = (80 - PhotoSideInFace(80)) / 2 + 8;
        EXPECT_TRUE(Near(faces[i].face, in, in, kRed));
        EXPECT_TRUE(Near(faces[i].face, 79 - in, 79 - in, kWhite));
    }
    EXPECT_TRUE(faces[2].face.Empty());
    EXPECT_FALSE(faces[2].why.empty());
    // A file that vanished under the set: each picture passed over with its reason.
    fs::remove(sets / "Snow.tkn");
    for (const PhotoFace& face : PreparePhotoFaces(found[0], found[0].pictures, 80)) {
        EXPECT_TRUE(face.face.Empty());
        EXPECT_FALSE(face.why.empty());
    }
}

// A deal takes its faces from the set chosen, at the cards' size, a picture that cannot be read
// replaced by another; a set gone, or one with too few pictures for the board, deals the game's own.
TEST(CardSetTest, ADealTakesItsFacesFromTheChosenSetOrElseTheGamesOwn) {
    const fs::path dir = testing::FreshTestDir("tk-card-set-deal");
    const fs::path family = dir / "Card sets" / "Family";
    fs::create_directories(family);
    const auto write = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (int i = 0; i < 6; ++i)
        write(family / ("photo" + std::to_string(i) + ".jpg"), testing::EncodeTestJpeg(Quarters(60 + i, 40)));
    write(family / "broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});

    HeadlessRuntime rt;
    GameContext ctx{rt};
    ASSERT_TRUE(rt.OpenWindow(1280, 720, "t", false));
    ASSERT_TRUE(rt.OpenWindowScreen());
    ctx.paths.saveTo = dir.string() + "/";
    ctx.board.cardSize = 110;
    const BoardShape small = kBoardShapes[kBoardSmall];
    struct Case {
        const char* what;
        std::string set;
        BoardShape shape;
        bool photos;
    };
    const Case cases[] = {
        {"no set chosen", "", small, false},
        {"the set, on a board it fills", "Family", small, true},
        {"the set, on a board it cannot fill", "Family", kBoardShapes[kBoardMedium], false},
        {"a set that is gone", "Holidays", small, false},
        {"a name that leads out of the sets' folder", "../Card sets/Family", small, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.current.cardSet = c.set;
        for (int round = 0; round < 3; ++round) {  // the broken picture is drawn first in some rounds
            const CardFaces faces = ChooseDeckFaces(ctx, c.shape);
            if (!c.photos) {
                EXPECT_EQ(faces, kCardFaces);
                EXPECT_TRUE(ctx.photoFaces.empty());
                EXPECT_FALSE(rt.SpriteExists(kSlotFirstPhotoFace));
                continue;
            }
            EXPECT_EQ(faces, (CardFaces{kSlotFirstPhotoFace, 6}));
            ASSERT_EQ(ctx.photoFaces.size(), 6u);
            for (int i = 0; i < 6; ++i) {
                EXPECT_TRUE(rt.SpriteExists(kSlotFirstPhotoFace + i));
                EXPECT_EQ(ctx.photoFaces[i].width, 110);
            }
            EXPECT_FALSE(rt.SpriteExists(kSlotFirstPhotoFace + 6));
        }
    }
}

}  // namespace
}  // namespace tk
