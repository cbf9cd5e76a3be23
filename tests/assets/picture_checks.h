// What the game needs of every picture in its data archive, as one table that the content tests
// walk, and the checks that hold for every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image.h"

namespace tk::test {

struct Point {
    int x = 0;
    int y = 0;
};

enum class Format { kPng, kJpeg };

// kWith: the sprite keeps the picture's alpha. kWithout: opaque sprites, numbered pictures and
// screen-sized pictures, where pure black (0, 0, 0) would turn see-through, so none may have it.
enum class Alpha { kWith, kWithout };

// kPanelRed: drawn opaque onto the red menu panel, so the picture's whole border is that red.
enum class Backdrop { kAny, kPanelRed };

struct ExpectedPicture {
    std::string entry;   // name in the archive
    std::string file;    // the rendered file in the build's asset folder
    std::size_t buffer;  // the game's extraction buffer for this entry
    Format format;
    Alpha alpha;
    int width;
    int height;
    std::vector<Point> clear;  // fully transparent there
    std::vector<Point> solid;  // fully opaque there
    Backdrop backdrop = Backdrop::kAny;
};

constexpr std::uint8_t kPanelRed[3] = {191, 4, 0};
constexpr std::size_t kPictureBuffer = 204'800;
constexpr std::size_t kScreenBuffer = 4'194'304;
constexpr std::size_t kMusicBuffer = 15'728'640;
// The sound effects, last in the archive, and the game's buffer for each.
constexpr const char* kEffectEntries[] = {"card turn.ogg", "pair found.ogg",  "pair back.ogg",
                                          "game won.ogg",  "menu choice.ogg", "turn passes.ogg"};
constexpr std::size_t kEffectBuffer = 1'048'576;

// Test output names a row by its entry.
inline void PrintTo(const ExpectedPicture& expected, std::ostream* out) {
    *out << expected.entry;
}

// Every picture entry, in the order the game loads them.
const std::vector<ExpectedPicture>& PictureTable();

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
Image DecodePicture(const ExpectedPicture& expected, const std::vector<std::uint8_t>& bytes);

// RGBA of one pixel.
const std::uint8_t* PixelAt(const Image& image, int x, int y);
bool IsPanelRed(const std::uint8_t* pixel);

// Every rule of the table for one picture's bytes; failures are reported to the running test.
void CheckPicture(const ExpectedPicture& expected, const std::vector<std::uint8_t>& bytes);

}  // namespace tk::test
