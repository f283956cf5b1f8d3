#include "stage/render/sdl/PixelBlend.h"

#include <algorithm>
#include <cstddef>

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

} // namespace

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
