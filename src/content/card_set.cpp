/*
 * Turns the player's own pictures into card faces. Sets are listed afresh from folders and shared
 * files under the save folder; the chosen pictures are read, decoded, cropped square, scaled and
 * framed on several threads, then put into a run of sprite slots. The faces, their file names and
 * the set's name are kept in the game context and change together: both ways of filling them clear
 * all three first and store the set's name only on success. One way picks pictures at random for a
 * new deal, the other rebuilds a given list in its order.
 */
#include "content/card_set.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/asset_loading.h"
#include "content/pack_archive.h"
#include "core/sprite_slot.h"
#include "platform/diagnostic_log.h"
#include "platform/files.h"
#include "platform/jpeg_codec.h"
#include "platform/parallel.h"
#include "platform/photo_orientation.h"
#include "platform/png_codec.h"
#include "platform/text_codec.h"
#include "platform/text_render.h"

namespace tk {

namespace {

// The name must be longer than the ending, so a file called just ".jpg" does not count, and the
// subtraction cannot wrap below zero.
bool EndsWithIgnoringCase(const std::string& name, std::string_view ending) {
    return name.size() > ending.size() &&
           EqualIgnoringAsciiCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

bool IsPictureName(const std::string& name) {
    return name[0] != '.' && (EndsWithIgnoringCase(name, ".jpg") || EndsWithIgnoringCase(name, ".jpeg") ||
                              EndsWithIgnoringCase(name, ".png"));
}

// The frame of the game's own faces: a gold edge round a cream card with rounded corners, the
// picture set in it with corners of its own.
constexpr Colour kFrameGold{201, 156, 72, 255};
constexpr Colour kFrameCream{250, 243, 228, 255};

// How far a pixel's middle lies inside a rounded rectangle (negative outside it).
double DepthInside(double px, double py, double left, double top, double width, double height,
                   double radius) {
    // qx and qy measure how far the point lies beyond the rectangle shrunk by the radius, so round
    // a corner the distance is taken from the corner circle's centre. In a 100 by 100 square with
    // radius 9, the point (0.5, 50) has qx 8.5 and qy -41, giving a depth of 0.5; the point (0.5,
    // 0.5) has 8.5 twice, giving about -3, outside the rounding.
    const double qx = std::abs(px - (left + width / 2)) - (width / 2 - radius);
    const double qy = std::abs(py - (top + height / 2)) - (height / 2 - radius);
    return radius - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
}

// Lays a colour over a pixel by a share from 0 to 1; larger shares count as 1, and zero or less
// leaves the pixel alone. A share of 0.5 becomes an alpha of 128.
void Cover(std::uint8_t* px, Colour c, double cover) {
    if (cover <= 0) return;
    BlendPixel(px, c.r, c.g, c.b, static_cast<int>(std::lround(std::min(cover, 1.0) * 255)));
}

// Paints gold, cream and photo over one another, so each shows only where the next does not reach.
// For a side of 200 the photo is 166 wide with an inset of 17, and the gold edge takes 7 of those,
// leaving 10 of cream.
Image FramePhoto(const Image& photo, int side) {
    Image face = BlankImage(side, side, 0, 0, 0, 0);
    const double radius = side * 0.09, edge = std::max(2.0, side * 0.035);
    // Taken from the width alone and used for the top as well, so the photo has to be square, as
    // MakePhotoSquare makes it.
    const int inset = (side - photo.width) / 2;
    const double photoRadius = side * 0.04;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* px = &face.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            const double cx = x + 0.5, cy = y + 0.5;
            const double depth = DepthInside(cx, cy, 0, 0, side, side, radius);
            // The depth is measured at the pixel's middle, so adding a half turns it into
            // coverage: an outline through the middle covers half the pixel, and half a pixel
            // further in covers it all. This is what smooths the rounded edges.
            Cover(px, kFrameGold, depth + 0.5);
            Cover(px, kFrameCream, depth - edge + 0.5);
            const int sx = x - inset, sy = y - inset;
            if (sx < 0 || sy < 0 || sx >= photo.width || sy >= photo.height) continue;
            const double inPhoto = DepthInside(cx, cy, inset, inset, photo.width, photo.height, photoRadius);
            const std::uint8_t* src = &photo.rgba[(static_cast<std::size_t>(sy) * photo.width + sx) * 4];
            Cover(px, {src[0], src[1], src[2], 255}, inPhoto + 0.5);
        }
    }
    return face;
}

}  // namespace

std::vector<std::string> ListSetPictures(const std::string& folder) {
    std::vector<std::string> pictures;
    for (const FolderEntry& file : ListFolder(folder)) {
        if (file.isFolder || !IsPictureName(file.name)) continue;
        pictures.push_back(file.name);
        if (pictures.size() == kMaxSetPictures) break;
    }
    return pictures;
}

// Folders are taken before shared files, so a folder wins over a shared file of the same name.
// Sets without a usable picture are left out, and the result is sorted by name.
std::vector<CardSet> ListCardSets(const std::string& saveTo) {
    std::vector<CardSet> sets;
    const std::string root = saveTo + kCardSetsFolder;
    const std::vector<FolderEntry> entries = ListFolder(root);
    for (const FolderEntry& entry : entries) {
        if (!entry.isFolder || entry.name[0] == '.') continue;
        // A set has either a folder or an archive, with the other left empty; PreparePhotoFaces
        // tells the two kinds apart by that.
        CardSet set{entry.name, root + entry.name + "/", {}, ListSetPictures(root + entry.name + "/")};
        if (!set.pictures.empty()) sets.push_back(std::move(set));
    }
    // Looks at the sets as they stand at each call, so it also catches two shared files whose
    // names differ only in the case of the ending.
    const auto named = [&](const std::string& name) {
        return std::any_of(sets.begin(), sets.end(), [&](const CardSet& s) { return s.name == name; });
    };
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder || entry.name[0] == '.' || !EndsWithIgnoringCase(entry.name, kCardSetFileEnding))
            continue;
        CardSet set{entry.name.substr(0, entry.name.size() - std::string_view(kCardSetFileEnding).size()),
                    {},
                    root + entry.name,
                    {}};
        if (named(set.name)) continue;
        PackArchive archive;
        if (!OpenPackArchive(set.archive, archive)) continue;
        for (const PackEntry& picture : archive.entries) {
            if (picture.name.empty() || !IsPictureName(picture.name)) continue;
            set.pictures.push_back(picture.name);
            if (set.pictures.size() == kMaxSetPictures) break;
        }
        // std::unique drops only neighbouring repeats, hence the sort first. A name left in twice
        // could be dealt as two different pairs with the same picture.
        std::sort(set.pictures.begin(), set.pictures.end());
        set.pictures.erase(std::unique(set.pictures.begin(), set.pictures.end()), set.pictures.end());
        if (!set.pictures.empty()) sets.push_back(std::move(set));
    }
    std::sort(sets.begin(), sets.end(), [](const CardSet& a, const CardSet& b) { return a.name < b.name; });
    return sets;
}

// Takes the same whole margin off both sides, so the difference is even and FramePhoto can centre
// the photo exactly: a side of 200 loses 17 twice and leaves 166.
int PhotoSideInFace(int side) {
    return std::max(1, side - 2 * static_cast<int>(std::lround(side * 0.085)));
}

// The kind of picture is told by its first bytes, not its file name. On failure the result is an
// empty image and `why` says what was wrong.
Image MakePhotoSquare(const std::vector<std::uint8_t>& bytes, int photoSide, std::string& why) {
    if (photoSide <= 0) {
        why = "no face size";
        return {};
    }
    Image picture;
    int orientation = 1;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        // Only the JPEG branch reads an orientation; a PNG keeps 1, which means upright.
        orientation = ExifOrientation(bytes);
        picture = DecodeJpegScaled(bytes, photoSide);
    } else if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
               bytes[3] == 'G') {
        picture = DecodePng(bytes);
    } else {
        why = "not a JPEG or PNG picture";
        return {};
    }
    if (picture.Empty()) {
        why = "a damaged picture, or one larger than the game reads";
        return {};
    }
    picture = OrientImage(picture, orientation);
    const int square = std::min(picture.width, picture.height);
    // Cuts the largest square from the middle: a 640 by 480 picture gives 480 by 480 starting at
    // 80, 0.
    const Image middle =
        CropImage(picture, (picture.width - square) / 2, (picture.height - square) / 2, square, square);
    // Lets the full picture go before the resize asks for memory, as several threads may be doing
    // this at once.
    picture = {};
    return ResizeImage(middle, photoSide, photoSide);
}

Image MakePhotoFace(const std::vector<std::uint8_t>& bytes, int side, std::string& why) {
    // Has to be tested here, because PhotoSideInFace answers at least 1 and would hide a side of
    // zero from MakePhotoSquare.
    if (side <= 0) {
        why = "no face size";
        return {};
    }
    const Image photo = MakePhotoSquare(bytes, PhotoSideInFace(side), why);
    return photo.Empty() ? Image{} : FramePhoto(photo, side);
}

// Gives one result per file, in the order asked for. A picture that fails keeps its place with an
// empty face and the reason in `why`.
std::vector<PhotoFace> PreparePhotoFaces(const CardSet& set, const std::vector<std::string>& files,
                                         int side) {
    std::vector<PhotoFace> faces(files.size());
    // A shared file's entries are read one after another (an archive reads on one thread), its
    // faces then made side by side like a folder's.
    std::vector<std::vector<std::uint8_t>> entries(files.size());
    PackArchive archive;
    const bool shared = !set.archive.empty();
    const bool opened = shared && OpenPackArchive(set.archive, archive);
    for (std::size_t i = 0; shared && i < files.size(); ++i) {
        faces[i].file = files[i];
        if (!opened || !ExtractPackEntry(archive, files[i], kMaxPhotoBytes, entries[i]))
            faces[i].why = "cannot be read from the set's file, or larger than a photo";
    }
    // Each call touches only the elements at its own index, and neither vector changes size
    // meanwhile, so no lock is needed.
    RunInParallel(
        files.size(),
        [&](std::size_t i) {
            PhotoFace& face = faces[i];
            face.file = files[i];
            if (shared) {
                // An empty `why` is the sign that the entry was read; otherwise the reason from
                // the reading loop is kept.
                if (face.why.empty()) face.face = MakePhotoFace(entries[i], side, face.why);
                entries[i] = {};
                return;
            }
            std::string file;
            if (!ReadWholeFile(set.folder + files[i], kMaxPhotoBytes, file)) {
                face.why = "cannot be read, or larger than a photo";
                return;
            }
            std::vector<std::uint8_t> bytes(file.begin(), file.end());
            // Swapping with a fresh string gives the memory back, which clear() need not do, so
            // the file is not held twice while decoding.
            std::string().swap(file);
            face.face = MakePhotoFace(bytes, side, face.why);
        },
        kPhotoThreads);
    return faces;
}

namespace {

// Both ends of the range are slots, hence the one added. This is also the most pairs photo faces
// can serve.
constexpr int kPhotoSlots = kSlotLastPhotoFace - kSlotFirstPhotoFace + 1;

// The set of that name among those in the save folder now, looked for anew each time: the player
// may have added or removed pictures, or the set itself.
std::optional<CardSet> FindCardSet(const std::string& saveTo, const std::string& name) {
    // The list lives only as long as this loop, so the match can be moved out instead of copied.
    for (CardSet& set : ListCardSets(saveTo))
        if (set.name == name) return std::move(set);
    return std::nullopt;
}

}  // namespace

// Empties the whole range before filling it, so no face of an earlier, larger deck stays behind.
// Face i goes to the i-th slot; the callers keep the count within kPhotoSlots.
void ShowPhotoFaces(GameContext& ctx) {
    for (int slot = kSlotFirstPhotoFace; slot <= kSlotLastPhotoFace; ++slot) ctx.rt.FreeSprite(slot);
    for (std::size_t i = 0; i < ctx.photoFaces.size(); ++i)
        ctx.rt.CreateSprite(kSlotFirstPhotoFace + static_cast<int>(i), ctx.photoFaces[i], true);
}

namespace {

// No photo faces, and none shown.
void ClearPhotoFaces(GameContext& ctx) {
    ctx.photoFaces.clear();
    ctx.photoFaceSet.clear();
    ctx.photoFaceFiles.clear();
    ShowPhotoFaces(ctx);
}

}  // namespace

// Any obstacle is logged and answered with the game's own faces. Success gives the first photo
// slot and the number of pairs.
CardFaces ChooseDeckFaces(GameContext& ctx, BoardShape shape) {
    ClearPhotoFaces(ctx);
    const std::string& name = ctx.current.cardSet;
    if (name.empty()) return kCardFaces;
    const std::string label = "Card set (" + PrintableText(name, 200) + "):";
    const std::optional<CardSet> set = FindCardSet(ctx.paths.saveTo, name);
    if (!set) {
        LogValue(ctx.log, label, "not found, the game's own cards dealt");
        return kCardFaces;
    }
    const int pairs = shape.Pairs();
    if (!CardSetFills(*set, shape) || pairs > kPhotoSlots) {
        LogValue(ctx.log, label, "too few pictures for this board, the game's own cards dealt");
        return kCardFaces;
    }
    std::vector<std::string> pictures = set->pictures;
    ctx.random.Shuffle(pictures);
    const int side = std::max(ctx.board.cardSize, 1);
    std::size_t next = 0;
    // Each round prepares just as many pictures as are still missing. For 12 pairs from 20
    // pictures the first round takes 12; if 2 of them fail, the next takes 2 more, until the deck
    // is full or the pictures run out.
    while (static_cast<int>(ctx.photoFaces.size()) < pairs && next < pictures.size()) {
        // The pictures still wanted, from the shuffled ones not tried yet.
        const std::size_t wanted = static_cast<std::size_t>(pairs) - ctx.photoFaces.size();
        const std::vector<std::string> batch(
            pictures.begin() + static_cast<std::ptrdiff_t>(next),
            pictures.begin() + static_cast<std::ptrdiff_t>(std::min(next + wanted, pictures.size())));
        // Moves on by the pictures tried, not by those that worked, so a bad one is not tried
        // again and the loop ends.
        next += batch.size();
        for (PhotoFace& face : PreparePhotoFaces(*set, batch, side)) {
            if (face.face.Empty()) {
                LogValue(ctx.log, label, PrintableText(face.file, 200) + " passed over: " + face.why);
                continue;
            }
            ctx.photoFaces.push_back(std::move(face.face));
            ctx.photoFaceFiles.push_back(face.file);
        }
    }
    if (static_cast<int>(ctx.photoFaces.size()) < pairs) {
        LogValue(ctx.log, label, "too few readable pictures for this board, the game's own cards dealt");
        // The sprite slots need no clearing here: they were emptied at the start, and nothing has
        // been shown since.
        ctx.photoFaces.clear();
        ctx.photoFaceFiles.clear();
        return kCardFaces;
    }
    ctx.photoFaceSet = set->name;
    ShowPhotoFaces(ctx);
    return {kSlotFirstPhotoFace, pairs};
}

// Unlike a new deal, this accepts no substitutes: one missing or unreadable picture fails the
// whole call. The old faces are already cleared by then, so a failure leaves none, with the reason
// in `why`.
bool RemakePhotoFaces(GameContext& ctx, const std::string& setName, const std::vector<std::string>& pictures,
                      std::string& why) {
    ClearPhotoFaces(ctx);
    const std::optional<CardSet> set = FindCardSet(ctx.paths.saveTo, setName);
    if (!set) {
        why = "its card set is gone";
        return false;
    }
    if (static_cast<int>(pictures.size()) > kPhotoSlots) {
        why = "more pictures than the board has pairs";
        return false;
    }
    for (const std::string& picture : pictures) {
        // Each name must be in the set's current listing, so nothing outside it is read.
        if (std::find(set->pictures.begin(), set->pictures.end(), picture) == set->pictures.end()) {
            why = "a picture of its card set is gone";
            return false;
        }
    }
    // Gathered apart from the context, so a failure halfway leaves no partial deck there.
    std::vector<Image> faces;
    for (PhotoFace& face : PreparePhotoFaces(*set, pictures, std::max(ctx.board.cardSize, 1))) {
        if (face.face.Empty()) {
            why = "a picture of its card set cannot be read: " + face.why;
            return false;
        }
        faces.push_back(std::move(face.face));
    }
    ctx.photoFaces = std::move(faces);
    ctx.photoFaceSet = setName;
    ctx.photoFaceFiles = pictures;
    ShowPhotoFaces(ctx);
    return true;
}

}  // namespace tk
