// The players' own card sets: a folder "Card sets/NAME/" beside the preferences, each JPEG or PNG
// picture in it one face. A photo becomes a face the way the game's own faces look: the right way
// up as its Exif orientation says, the square about its middle, scaled down with a filter that
// leaves no stripes or moiré, and set in a frame like the game's cards. A picture that cannot be
// read (broken, cut short, foreign, or claiming a size past the limits) is passed over with its
// reason; it never stops the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/card_board.h"
#include "core/game_context.h"
#include "platform/image.h"

namespace tk {

// The sets' folder in the folder of the preferences.
constexpr const char* kCardSetsFolder = "Card sets/";
// A picture file larger than this is no photo a player took: a 48-megapixel phone picture is
// well under it.
constexpr std::size_t kMaxPhotoBytes = 48u << 20;
// The most pictures of one set the game looks at; more than a board needs many times over.
constexpr std::size_t kMaxSetPictures = 512;

struct CardSet {
    std::string name;                   // the folder's name
    std::string folder;                 // its path, ending in "/"
    std::vector<std::string> pictures;  // its JPEG and PNG files by name, in name order
};

// The sets in `saveTo`'s "Card sets/" folder with at least one picture, by name. None when the
// folder is missing or cannot be read.
std::vector<CardSet> ListCardSets(const std::string& saveTo);

// Whether the set has a picture for each pair of the board.
inline bool CardSetFills(const CardSet& set, BoardShape shape) {
    return static_cast<int>(set.pictures.size()) >= shape.Pairs();
}

// The photo's side inside a face of `side` pixels (the frame takes the rest).
int PhotoSideInFace(int side);

// A face of `side` x `side` pixels from a picture's bytes; empty, with `why` saying why, when the
// bytes are not a picture the game reads.
Image MakePhotoFace(const std::vector<std::uint8_t>& bytes, int side, std::string& why);

// A set's picture made a face, or the reason it was passed over.
struct PhotoFace {
    std::string file;
    Image face;       // empty when passed over
    std::string why;  // why it was passed over
};

// Reads the named pictures of a set and makes each a face of `side` pixels, spread over the
// machine's cores; in the order of `files`.
std::vector<PhotoFace> PreparePhotoFaces(const CardSet& set, const std::vector<std::string>& files, int side);

// The faces a new deal of `shape` takes. With a card set chosen that can fill the board: a random
// choice of its pictures made faces at the board's card size, kept in ctx.photoFaces and shown in
// the photo slots; a picture passed over is logged and another taken in its place. Otherwise (no
// set chosen, the set gone or too small, too few of its pictures readable; each logged) the
// game's own faces.
CardFaces ChooseDeckFaces(GameContext& ctx, BoardShape shape);
// The photo faces made sprites again, after the screen was opened anew.
void ShowPhotoFaces(GameContext& ctx);

}  // namespace tk
