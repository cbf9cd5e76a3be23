#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tk {

Image BlankImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a) {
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

// For each output position along one axis, the source positions and weights that make it.
std::vector<std::vector<Tap>> Taps(int sourceSize, int targetSize) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetSize));
    const float scale = static_cast<float>(sourceSize) / targetSize;
    const float radius = std::max(1.0f, scale);
    for (int out = 0; out < targetSize; ++out) {
        const float centre = (out + 0.5f) * scale - 0.5f;
        const int first = static_cast<int>(std::floor(centre - radius)) + 1;
        const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
        float total = 0;
        for (int i = first; i <= last; ++i) {
            const float weight = 1.0f - std::fabs(i - centre) / radius;
            if (weight <= 0) continue;
            taps[out].push_back({std::clamp(i, 0, sourceSize - 1), weight});
            total += weight;
        }
        if (taps[out].empty()) {
            taps[out].push_back({std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1), 1.0f});
            total = 1.0f;
        }
        for (Tap& tap : taps[out]) tap.weight /= total;
    }
    return taps;
}

}  // namespace

Image ResizeImage(const Image& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0) return {};
    if (width == source.width && height == source.height) return source;
    const std::size_t sw = source.width, sh = source.height, w4 = static_cast<std::size_t>(width) * 4;
    // A picture without see-through pixels (every screen-sized one) needs no premultiplying.
    bool opaque = true;
    for (std::size_t i = 3; i < source.rgba.size() && opaque; i += 4) opaque = source.rgba[i] == 255;

    // Across: each source row becomes a row of the new width, premultiplied, as floats so that
    // the second pass loses nothing.
    const auto columns = Taps(source.width, width);
    std::vector<float> wide(w4 * sh);
    for (std::size_t y = 0; y < sh; ++y) {
        const std::uint8_t* row = &source.rgba[y * sw * 4];
        float* out = &wide[y * w4];
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& tap : columns[x]) {
                const std::uint8_t* p = row + static_cast<std::size_t>(tap.index) * 4;
                const float weight = opaque ? tap.weight : tap.weight * p[3] / 255.0f;
                acc[0] += weight * p[0];
                acc[1] += weight * p[1];
                acc[2] += weight * p[2];
                acc[3] += tap.weight * p[3];
            }
            std::copy_n(acc, 4, out + static_cast<std::size_t>(x) * 4);
        }
    }

    // Down: each output row is a weighted sum of whole rows, which the compiler vectorises.
    const auto rows = Taps(source.height, height);
    Image result;
    result.width = width;
    result.height = height;
    result.rgba.resize(w4 * height);
    std::vector<float> line(w4);
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (const Tap& tap : rows[y]) {
            const float* from = &wide[static_cast<std::size_t>(tap.index) * w4];
            const float weight = tap.weight;
            for (std::size_t i = 0; i < w4; ++i) line[i] += weight * from[i];
        }
        std::uint8_t* dst = &result.rgba[static_cast<std::size_t>(y) * w4];
        for (std::size_t i = 0; i < w4; i += 4) {
            const float a = std::clamp(line[i + 3], 0.0f, 255.0f);
            const float unpremultiply = opaque ? 1.0f : (a > 0 ? 255.0f / a : 0.0f);
            for (int c = 0; c < 3; ++c)
                dst[i + c] = static_cast<std::uint8_t>(std::clamp(line[i + c] * unpremultiply + 0.5f, 0.0f, 255.0f));
            dst[i + 3] = static_cast<std::uint8_t>(a + 0.5f);
        }
    }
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
            const int sx = static_cast<int>((static_cast<long long>(x) * 2 + 1) * source.width / (2LL * width));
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
                    static_cast<std::size_t>(width) * 4, &out.rgba[static_cast<std::size_t>(row) * width * 4]);
    return out;
}

void KeyOutPureBlack(Image& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const bool black = image.rgba[i] == 0 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 0;
        image.rgba[i + 3] = black ? 0 : 255;
    }
}

}  // namespace tk
