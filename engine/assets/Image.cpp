#include "stage/assets/Image.h"
#include "stage/runtime/WorkerPool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

namespace {
#if defined(__SSE2__)
uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The alpha lane of four floats.
__m128i alphaMask() {
    return _mm_set_epi32(-1, 0, 0, 0);
}
#endif
} // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    // The signature, then the first chunk, which must be IHDR: length, type, width, height.
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t head[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto big = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               head[at + 3];
    };
    const uint32_t w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) return false;
    width = int(w);
    height = int(h);
    return true;
}

void Image::copyIn(const Image& from, int x, int y) {
    const int left = std::max(0, x), right = std::min(width, x + from.width);
    const int top = std::max(0, y), bottom = std::min(height, y + from.height);
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row)
        std::memcpy(this->row(row) + size_t(left) * 4, from.row(row - y) + size_t(left - x) * 4,
                    size_t(right - left) * 4);
}

bool Image::isOpaque() const {
    if (empty()) return false;
    const uint8_t* bytes = rgba.data();
    const size_t size = rgba.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, ANDed together a block at a time: a full-screen picture at 3x is
    // ten megabytes.
    const __m128i alphas = _mm_set1_epi32(int32_t(0xff000000u));
    constexpr size_t kBlock = 4096;
    while (i + 16 <= size) {
        __m128i all = _mm_set1_epi8(-1);
        const size_t end = std::min(size - size % 16, i + kBlock);
        for (; i < end; i += 16)
            all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphas), alphas)) != 0xffff) return false;
    }
#endif
    uint8_t all = 255;
    for (i += 3; i < size; i += 4)
        all &= bytes[i];
    return all == 255;
}

Image Image::cropped(PixelRect r) const {
    const int left = std::clamp(r.x, 0, width), top = std::clamp(r.y, 0, height);
    Image out(std::clamp(r.width, 0, width - left), std::clamp(r.height, 0, height - top));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.row(y), row(top + y) + size_t(left) * 4, size_t(out.width) * 4);
    return out;
}

std::vector<RowResampler::Taps> RowResampler::tapsFor(int from, int to) {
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

RowResampler::RowResampler(int fromW, int fromH, int toW, int toH)
    : fromW_(fromW), fromH_(fromH), out_(toW, toH), across_(tapsFor(fromW, toW)), down_(tapsFor(fromH, toH)) {
}

RowResampler::~RowResampler() = default;

void RowResampler::add(const uint8_t* s) {
    if (next_ >= fromH_) return;
    WorkerPool::giveWay();
    const int i = next_++;
    // Output rows open as their first source row comes (each row's taps start no earlier than the
    // one above's), take a share of every source row they span, and are finished after their last.
    while (opened_ < out_.height && down_[size_t(opened_)].first <= i) {
        open_.emplace_back(size_t(fromW_) * 4, 0.0f);
        ++opened_;
    }
    const int firstOpen = opened_ - int(open_.size());
    for (size_t n = 0; n < open_.size(); ++n) {
        const Taps& t = down_[size_t(firstOpen) + n];
        const int k = i - t.first;
        if (k < 0 || k >= int(t.weights.size())) continue;
        const float wk = t.weights[size_t(k)];
        float* column = open_[n].data();
        int x = 0;
#if defined(__SSE2__)
        // A pixel's four channels at once, each summed exactly as alone: its colours times its
        // weighted alpha, and the weighted alpha itself (one times it).
        const __m128i zero = _mm_setzero_si128();
        const __m128 colourOne = _mm_set_ps(1, 0, 0, 0);
        for (; x < fromW_; ++x) {
            const __m128i px =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(load32(s + x * 4))), zero), zero);
            __m128 c = _mm_cvtepi32_ps(px);
            const __m128 a = _mm_set1_ps(float(s[x * 4 + 3]) * wk);
            c = _mm_or_ps(_mm_andnot_ps(_mm_castsi128_ps(alphaMask()), c), colourOne);
            float* at = &column[size_t(x) * 4];
            _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), _mm_mul_ps(c, a)));
        }
#endif
        for (; x < fromW_; ++x) {
            const float a = s[x * 4 + 3] * wk;
            float* c = &column[size_t(x) * 4];
            c[0] += s[x * 4] * a;
            c[1] += s[x * 4 + 1] * a;
            c[2] += s[x * 4 + 2] * a;
            c[3] += a;
        }
    }
    while (!open_.empty()) {
        const int y = opened_ - int(open_.size());
        const Taps& t = down_[size_t(y)];
        if (t.first + int(t.weights.size()) - 1 > i && i < fromH_ - 1) break;
        finishRow(y, open_.front());
        open_.pop_front();
    }
}

namespace {
// The nearest whole number to a sum that cannot be negative (of non-negative pixels under
// non-negative weights), halves rounded up: as std::lround rounds it, without the library call
// that took a fifth of resampling's time. In double the half is added exactly.
long roundUp(float v) {
    return long(double(v) + 0.5);
}
} // namespace

void RowResampler::finishRow(int y, const std::vector<float>& column) {
    uint8_t* o = out_.row(y);
    for (int x = 0; x < out_.width; ++x) {
        const Taps& u = across_[size_t(x)];
        float px[4] = {0, 0, 0, 0};
#if defined(__SSE2__)
        __m128 sum = _mm_setzero_ps();
        for (size_t k = 0; k < u.weights.size(); ++k)
            sum = _mm_add_ps(
                sum, _mm_mul_ps(_mm_loadu_ps(&column[(size_t(u.first) + k) * 4]), _mm_set1_ps(u.weights[k])));
        _mm_storeu_ps(px, sum);
#else
        for (size_t k = 0; k < u.weights.size(); ++k) {
            const float* c = &column[(size_t(u.first) + k) * 4];
            for (int ch = 0; ch < 4; ++ch)
                px[ch] += c[ch] * u.weights[k];
        }
#endif
        const float a = std::clamp(px[3], 0.0f, 255.0f);
        o[x * 4 + 3] = uint8_t(roundUp(a));
        for (int ch = 0; ch < 3; ++ch)
            o[x * 4 + ch] = a > 0 ? uint8_t(std::clamp(roundUp(px[ch] / a), 0L, 255L)) : 0;
    }
}

Image RowResampler::take() {
    return std::move(out_);
}

Image Image::resampled(int w, int h) const {
    if (empty() || w <= 0 || h <= 0) return Image();
    if (w == width && h == height) return *this;
    RowResampler resampler(width, height, w, h);
    for (int y = 0; y < height; ++y)
        resampler.add(row(y));
    return resampler.take();
}

} // namespace stage
