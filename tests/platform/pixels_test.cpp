// Pictures packed for the framebuffer and unpacked again, and work spread over the cores.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/image.h"
#include "platform/parallel.h"
#include "platform/software_blit.h"

namespace tk {
namespace {

Image Pixels(int width, const std::vector<std::uint8_t>& rgba) {
    Image image;
    image.width = width;
    image.height = static_cast<int>(rgba.size() / 4) / width;
    image.rgba = rgba;
    return image;
}

struct PackCase {
    const char* name;
    std::vector<std::uint8_t> rgba;  // two pixels
    bool keyBlack;
    std::vector<std::uint8_t> unpacked;
    bool uniform;
    bool plain;
};

const PackCase kPackCases[] = {
    {"one opaque colour",
     {10, 20, 30, 255, 10, 20, 30, 255},
     false,
     {10, 20, 30, 255, 10, 20, 30, 255},
     true,
     true},
    {"two opaque colours",
     {10, 20, 30, 255, 30, 20, 10, 255},
     false,
     {10, 20, 30, 255, 30, 20, 10, 255},
     false,
     true},
    {"half see-through",
     {10, 20, 30, 128, 10, 20, 30, 255},
     false,
     {10, 20, 30, 128, 10, 20, 30, 255},
     false,
     false},
    {"clear black beside opaque", {0, 0, 0, 0, 9, 8, 7, 255}, false, {0, 0, 0, 0, 9, 8, 7, 255}, false, true},
    {"clear but coloured", {5, 0, 0, 0, 9, 8, 7, 255}, false, {5, 0, 0, 0, 9, 8, 7, 255}, false, false},
    {"keyed: black goes clear, the rest opaque",
     {0, 0, 0, 255, 1, 0, 0, 3},
     true,
     {0, 0, 0, 0, 1, 0, 0, 255},
     false,
     true},
    {"keyed: all black is one clear colour",
     {0, 0, 0, 255, 0, 0, 0, 7},
     true,
     {0, 0, 0, 0, 0, 0, 0, 0},
     true,
     true},
};

TEST(PackedPixelsTest, PackAndUnpackKeepEveryChannelInEveryLayout) {
    for (const PixelLayout layout : {PixelLayout{16, 8, 0}, PixelLayout{0, 8, 16}}) {
        for (const PackCase& c : kPackCases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", red at bit " << layout.redShift);
            Image image = Pixels(2, c.rgba);
            const PackedTraits traits = PackInPlace(image, layout, c.keyBlack);
            EXPECT_EQ(traits.uniform, c.uniform);
            EXPECT_EQ(traits.plain, c.plain);
            const auto* words = reinterpret_cast<const std::uint32_t*>(image.rgba.data());
            // Where red sits in the framebuffer's pixel, and alpha on top.
            EXPECT_EQ((words[1] >> layout.redShift) & 0xff, c.unpacked[4]);
            EXPECT_EQ(words[1] >> 24, c.unpacked[7]);
            EXPECT_EQ(UnpackRegion(words, 2, 0, 0, 2, 1, layout).rgba, c.unpacked);
            EXPECT_EQ(UnpackRegion(words, 2, 1, 0, 1, 1, layout).rgba,
                      std::vector<std::uint8_t>(c.unpacked.begin() + 4, c.unpacked.end()));
        }
    }
}

// Pictures large enough to be packed in parts: what one pixel far from the first says still counts.
TEST(PackedPixelsTest, LargePicturesAreJudgedByEveryPixel) {
    const struct {
        const char* name;
        std::uint8_t alpha;  // of the odd pixel
        std::uint8_t red;
        bool uniform;
        bool plain;
    } kCases[] = {
        {"all alike", 255, 10, true, true},
        {"one other colour near the end", 255, 11, false, true},
        {"one half see-through pixel near the end", 128, 10, false, false},
    };
    constexpr int kSide = 700;  // 490,000 pixels
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Image image = BlankImage(kSide, kSide, 10, 20, 30);
        std::uint8_t* odd = &image.rgba[(static_cast<std::size_t>(kSide) * kSide - 3) * 4];
        odd[0] = c.red;
        odd[3] = c.alpha;
        const PackedTraits traits = PackInPlace(image, PixelLayout{16, 8, 0}, false);
        EXPECT_EQ(traits.uniform, c.uniform);
        EXPECT_EQ(traits.plain, c.plain);
        const auto* words = reinterpret_cast<const std::uint32_t*>(image.rgba.data());
        EXPECT_EQ(UnpackRegion(words, kSide, kSide - 3, kSide - 1, 1, 1, PixelLayout{16, 8, 0}).rgba,
                  (std::vector<std::uint8_t>{c.red, 20, 30, c.alpha}));
        EXPECT_EQ(words[kSide * 300], 0xff0a141eu);  // a pixel in between, packed too
    }
}

TEST(RunInParallelTest, EveryItemExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> calls(count);
        RunInParallel(count, [&calls](std::size_t item) { calls.at(item)++; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << "item " << i;
    }
}

// Work handed to the background is done exactly once, and what it made is there after Wait,
// or after the work is let go without one; a second Wait does nothing more.
TEST(BackgroundWorkTest, DoneOnceAndSeenAfterWaitOrRelease) {
    std::atomic<int> runs{0};
    std::vector<int> made;
    {
        BackgroundWork work([&] {
            ++runs;
            made.assign(100000, 7);
        });
        work.Wait();
        EXPECT_EQ(made.size(), 100000u);
        work.Wait();
    }
    EXPECT_EQ(runs.load(), 1);
    {
        BackgroundWork work([&] { ++runs; });
    }
    EXPECT_EQ(runs.load(), 2);
}

}  // namespace
}  // namespace tk
