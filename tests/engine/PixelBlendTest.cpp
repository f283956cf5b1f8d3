#include "stage/render/sdl/PixelBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace stage;

namespace {

// A shade blended in place must come out exactly as SDL blends the same colour from an opaque
// picture under an alpha of its own, the way the fill was drawn before: every alpha, the colours
// at the ends of the range, rows whose length is not a multiple of the four pixels done at once,
// and a pitch wider than the rows.
TEST(PixelBlendTest, AShadeComesOutAsSdlBlendsIt) {
    constexpr int kWidth = 23, kHeight = 3, kPitch = 27;
    std::mt19937 random(7);
    std::vector<uint32_t> under(size_t(kPitch) * kHeight);
    for (uint32_t& p : under)
        p = random() | 0xff000000u;
    const Color4 colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {12, 200, 99, 0}};
    for (Color4 colour : colours)
        for (int a = 0; a <= 255; ++a) {
            colour.a = uint8_t(a);
            std::vector<uint32_t> ours = under, sdls = under;
            blendColourOver(ours.data(), kPitch * 4, kWidth, kHeight, colour);

            SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kWidth, kHeight, 32,
                                                                   kPitch * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* shade =
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
            ASSERT_TRUE(into && shade) << SDL_GetError();
            SDL_FillRect(shade, nullptr, SDL_MapRGB(shade->format, colour.r, colour.g, colour.b));
            SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(shade, colour.a);
            ASSERT_EQ(SDL_BlitSurface(shade, nullptr, into, nullptr), 0) << SDL_GetError();
            SDL_FreeSurface(shade);
            SDL_FreeSurface(into);

            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kPitch; ++x) {
                    const size_t i = size_t(y) * kPitch + x;
                    if (x >= kWidth) {
                        ASSERT_EQ(ours[i], under[i]) << "past the row's end, x " << x;
                        continue;
                    }
                    ASSERT_EQ(ours[i], sdls[i])
                        << "alpha " << a << " colour " << int(colour.r) << "," << int(colour.g) << ","
                        << int(colour.b) << " at " << x << "," << y << " over " << std::hex << under[i];
                }
        }
}

} // namespace
