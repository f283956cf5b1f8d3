#include "stage/assets/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stage {

void Image::copyIn(const Image& from, int x, int y) {
    const int left = std::max(0, x), right = std::min(width, x + from.width);
    const int top = std::max(0, y), bottom = std::min(height, y + from.height);
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row)
        std::memcpy(this->row(row) + size_t(left) * 4, from.row(row - y) + size_t(left - x) * 4,
                    size_t(right - left) * 4);
}

namespace {

// The taps of one output pixel: the first source index and a weight per source pixel from there.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tapsFor(int from, int to) {
    std::vector<Taps> out(static_cast<size_t>(to));
    const double scale = double(to) / double(from);
    const double support = std::max(1.0, 1.0 / scale); // in source pixels, either side
    for (int o = 0; o < to; ++o) {
        const double centre = (o + 0.5) / scale - 0.5;
        int lo = int(std::floor(centre - support)) + 1, hi = int(std::ceil(centre + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, from - 1);
        Taps& t = out[size_t(o)];
        t.first = lo;
        double total = 0;
        for (int i = lo; i <= hi; ++i) {
            double w = std::max(0.0, 1.0 - std::fabs(i - centre) / support);
            t.weights.push_back(float(w));
            total += w;
        }
        if (t.weights.empty()) {
            t.first = std::clamp(int(std::lround(centre)), 0, from - 1);
            t.weights.push_back(1);
            total = 1;
        }
        for (float& w : t.weights)
            w = float(w / total);
    }
    return out;
}

} // namespace

Image Image::resampled(int w, int h) const {
    if (empty() || w <= 0 || h <= 0) return Image();
    if (w == width && h == height) return *this;
    const std::vector<Taps> across = tapsFor(width, w), down = tapsFor(height, h);
    // One output row at a time: the source rows it takes are premultiplied and summed into a row of
    // floats as wide as the source, which is then resampled across. Memory stays a few rows.
    std::vector<float> column(size_t(width) * 4);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        std::fill(column.begin(), column.end(), 0.0f);
        const Taps& t = down[size_t(y)];
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const uint8_t* s = row(t.first + int(k));
            const float wk = t.weights[k];
            for (int x = 0; x < width; ++x) {
                const float a = s[x * 4 + 3] * wk;
                float* c = &column[size_t(x) * 4];
                c[0] += s[x * 4] * a;
                c[1] += s[x * 4 + 1] * a;
                c[2] += s[x * 4 + 2] * a;
                c[3] += a;
            }
        }
        uint8_t* o = out.row(y);
        for (int x = 0; x < w; ++x) {
            const Taps& u = across[size_t(x)];
            float px[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < u.weights.size(); ++k) {
                const float* c = &column[(size_t(u.first) + k) * 4];
                for (int ch = 0; ch < 4; ++ch)
                    px[ch] += c[ch] * u.weights[k];
            }
            const float a = std::clamp(px[3], 0.0f, 255.0f);
            o[x * 4 + 3] = uint8_t(std::lround(a));
            for (int ch = 0; ch < 3; ++ch)
                o[x * 4 + ch] = a > 0 ? uint8_t(std::clamp(std::lround(px[ch] / a), 0L, 255L)) : 0;
        }
    }
    return out;
}

} // namespace stage
