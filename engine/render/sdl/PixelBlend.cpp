#include "stage/render/sdl/PixelBlend.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

// One pixel, two channels at a time: blue and red share a word with room between them. The
// difference wraps where s < d, which the shift and the mask turn back into rounding down.
uint32_t blendOne(uint32_t d, uint32_t s, uint32_t a) {
    uint32_t d1 = d & 0xff00ffu;
    d1 = (d1 + (((s & 0xff00ffu) - d1) * a >> 8)) & 0xff00ffu;
    uint32_t d2 = d & 0xff00u;
    d2 = (d2 + (((s & 0xff00u) - d2) * a >> 8)) & 0xff00u;
    return d1 | d2 | kOpaque;
}

// A picture's pixel over the frame's, one channel at a time.
uint32_t blendPixel(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = shift == 24 ? 255 : s >> shift & 0xffu, dc = d >> shift & 0xffu;
        out |= ((sc * a >> 8) + (dc * (255 - a) >> 8)) << shift;
    }
    return out;
}

// A tinted and faded picture's pixel over the frame's.
uint32_t blendTintedPixel(uint32_t d, uint32_t s, Color4 tint) {
    const uint32_t a = (s >> 24) * tint.a / 255;
    const uint32_t tints[3] = {tint.b, tint.g, tint.r};
    uint32_t out = (a + (255 - a) * (d >> 24) / 255) << 24;
    for (int c = 0; c < 3; ++c) {
        const uint32_t sc = (s >> (8 * c) & 0xffu) * tints[c] / 255 * a / 255, dc = d >> (8 * c) & 0xffu;
        out |= (sc + (255 - a) * dc / 255) << (8 * c);
    }
    return out;
}

template <class T> T* rowAt(T* first, int pitchBytes, int y) {
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(first) + std::ptrdiff_t(y) * pitchBytes);
}

} // namespace

void blendPictureOver(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                      int width, int height) {
    if (!pixels || !picture || width <= 0 || height <= 0) return;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(int32_t(kOpaque));
    // The alpha channel is weighed by 255 where the colours are by a; the frame's by 255 - a.
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    auto blendTwo = [&](__m128i s, __m128i d) {
        // Each pixel's alpha into all four of its lanes.
        __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLane, a), alphaLane);
        const __m128i mine = _mm_srli_epi16(_mm_mullo_epi16(s, weight), 8);
        const __m128i under = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8);
        return _mm_add_epi16(mine, under);
    };
#endif
    for (int y = 0; y < height; ++y) {
        uint32_t* row = rowAt(pixels, pitchBytes, y);
        const uint32_t* from = rowAt(picture, picturePitchBytes, y);
        int x = 0;
#if defined(__SSE2__)
        // Four at a time: four all clear are skipped and four all opaque copied, as most of a
        // sprite's pixels are.
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            const __m128i a = _mm_and_si128(s, alphas);
            const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alphas);
            if (_mm_movemask_epi8(clear) == 0xffff) continue;
            auto* at = reinterpret_cast<__m128i*>(row + x);
            if (_mm_movemask_epi8(opaque) == 0xffff) {
                _mm_storeu_si128(at, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            __m128i out = _mm_packus_epi16(low, high);
            // Alpha 255 takes the picture's pixel, alpha 0 keeps the frame's.
            out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
            _mm_storeu_si128(at, out);
        }
#endif
        for (; x < width; ++x)
            row[x] = blendPixel(row[x], from[x]);
    }
}

void blendTintedPictureOver(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                            int width, int height, Color4 tint) {
    if (!pixels || !picture || width <= 0 || height <= 0 || tint.a == 0) return;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(int32_t(kOpaque));
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i tints = _mm_set_epi16(255, tint.r, tint.g, tint.b, 255, tint.r, tint.g, tint.b);
    const __m128i fade = _mm_set1_epi16(tint.a);
    // x / 255 rounded down, for any x up to 255 * 255: the high half of x * 0x8081, over 128.
    const __m128i by255 = _mm_set1_epi16(int16_t(0x8081));
    auto over255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, by255), 7); };
    auto blendTwo = [&](__m128i s, __m128i d) {
        const __m128i tinted = over255(_mm_mullo_epi16(s, tints));
        __m128i a = _mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        a = over255(_mm_mullo_epi16(a, fade));
        // The colours weighed by the faded alpha; the alpha lane comes out as that alpha.
        const __m128i colours = _mm_or_si128(_mm_andnot_si128(alphaLane, tinted), alphaLane);
        const __m128i weighed = over255(_mm_mullo_epi16(colours, a));
        return _mm_add_epi16(weighed, over255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
    };
#endif
    for (int y = 0; y < height; ++y) {
        uint32_t* row = rowAt(pixels, pitchBytes, y);
        const uint32_t* from = rowAt(picture, picturePitchBytes, y);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), zero)) == 0xffff) continue;
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; x < width; ++x)
            row[x] = blendTintedPixel(row[x], from[x], tint);
    }
}

namespace {
// The picture's pixel the i-th of n drawn pixels takes, of m.
int nearestOf(int i, int m, int n) {
    const uint32_t step = (uint32_t(m) << 16) / uint32_t(n);
    return int((step / 2 + uint32_t(i) * step) >> 16);
}
} // namespace

void drawStretchedPicture(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                          int pictureWidth, int pictureHeight, int drawnWidth, int drawnHeight, int partX,
                          int partY, int partWidth, int partHeight, StretchedBlend how, Color4 tint) {
    if (!pixels || !picture || pictureWidth <= 0 || pictureHeight <= 0 || drawnWidth <= 0 ||
        drawnHeight <= 0 || partWidth <= 0 || partHeight <= 0 || pictureWidth > 0xffff ||
        pictureHeight > 0xffff)
        return;
    // The columns are the same for every row: found once, then each row is gathered and blended
    // as a picture at its own size.
    // (Kept from one call to the next: a stretched quad is drawn every frame.)
    static thread_local std::vector<int> columns;
    static thread_local std::vector<uint32_t> gathered;
    columns.resize(size_t(partWidth));
    gathered.resize(size_t(partWidth));
    for (int x = 0; x < partWidth; ++x)
        columns[size_t(x)] = std::min(nearestOf(partX + x, pictureWidth, drawnWidth), pictureWidth - 1);
    for (int y = 0; y < partHeight; ++y) {
        const int row = std::min(nearestOf(partY + y, pictureHeight, drawnHeight), pictureHeight - 1);
        const uint32_t* from = rowAt(picture, picturePitchBytes, row);
        for (int x = 0; x < partWidth; ++x)
            gathered[size_t(x)] = from[columns[size_t(x)]];
        uint32_t* into = rowAt(pixels, pitchBytes, y);
        if (how == StretchedBlend::Copied)
            std::copy(gathered.begin(), gathered.begin() + partWidth, into);
        else if (how == StretchedBlend::AfterStretching)
            blendPictureOver(into, pitchBytes, gathered.data(), partWidth * 4, partWidth, 1);
        else
            blendTintedPictureOver(into, pitchBytes, gathered.data(), partWidth * 4, partWidth, 1, tint);
    }
}

void blendColourOver(uint32_t* pixels, int pitchBytes, int width, int height, Color4 colour) {
    if (!pixels || width <= 0 || height <= 0) return;
    const uint32_t a = colour.a;
    const uint32_t s = uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
    if (a == 255) { // SDL copies what is opaque
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                        std::ptrdiff_t(y) * pitchBytes);
            std::fill(row, row + width, s | kOpaque);
        }
        return;
    }
#if defined(__SSE2__)
    // Eight channels of 16 bits: (s - d) * a / 256 rounded down is the high half of
    // 2 (s - d) times 128 a, both of which fit.
    const __m128i zero = _mm_setzero_si128();
    const __m128i source = _mm_set_epi16(0, colour.r, colour.g, colour.b, 0, colour.r, colour.g, colour.b);
    const __m128i weight = _mm_set1_epi16(int16_t(a * 128));
    const __m128i opaque = _mm_set1_epi32(int32_t(kOpaque));
    auto blendTwo = [&](__m128i d) {
        const __m128i twice = _mm_slli_epi16(_mm_sub_epi16(source, d), 1);
        return _mm_add_epi16(d, _mm_mulhi_epi16(twice, weight));
    };
#endif
    for (int y = 0; y < height; ++y) {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + std::ptrdiff_t(y) * pitchBytes);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i low = blendTwo(_mm_unpacklo_epi8(d, zero));
            const __m128i high = blendTwo(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_or_si128(_mm_packus_epi16(low, high), opaque));
        }
#endif
        for (; x < width; ++x)
            row[x] = blendOne(row[x], s, a);
    }
}

} // namespace stage
