// The players' own card sets: a folder "Card sets/NAME/" beside the preferences, each JPEG or PNG
// picture in it one face, or a set shared as one file "Card sets/NAME.tkn" (a pack archive of
// faces the pack tool prepared). A photo becomes a face the way the game's own faces look: the right way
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
// A photo being made a face holds its file and its decoding, several megabytes for a phone's
// picture: this many at once keep a set's preparation light on a machine of many cores.
constexpr std::size_t kPhotoThreads = 4;

// A shared set's file ending.
constexpr const char* kCardSetFileEnding = ".tkn";
// The largest card a screen shows (a 3840 x 2160 screen's are 350 px): a shared set's faces are
// prepared for it, so that they are never scaled up.
constexpr int kLargestFaceSide = 360;

struct CardSet {
    std::string name;                   // the folder's name, or the shared file's without ".tkn"
    std::string folder;                 // a folder's path, ending in "/"; empty for a shared file
    std::string archive;                // a shared file's path; empty for a folder
    std::vector<std::string> pictures;  // its JPEG and PNG files (or entries) by name, in name order
};

// The JPEG and PNG pictures in a folder by name, at most kMaxSetPictures of them; none when the
// folder is missing or cannot be read.
std::vector<std::string> ListSetPictures(const std::string& folder);

// The sets in `saveTo`'s "Card sets/" folder with at least one picture, by name: folders, and
// shared files that open as pack archives. A shared file named as a folder is left out, the
// folder being the one a player edits. None when the folder is missing or cannot be read.
std::vector<CardSet> ListCardSets(const std::string& saveTo);

// Whether the set has a picture for each pair of the board.
inline bool CardSetFills(const CardSet& set, BoardShape shape) {
    return static_cast<int>(set.pictures.size()) >= shape.Pairs();
}

// The photo's side inside a face of `side` pixels (the frame takes the rest).
int PhotoSideInFace(int side);

// A photo's square of `photoSide` pixels from a picture's bytes: the right way up, the middle
// square, scaled down smoothly; empty, with `why` saying why, when the bytes are not a picture
// the game reads.
Image MakePhotoSquare(const std::vector<std::uint8_t>& bytes, int photoSide, std::string& why);

// A face of `side` x `side` pixels from a picture's bytes: its photo square in the frame; empty,
// with `why` saying why, when the bytes are not a picture the game reads.
Image MakePhotoFace(const std::vector<std::uint8_t>& bytes, int side, std::string& why);

// A set's picture made a face, or the reason it was passed over.
struct PhotoFace {
    std::string file;
    Image face;       // empty when passed over
    std::string why;  // why it was passed over
};

// Reads the named pictures of a set (files of its folder, or entries of its shared file) and
// makes each a face of `side` pixels, spread over the machine's cores; in the order of `files`.
std::vector<PhotoFace> PreparePhotoFaces(const CardSet& set, const std::vector<std::string>& files, int side);

// The faces a new deal of `shape` takes. With a card set chosen that can fill the board: a random
// choice of its pictures made faces at the board's card size, kept in ctx.photoFaces and shown in
// the photo slots; a picture passed over is logged and another taken in its place. Otherwise (no
// set chosen, the set gone or too small, too few of its pictures readable; each logged) the
// game's own faces.
CardFaces ChooseDeckFaces(GameContext& ctx, BoardShape shape);
// A kept game's photo faces made again: the named pictures of the set, in their order, at the
// board's card size, shown in the photo slots. False, with `why`, when the set or one of the
// pictures is gone or cannot be read; no photo faces are left then.
bool RemakePhotoFaces(GameContext& ctx, const std::string& setName, const std::vector<std::string>& pictures,
                      std::string& why);
// The photo faces made sprites again, after the screen was opened anew.
void ShowPhotoFaces(GameContext& ctx);

}  // namespace tk
