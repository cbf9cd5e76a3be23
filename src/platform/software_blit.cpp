/*
 * Prepares pictures as 32-bit pixels in the framebuffer's channel order and draws them, clipped,
 * straight into its memory. The costly work happens once: the prepare functions premultiply colour
 * by alpha, after which drawing needs one scaling and one addition per blended pixel. Pictures can
 * also be packed in place with straight alpha. Such pixels can be drawn directly as a replacing
 * view, but must go through PreparePackedBlit before they are blended, because the row blend takes
 * its source as premultiplied. The layout used for preparing or packing has to be the one of the
 * framebuffer drawn to.
 */
#include "platform/software_blit.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/parallel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tk {

namespace {

// x * by / 255, rounded, for the two bytes of each 16-bit half: two channels in one multiply.
inline std::uint32_t ScalePairs(std::uint32_t pairs, std::uint32_t by) {
    // Adding 128 and then folding in t >> 8 gives the rounded division by 255 without dividing:
    // 200 * 128 + 128 = 25728, plus 100 is 25828, and >> 8 gives 100. With `by` at most 255 a half
    // peaks at 255 * 255 + 128 = 65153, and at 65407 after the fold, so the lower channel never
    // carries into the upper one.
    const std::uint32_t t = pairs * by + 0x00800080u;
    return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// The four bytes go through as two interleaved pairs, bytes 0 and 2, then 1 and 3 shifted down and
// back up, so the alpha byte is scaled like any colour.
inline std::uint32_t Scale(std::uint32_t pixel, std::uint32_t by) {
    return ScalePairs(pixel & 0x00ff00ffu, by) | ScalePairs((pixel >> 8) & 0x00ff00ffu, by) << 8;
}

// Premultiplied source over the destination: d = s + d * (255 - alpha of s) / 255.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Four clear pixels leave the row as it is, and four opaque ones replace it: most of a
        // card, a panel or a text is one or the other, and the sum below gives the same.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Each pixel's alpha, spread over its four 16-bit lanes, then 255 minus it.
        __m128i keepLo = _mm_unpacklo_epi8(s, zero);
        __m128i keepHi = _mm_unpackhi_epi8(s, zero);
        keepLo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(keepLo, 0xFF), 0xFF));
        keepHi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(keepHi, 0xFF), 0xFF));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLo), half);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHi), half);
        // The same rounding as in ScalePairs, so a pixel comes out equal whether it falls in this
        // loop or in the tail. The lanes reach 65153, hence the logical shifts: an arithmetic one
        // would take large values as negative.
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
    }
#endif
    // Takes the last 0 to 3 pixels after the vector loop, or the whole row where SSE2 is not built
    // in.
    for (; i < count; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t alpha = s >> 24;
        if (alpha == 255) {
            dst[i] = s;
        } else if (s != 0) {
            // A plain 32-bit addition is enough because a premultiplied channel is at most alpha
            // and the scaled destination at most 255 - alpha, so no byte passes 255. For a channel
            // of 100 at alpha 128 over 200: 200 * 127 / 255 rounds to 100, and the sum is 200.
            dst[i] = s + Scale(dst[i], 255 - alpha);
        }
    }
}

}  // namespace

BlitSource PrepareBlit(const Image& image, PixelLayout layout, int opacity, bool replace) {
    BlitSource out;
    out.width = image.width;
    out.height = image.height;
    out.replace = replace;
    // The loop runs over this size, so image.rgba must hold at least width * height * 4 bytes.
    out.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    opacity = std::clamp(opacity, 0, 255);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        // Opacity is folded into alpha first and the colours are then multiplied by the result,
        // which keeps each colour at or below its alpha, as BlendRow needs. Alpha 128 at opacity
        // 128 gives 64, and red 200 then becomes 50. With replace, opacity has no effect.
        std::uint32_t r = p[0], g = p[1], b = p[2], a = replace ? 255 : (p[3] * opacity + 127) / 255;
        if (!replace) {
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        out.pixels[i] = a << 24 | r << layout.redShift | g << layout.greenShift | b << layout.blueShift;
    }
    return out;
}

// The part is not clipped here: the caller must keep it inside the packed picture. The result has
// no gaps between rows, whatever the stride of the source.
BlitSource PreparePackedBlit(const std::uint32_t* packed, int stride, int x, int y, int width, int height,
                             PixelLayout layout, int opacity, bool replace) {
    BlitSource out;
    out.width = width;
    out.height = height;
    out.replace = replace;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    opacity = std::clamp(opacity, 0, 255);
    const std::uint32_t colourMask =
        0xffu << layout.redShift | 0xffu << layout.greenShift | 0xffu << layout.blueShift;
    std::uint32_t* dst = out.pixels.data();
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* src = packed + static_cast<std::size_t>(y + row) * stride + x;
        for (int i = 0; i < width; ++i) {
            const std::uint32_t p = src[i];
            if (replace) {
                *dst++ = (p & colourMask) | 0xff000000u;
                continue;
            }
            const std::uint32_t a = ((p >> 24) * opacity + 127) / 255;
            const std::uint32_t r = (((p >> layout.redShift) & 0xff) * a + 127) / 255;
            const std::uint32_t g = (((p >> layout.greenShift) & 0xff) * a + 127) / 255;
            const std::uint32_t b = (((p >> layout.blueShift) & 0xff) * a + 127) / 255;
            *dst++ = a << 24 | r << layout.redShift | g << layout.greenShift | b << layout.blueShift;
        }
    }
    return out;
}

namespace {

// One pass over the pixels as 32-bit words, free of branches so that the compiler vectorises it.
// `Little` reads each RGBA pixel as one word (red in the low byte); otherwise byte by byte.
template <bool Little, bool KeyBlack>
std::uint32_t PackOne(const std::uint8_t* p, PixelLayout layout) {
    std::uint32_t r, g, b, a;
    if constexpr (Little) {
        // Copying through memcpy reads the word without asking for aligned bytes or breaking the
        // aliasing rules.
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        r = v & 0xff, g = (v >> 8) & 0xff, b = (v >> 16) & 0xff, a = v >> 24;
        if constexpr (KeyBlack) a = (v & 0xffffffu) != 0 ? 255 : 0;
    } else {
        r = p[0], g = p[1], b = p[2], a = p[3];
        if constexpr (KeyBlack) a = (r | g | b) != 0 ? 255 : 0;
    }
    return a << 24 | r << layout.redShift | g << layout.greenShift | b << layout.blueShift;
}

// Packs `count` pixels, comparing each with `first` (the picture's first pixel, packed).
template <bool Little, bool KeyBlack>
PackedTraits PackWords(std::uint8_t* bytes, std::size_t count, PixelLayout layout, std::uint32_t first) {
    // Both gather bits with OR over the whole run: one differing pixel leaves a bit in `differ`
    // for good, and one pixel that is neither opaque nor all zero sets `mixed`. Thus 0x00000000
    // counts as plain, while 0x80000000 does not.
    std::uint32_t differ = 0, mixed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = bytes + i * 4;
        const std::uint32_t packed = PackOne<Little, KeyBlack>(p, layout);
        std::memcpy(p, &packed, 4);
        differ |= packed ^ first;
        mixed |= static_cast<std::uint32_t>((packed >> 24) != 255) & static_cast<std::uint32_t>(packed != 0);
    }
    return {differ == 0, mixed == 0};
}

// Needs at least one pixel, since the first is read before anything else; PackInPlace turns empty
// pictures away.
template <bool KeyBlack>
PackedTraits PackAll(std::uint8_t* bytes, std::size_t count, PixelLayout layout) {
    constexpr bool kLittle = std::endian::native == std::endian::little;
    // Taken before any packing, because PackWords overwrites these very bytes. All parts compare
    // with this one value, so parts that are each uniform are also equal to one another.
    const std::uint32_t first = PackOne<kLittle, KeyBlack>(bytes, layout);
    // A screen-sized picture is packed in parts on every core; a small one at once.
    constexpr std::size_t kPart = std::size_t{1} << 18;
    // Rounded up, so the last part may be short: 600000 pixels make 3 parts, the last from 524288
    // with 75712 pixels.
    const std::size_t parts = (count + kPart - 1) / kPart;
    if (parts <= 1) return PackWords<kLittle, KeyBlack>(bytes, count, layout, first);
    std::vector<PackedTraits> traits(parts);
    // Each part writes only its own range of bytes and its own slot in `traits`, so no lock is
    // needed. The merge below relies on every part being finished when this returns.
    RunInParallel(parts, [&](std::size_t part) {
        const std::size_t from = part * kPart, to = std::min(count, from + kPart);
        traits[part] = PackWords<kLittle, KeyBlack>(bytes + from * 4, to - from, layout, first);
    });
    PackedTraits all;
    for (const PackedTraits& t : traits) {
        all.uniform = all.uniform && t.uniform;
        all.plain = all.plain && t.plain;
    }
    return all;
}

}  // namespace

// Afterwards image.rgba holds packed words and no longer RGBA, so a second call would shuffle the
// channels again. The count comes from the bytes, not from width and height; with no pixels both
// traits stay true.
PackedTraits PackInPlace(Image& image, PixelLayout layout, bool keyBlack) {
    const std::size_t count = image.rgba.size() / 4;
    if (count == 0) return {};
    return keyBlack ? PackAll<true>(image.rgba.data(), count, layout)
                    : PackAll<false>(image.rgba.data(), count, layout);
}

Image UnpackRegion(const std::uint32_t* packed, int stride, int x, int y, int width, int height,
                   PixelLayout layout) {
    Image out;
    if (width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* dst = out.rgba.data();
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* src = packed + static_cast<std::size_t>(y + row) * stride + x;
        for (int i = 0; i < width; ++i, dst += 4) {
            const std::uint32_t p = src[i];
            // The cast keeps the low byte alone, which drops the channels above it. After packing
            // with keyBlack, the alpha given back is the keyed 0 or 255.
            dst[0] = static_cast<std::uint8_t>(p >> layout.redShift);
            dst[1] = static_cast<std::uint8_t>(p >> layout.greenShift);
            dst[2] = static_cast<std::uint8_t>(p >> layout.blueShift);
            dst[3] = static_cast<std::uint8_t>(p >> 24);
        }
    }
    return out;
}

void Blit(Framebuffer& target, const BlitSource& source, int x, int y) {
    // Prepared pixels lie row against row, so the width serves as the stride.
    Blit(target, BlitView{source.pixels.data(), source.width, source.height, source.width, source.replace}, x,
         y);
}

void Blit(Framebuffer& target, const BlitView& source, int x, int y) {
    // Clips to the target: a picture 10 wide at x = -3 gives left 0 and right 7, so 7 pixels are
    // drawn, starting at source column left - x = 3.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + source.width, target.width);
    const int bottom = std::min(y + source.height, target.height);
    if (left >= right || top >= bottom) return;
    const int count = right - left;
    for (int row = top; row < bottom; ++row) {
        // The pitch counts bytes and is applied before the cast, while `left` and the source's
        // stride count pixels and are applied to 32-bit pointers.
        auto* dst =
            reinterpret_cast<std::uint32_t*>(target.pixels + static_cast<std::size_t>(row) * target.pitch) +
            left;
        const std::uint32_t* src =
            source.pixels + static_cast<std::size_t>(row - y) * source.stride + (left - x);
        if (source.replace)
            for (int i = 0; i < count; ++i) dst[i] = src[i] | 0xff000000u;
        else
            BlendRow(dst, src, count);
    }
}

PixelRect OpaqueInterior(const BlitView& view) {
    const int w = view.width, h = view.height;
    if (w <= 0 || h <= 0 || !view.pixels) return {};
    if (view.replace) return {0, 0, w, h};
    const auto opaque = [&view](int x, int y) {
        return view.pixels[static_cast<std::size_t>(y) * view.stride + x] >> 24 == 255;
    };
    const int cx = w / 2, cy = h / 2;
    if (!opaque(cx, cy)) return {};
    const auto rowOpaque = [&opaque](int y, int from, int to) {
        for (int x = from; x < to; ++x)
            if (!opaque(x, y)) return false;
        return true;
    };
    const auto columnOpaque = [&opaque](int x, int from, int to) {
        for (int y = from; y < to; ++y)
            if (!opaque(x, y)) return false;
        return true;
    };
    // Right and bottom are exclusive. The middle run must be complete before the rows are tried,
    // as rowOpaque tests exactly that span. A 10 by 20 card lacking 2 by 2 pixels at each corner
    // gives 10 by 16 here and 6 by 20 from the columns, so the rows win with 160 against 120.
    int left = cx, right = cx + 1, top = cy, bottom = cy + 1;
    while (left > 0 && opaque(left - 1, cy)) --left;
    while (right < w && opaque(right, cy)) ++right;
    while (top > 0 && rowOpaque(top - 1, left, right)) --top;
    while (bottom < h && rowOpaque(bottom, left, right)) ++bottom;
    const PixelRect byRows{left, top, right - left, bottom - top};
    // Back to the middle pixel, so the second search owes nothing to the first.
    top = cy, bottom = cy + 1, left = cx, right = cx + 1;
    while (top > 0 && opaque(cx, top - 1)) --top;
    while (bottom < h && opaque(cx, bottom)) ++bottom;
    while (left > 0 && columnOpaque(left - 1, top, bottom)) --left;
    while (right < w && columnOpaque(right, top, bottom)) ++right;
    const PixelRect byColumns{left, top, right - left, bottom - top};
    // Areas are compared in 64 bits so that large pictures cannot overflow; a tie goes to the
    // rows.
    return static_cast<long long>(byRows.width) * byRows.height >=
                   static_cast<long long>(byColumns.width) * byColumns.height
               ? byRows
               : byColumns;
}

void BlendFill(Framebuffer& target, int x, int y, int width, int height, std::uint32_t colour, int alpha) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, target.width), bottom = std::min(y + height, target.height);
    if (left >= right || top >= bottom) return;
    alpha = std::clamp(alpha, 0, 255);
    const std::uint32_t keep = 255 - static_cast<std::uint32_t>(alpha);
    // The colour's share is the same for every pixel, so it is scaled once. It adds at most alpha
    // per byte and the kept part at most 255 - alpha, so the sum below cannot carry: 200 over 100
    // at alpha 128 gives 100 + 50 = 150.
    const std::uint32_t add = Scale(colour, static_cast<std::uint32_t>(alpha));
    const int count = right - left;  // a local, so the stores cannot be taken to change it
    for (int row = top; row < bottom; ++row) {
        auto* p =
            reinterpret_cast<std::uint32_t*>(target.pixels + static_cast<std::size_t>(row) * target.pitch) +
            left;
        for (int i = 0; i < count; ++i) p[i] = add + Scale(p[i], keep);
    }
}

}  // namespace tk
