#include "content/card_set.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/jpeg_codec.h"
#include "platform/parallel.h"
#include "platform/photo_orientation.h"
#include "platform/png_codec.h"
#include "platform/text_codec.h"
#include "platform/text_render.h"

namespace tk {

namespace {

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
    const double qx = std::abs(px - (left + width / 2)) - (width / 2 - radius);
    const double qy = std::abs(py - (top + height / 2)) - (height / 2 - radius);
    return radius - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
}

void Cover(std::uint8_t* px, Colour c, double cover) {
    if (cover <= 0) return;
    BlendPixel(px, c.r, c.g, c.b, static_cast<int>(std::lround(std::min(cover, 1.0) * 255)));
}

Image FramePhoto(const Image& photo, int side) {
    Image face = BlankImage(side, side, 0, 0, 0, 0);
    const double radius = side * 0.09, edge = std::max(2.0, side * 0.035);
    const int inset = (side - photo.width) / 2;
    const double photoRadius = side * 0.04;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* px = &face.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            const double cx = x + 0.5, cy = y + 0.5;
            const double depth = DepthInside(cx, cy, 0, 0, side, side, radius);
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

std::vector<CardSet> ListCardSets(const std::string& saveTo) {
    std::vector<CardSet> sets;
    const std::string root = saveTo + kCardSetsFolder;
    for (const FolderEntry& entry : ListFolder(root)) {
        if (!entry.isFolder || entry.name[0] == '.') continue;
        CardSet set{entry.name, root + entry.name + "/", {}};
        for (const FolderEntry& file : ListFolder(set.folder)) {
            if (file.isFolder || !IsPictureName(file.name)) continue;
            set.pictures.push_back(file.name);
            if (set.pictures.size() == kMaxSetPictures) break;
        }
        if (!set.pictures.empty()) sets.push_back(std::move(set));
    }
    return sets;
}

int PhotoSideInFace(int side) {
    return std::max(1, side - 2 * static_cast<int>(std::lround(side * 0.085)));
}

Image MakePhotoFace(const std::vector<std::uint8_t>& bytes, int side, std::string& why) {
    if (side <= 0) {
        why = "no face size";
        return {};
    }
    const int photoSide = PhotoSideInFace(side);
    Image picture;
    int orientation = 1;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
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
    const Image middle =
        CropImage(picture, (picture.width - square) / 2, (picture.height - square) / 2, square, square);
    picture = {};
    return FramePhoto(ResizeImage(middle, photoSide, photoSide), side);
}

std::vector<PhotoFace> PreparePhotoFaces(const CardSet& set, const std::vector<std::string>& files,
                                         int side) {
    std::vector<PhotoFace> faces(files.size());
    RunInParallel(files.size(), [&](std::size_t i) {
        PhotoFace& face = faces[i];
        face.file = files[i];
        std::string bytes;
        if (!ReadWholeFile(set.folder + files[i], kMaxPhotoBytes, bytes)) {
            face.why = "cannot be read, or larger than a photo";
            return;
        }
        face.face = MakePhotoFace(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), side, face.why);
    });
    return faces;
}

}  // namespace tk
