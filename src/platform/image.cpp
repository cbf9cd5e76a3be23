#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tk {

Image BlankImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

namespace {

struct Tap {
    int index;
    float weight;
};

// For the output positions first .. first + count - 1 along one axis of targetSize positions, the
// source positions and weights that make each.
std::vector<std::vector<Tap>> Taps(int sourceSize, int targetSize, int first, int count) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(count));
    const float scale = static_cast<float>(sourceSize) / targetSize;
    const float radius = std::max(1.0f, scale);
    for (int n = 0; n < count; ++n) {
        const int out = first + n;
        const float centre = (out + 0.5f) * scale - 0.5f;
        const int from = static_cast<int>(std::floor(centre - radius)) + 1;
        const int to = static_cast<int>(std::ceil(centre + radius)) - 1;
        float total = 0;
        for (int i = from; i <= to; ++i) {
            const float weight = 1.0f - std::fabs(i - centre) / radius;
            if (weight <= 0) continue;
            taps[n].push_back({std::clamp(i, 0, sourceSize - 1), weight});
            total += weight;
        }
        if (taps[n].empty()) {
            taps[n].push_back({std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1), 1.0f});
            total = 1.0f;
        }
        for (Tap& tap : taps[n]) tap.weight /= total;
    }
    return taps;
}

struct Span {
    int first;
    int last;
    int Size() const { return last - first + 1; }
};

Span Reach(const std::vector<Tap>& taps) {
    Span span{taps.front().index, taps.front().index};
    for (const Tap& tap : taps) {
        span.first = std::min(span.first, tap.index);
        span.last = std::max(span.last, tap.index);
    }
    return span;
}

Span Reach(const std::vector<std::vector<Tap>>& taps) {
    Span span = Reach(taps.front());
    for (const auto& one : taps) {
        const Span s = Reach(one);
        span.first = std::min(span.first, s.first);
        span.last = std::max(span.last, s.last);
    }
    return span;
}

// The most source rows that one output row reads, or the whole reach when the rows read do not
// move forward steadily (they always do; the fallback only keeps the ring below safe).
int RingRows(const std::vector<std::vector<Tap>>& rows) {
    int most = 1;
    Span previous = Reach(rows.front());
    for (const auto& taps : rows) {
        const Span s = Reach(taps);
        if (s.first < previous.first || s.last < previous.last) return Reach(rows).Size();
        most = std::max(most, s.Size());
        previous = s;
    }
    return most;
}

// One premultiplied pixel of floats back to straight 8-bit RGBA.
void Store(const float* acc, bool opaque, std::uint8_t* dst) {
    const float a = std::clamp(acc[3], 0.0f, 255.0f);
    const float unpremultiply = opaque ? 1.0f : (a > 0 ? 255.0f / a : 0.0f);
    for (int c = 0; c < 3; ++c)
        dst[c] = static_cast<std::uint8_t>(std::clamp(acc[c] * unpremultiply + 0.5f, 0.0f, 255.0f));
    dst[3] = static_cast<std::uint8_t>(a + 0.5f);
}

// Across, then down: each source row the region reads becomes a row of the output columns,
// premultiplied, as floats so that the second pass loses nothing; each output row is then a
// weighted sum of whole rows, which the compiler vectorises. The rows live in a ring just deep
// enough for one output row, made as the output moves down. Writes into `out`, `stride` bytes a row.
void AcrossThenDown(const Image& source, const std::vector<std::vector<Tap>>& columns,
                    const std::vector<std::vector<Tap>>& rows, bool opaque, std::uint8_t* out,
                    std::size_t stride) {
    const std::size_t sw = source.width, w4 = columns.size() * 4;
    const std::size_t ring = static_cast<std::size_t>(RingRows(rows));
    std::vector<float> wide(w4 * ring);
    std::vector<int> held(ring, -1);  // the source row in each ring slot
    const auto wideRow = [&](int y) -> const float* {
        float* dst = &wide[static_cast<std::size_t>(y) % ring * w4];
        if (held[static_cast<std::size_t>(y) % ring] == y) return dst;
        held[static_cast<std::size_t>(y) % ring] = y;
        const std::uint8_t* row = &source.rgba[static_cast<std::size_t>(y) * sw * 4];
        for (std::size_t x = 0; x < columns.size(); ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& tap : columns[x]) {
                const std::uint8_t* p = row + static_cast<std::size_t>(tap.index) * 4;
                const float weight = opaque ? tap.weight : tap.weight * p[3] / 255.0f;
                acc[0] += weight * p[0];
                acc[1] += weight * p[1];
                acc[2] += weight * p[2];
                acc[3] += tap.weight * p[3];
            }
            std::copy_n(acc, 4, dst + x * 4);
        }
        return dst;
    };
    std::vector<float> line(w4);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (const Tap& tap : rows[y]) {
            const float* from = wideRow(tap.index);
            const float weight = tap.weight;
            for (std::size_t i = 0; i < w4; ++i) line[i] += weight * from[i];
        }
        for (std::size_t i = 0; i < w4; i += 4) Store(&line[i], opaque, out + y * stride + i);
    }
}

// Down, then across, for a thin strip stretched the other way (1 x 1,000,000 over a screen):
// across first would make every one of its rows screen-wide before a single one is summed.
void DownThenAcross(const Image& source, const std::vector<std::vector<Tap>>& columns,
                    const std::vector<std::vector<Tap>>& rows, bool opaque, std::uint8_t* out,
                    std::size_t stride) {
    const std::size_t sw = source.width;
    const Span reach = Reach(columns);
    const std::size_t c4 = static_cast<std::size_t>(reach.Size()) * 4;
    std::vector<float> tall(c4);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::fill(tall.begin(), tall.end(), 0.0f);
        for (const Tap& tap : rows[y]) {
            const std::uint8_t* row =
                &source.rgba[(static_cast<std::size_t>(tap.index) * sw + reach.first) * 4];
            for (std::size_t i = 0; i < c4; i += 4) {
                const std::uint8_t* p = row + i;
                const float weight = opaque ? tap.weight : tap.weight * p[3] / 255.0f;
                tall[i] += weight * p[0];
                tall[i + 1] += weight * p[1];
                tall[i + 2] += weight * p[2];
                tall[i + 3] += tap.weight * p[3];
            }
        }
        for (std::size_t x = 0; x < columns.size(); ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& tap : columns[x]) {
                const float* p = &tall[static_cast<std::size_t>(tap.index - reach.first) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += tap.weight * p[c];
            }
            Store(acc, opaque, out + y * stride + x * 4);
        }
    }
}

}  // namespace

Image ResizeImage(const Image& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0) return {};
    if (width == source.width && height == source.height) return source;
    return ResizeRegion(source, width, height, 0, 0, width, height);
}

Image ResizeRegion(const Image& source, int width, int height, int x, int y, int regionWidth,
                   int regionHeight) {
    Image result = BlankImage(regionWidth, regionHeight, 0, 0, 0);
    if (result.Empty() || source.Empty() || width <= 0 || height <= 0) return result;
    if (width == source.width && height == source.height)
        return CopyRegion(source, x, y, regionWidth, regionHeight);
    // The part of the resized picture that the region shows.
    const auto clampTo = [](long long v, int size) {
        return static_cast<int>(std::clamp<long long>(v, 0, size));
    };
    const int left = clampTo(x, width), right = clampTo(static_cast<long long>(x) + regionWidth, width);
    const int top = clampTo(y, height), bottom = clampTo(static_cast<long long>(y) + regionHeight, height);
    if (left >= right || top >= bottom) return result;

    // A picture without see-through pixels (every screen-sized one) needs no premultiplying.
    bool opaque = true;
    for (std::size_t i = 3; i < source.rgba.size() && opaque; i += 4) opaque = source.rgba[i] == 255;
    const auto columns = Taps(source.width, width, left, right - left);
    const auto rows = Taps(source.height, height, top, bottom - top);
    const std::size_t stride = static_cast<std::size_t>(regionWidth) * 4;
    std::uint8_t* out =
        &result.rgba[(static_cast<std::size_t>(top - y) * regionWidth + static_cast<std::size_t>(left - x)) *
                     4];
    // Pictures scaled about alike both ways go across first, which fixes their exact values; only
    // a shape stretched far more one way than the other goes down first, where that is cheaper.
    const std::size_t acrossWork = columns.size() * static_cast<std::size_t>(Reach(rows).Size());
    const std::size_t downWork = rows.size() * static_cast<std::size_t>(Reach(columns).Size());
    if (acrossWork <= 4 * downWork)
        AcrossThenDown(source, columns, rows, opaque, out, stride);
    else
        DownThenAcross(source, columns, rows, opaque, out, stride);
    return result;
}

Image ResizeImageNearest(const Image& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0) return {};
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((static_cast<long long>(y) * 2 + 1) * source.height / (2LL * height));
        for (int x = 0; x < width; ++x) {
            const int sx =
                static_cast<int>((static_cast<long long>(x) * 2 + 1) * source.width / (2LL * width));
            std::copy_n(&source.rgba[(static_cast<std::size_t>(sy) * source.width + sx) * 4], 4,
                        &out.rgba[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }
    return out;
}

Image CopyRegion(const Image& source, int x, int y, int width, int height) {
    Image out = BlankImage(width, height, 0, 0, 0);
    if (out.Empty()) return out;
    for (int row = 0; row < height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= source.height) continue;
        const int from = std::max(0, -x), to = std::min(width, source.width - x);
        if (from >= to) continue;
        std::copy_n(&source.rgba[(static_cast<std::size_t>(sy) * source.width + x + from) * 4],
                    static_cast<std::size_t>(to - from) * 4,
                    &out.rgba[(static_cast<std::size_t>(row) * width + from) * 4]);
    }
    return out;
}

Image CropImage(const Image& source, int x, int y, int width, int height) {
    const int left = std::clamp(x, 0, source.width), top = std::clamp(y, 0, source.height);
    width = std::clamp(width, 0, source.width - left);
    height = std::clamp(height, 0, source.height - top);
    Image out;
    if (width == 0 || height == 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
        std::copy_n(&source.rgba[(static_cast<std::size_t>(top + row) * source.width + left) * 4],
                    static_cast<std::size_t>(width) * 4,
                    &out.rgba[static_cast<std::size_t>(row) * width * 4]);
    return out;
}

void KeyOutPureBlack(Image& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const bool black = image.rgba[i] == 0 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 0;
        image.rgba[i + 3] = black ? 0 : 255;
    }
}

}  // namespace tk
