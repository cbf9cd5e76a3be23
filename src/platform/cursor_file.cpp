#include "platform/cursor_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/png_codec.h"

namespace tk {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions are longer
constexpr std::uint16_t kCursorType = 2;
constexpr int kPreferredSide = 64;  // the largest picture a pointer reasonably has
constexpr std::uint32_t kMaxPaletteEntries = 256;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Signature, then the IHDR chunk's length and type, then its width and height.
constexpr std::size_t kPngHeaderBytes = 24;

std::uint32_t GetBig32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

struct Entry {
    int width = 0;  // as the directory gives it, 0 read as 256
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

bool IsPng(const std::uint8_t* data, std::size_t size) {
    return size >= sizeof kPngSignature && std::equal(kPngSignature, kPngSignature + 8, data);
}

// A whole PNG file as the image. Its size is checked before anything is decoded, so a huge
// picture is never allocated.
bool DecodePngImage(const std::uint8_t* data, std::size_t size, Image& out) {
    if (size < kPngHeaderBytes || GetBig32(data + 12) != 0x49484452u) return false;  // "IHDR"
    const std::uint32_t width = GetBig32(data + 16);
    const std::uint32_t height = GetBig32(data + 20);
    if (width == 0 || height == 0 || width > kMaxCursorSide || height > kMaxCursorSide) return false;
    Image image = DecodePng(std::vector<std::uint8_t>(data, data + size));
    if (image.width != static_cast<int>(width) || image.height != static_cast<int>(height) ||
        image.rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    out = std::move(image);
    return true;
}

// A BMP DIB as the image: the info header, the palette, the colour rows and the AND mask, rows
// bottom to top and padded to 32 bits. Its width and half its height (the other half is the
// mask) must be the directory's.
bool DecodeDib(const std::uint8_t* data, std::size_t size, const Entry& entry, Image& out) {
    if (size < kInfoHeaderSize) return false;
    const std::uint32_t headerSize = LoadLe32(data);
    if (headerSize < kInfoHeaderSize || headerSize > size) return false;
    const auto width = static_cast<std::int32_t>(LoadLe32(data + 4));
    const auto fullHeight = static_cast<std::int32_t>(LoadLe32(data + 8));
    const std::uint16_t bitCount = LoadLe16(data + 14);
    const std::uint32_t compression = LoadLe32(data + 16);
    const std::uint32_t coloursUsed = LoadLe32(data + 32);
    if (width != entry.width || fullHeight != 2 * entry.height) return false;
    if (compression != 0) return false;  // only plain rows
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;

    std::uint32_t paletteEntries = 0;
    if (bitCount <= 8) {
        const std::uint32_t most = 1u << bitCount;
        if (coloursUsed > most) return false;
        paletteEntries = coloursUsed == 0 ? most : coloursUsed;
    } else {
        // Deeper pictures may still carry an (unused) palette after the header.
        if (coloursUsed > kMaxPaletteEntries) return false;
        paletteEntries = coloursUsed;
    }

    const std::size_t w = static_cast<std::size_t>(entry.width);
    const std::size_t h = static_cast<std::size_t>(entry.height);
    const std::size_t colourStride = (w * bitCount + 31) / 32 * 4;
    const std::size_t maskStride = (w + 31) / 32 * 4;
    const std::size_t paletteAt = headerSize;
    const std::size_t colourAt = paletteAt + std::size_t{paletteEntries} * 4;
    const std::size_t maskAt = colourAt + colourStride * h;
    if (maskAt + maskStride * h > size) return false;

    Image image;
    image.width = entry.width;
    image.height = entry.height;
    image.rgba.assign(w * h * 4, 0);
    bool anyAlpha = false;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = data + colourAt + (h - 1 - y) * colourStride;
        const std::uint8_t* maskRow = data + maskAt + (h - 1 - y) * maskStride;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t* px = &image.rgba[(y * w + x) * 4];
            const bool masked = (maskRow[x / 8] & (0x80 >> (x % 8))) != 0;
            if (bitCount == 32) {
                const std::uint8_t* p = row + x * 4;
                px[0] = p[2];
                px[1] = p[1];
                px[2] = p[0];
                px[3] = p[3];
                anyAlpha = anyAlpha || p[3] != 0;
                continue;
            }
            if (bitCount == 24) {
                const std::uint8_t* p = row + x * 3;
                px[0] = p[2];
                px[1] = p[1];
                px[2] = p[0];
            } else {
                const std::size_t bit = x * bitCount;
                const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
                if (index < paletteEntries) {  // a colour past the palette stays black
                    const std::uint8_t* p = data + paletteAt + std::size_t{index} * 4;
                    px[0] = p[2];
                    px[1] = p[1];
                    px[2] = p[0];
                }
            }
            px[3] = masked ? 0 : 255;
        }
    }
    if (bitCount == 32 && !anyAlpha) {
        // An old-style 32-bit picture with no alpha at all: the mask says what shows.
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* maskRow = data + maskAt + (h - 1 - y) * maskStride;
            for (std::size_t x = 0; x < w; ++x) {
                const bool masked = (maskRow[x / 8] & (0x80 >> (x % 8))) != 0;
                image.rgba[(y * w + x) * 4 + 3] = masked ? 0 : 255;
            }
        }
    }
    out = std::move(image);
    return true;
}

bool DecodeEntry(const std::vector<std::uint8_t>& bytes, const Entry& entry, Image& out) {
    const std::uint8_t* data = bytes.data() + entry.offset;
    if (IsPng(data, entry.size)) return DecodePngImage(data, entry.size, out);
    return DecodeDib(data, entry.size, entry, out);
}

// Small enough pictures first, largest of them first; then the larger ones, smallest first.
bool Better(const Entry& a, const Entry& b) {
    const bool aFits = a.width <= kPreferredSide && a.height <= kPreferredSide;
    const bool bFits = b.width <= kPreferredSide && b.height <= kPreferredSide;
    if (aFits != bFits) return aFits;
    const int aArea = a.width * a.height, bArea = b.width * b.height;
    return aFits ? aArea > bArea : aArea < bArea;
}

}  // namespace

bool DecodeCursorFile(const std::vector<std::uint8_t>& bytes, Image& picture, int& hotX, int& hotY) {
    if (bytes.size() < kDirectorySize) return false;
    const std::uint8_t* head = bytes.data();
    if (LoadLe16(head) != 0 || LoadLe16(head + 2) != kCursorType) return false;
    const std::size_t count = LoadLe16(head + 4);
    const std::size_t directoryEnd = kDirectorySize + count * kEntrySize;
    if (count == 0 || directoryEnd > bytes.size()) return false;

    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = head + kDirectorySize + i * kEntrySize;
        Entry entry;
        entry.width = e[0] == 0 ? kMaxCursorSide : e[0];
        entry.height = e[1] == 0 ? kMaxCursorSide : e[1];
        entry.hotX = LoadLe16(e + 4);
        entry.hotY = LoadLe16(e + 6);
        entry.size = LoadLe32(e + 8);
        entry.offset = LoadLe32(e + 12);
        // Every image must lie in the file after the directory, even the ones not chosen.
        if (entry.size == 0 || entry.offset < directoryEnd || entry.offset > bytes.size() ||
            entry.size > bytes.size() - entry.offset)
            return false;
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), Better);

    // Many entries may share one image's bytes: each image that failed is remembered and never
    // decoded again. A BMP image is read against its entry's sizes, so they are part of its key.
    std::vector<Entry> failed;
    const auto sameImage = [&bytes](const Entry& a, const Entry& b) {
        if (a.offset != b.offset || a.size != b.size) return false;
        return IsPng(bytes.data() + a.offset, a.size) || (a.width == b.width && a.height == b.height);
    };
    for (const Entry& entry : entries) {
        if (std::any_of(failed.begin(), failed.end(), [&](const Entry& f) { return sameImage(f, entry); }))
            continue;
        Image image;
        if (!DecodeEntry(bytes, entry, image)) {
            failed.push_back(entry);
            if (failed.size() >= kMaxCursorImagesTried) return false;
            continue;
        }
        hotX = std::min(entry.hotX, image.width - 1);
        hotY = std::min(entry.hotY, image.height - 1);
        picture = std::move(image);
        return true;
    }
    return false;
}

bool LoadCursorFile(const std::string& path, Image& picture, int& hotX, int& hotY) {
    std::FILE* file = OpenRegularFile(path);
    if (!file) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    bool tooLarge = false;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        if (bytes.size() + got > kMaxCursorFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || readError) return false;
    return DecodeCursorFile(bytes, picture, hotX, hotY);
}

}  // namespace tk
