#include "stage/render/sdl/PixelBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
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

namespace {

// Rows of ARGB8888 pixels, `pitch` pixels apart.
struct Pixels {
    uint32_t* data;
    int width, height, pitch;
};

// Draws `picture` over `into` as SDL's software renderer does: its texture blended by `mode` and
// modulated by `tint`, into `to` (the whole of `into` when null), within `clip` when there is one.
::testing::AssertionResult sdlDraws(Pixels into, Pixels picture, SDL_BlendMode mode, Color4 tint,
                                    const SDL_Rect* to = nullptr, const SDL_Rect* clip = nullptr) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(into.data, into.width, into.height, 32,
                                                            into.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data, picture.width, picture.height, 32,
                                                           picture.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    SDL_Texture* texture = renderer && from ? SDL_CreateTextureFromSurface(renderer, from) : nullptr;
    bool drawn = false;
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        if (clip) SDL_RenderSetClipRect(renderer, clip);
        drawn = SDL_RenderCopy(renderer, texture, nullptr, to) == 0;
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(texture);
    }
    const std::string why = SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(from);
    SDL_FreeSurface(frame);
    return drawn ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

constexpr Color4 kUntinted{255, 255, 255, 255};

} // namespace

// A picture blended in place must come out exactly as SDL's software renderer draws it: every
// alpha over every pair of channel values (the alpha channel under it varied too), in rows whose
// length is not a multiple of the four pixels done at once, four at a time all clear or all opaque
// (which are skipped or copied whole), and pitches wider than the rows on both sides.
TEST(PixelBlendTest, APictureComesOutAsSdlDrawsIt) {
    constexpr int kWidth = 1021, kHeight = 64 * 4, kPitch = 1024, kPicturePitch = 1030;
    std::mt19937 random(11);
    std::vector<uint32_t> under(size_t(kPitch) * kHeight), picture(size_t(kPicturePitch) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Alpha and the picture's channels run through every value across a row; the frame's
            // step down the rows. Every fourth band of rows is in runs of four clear or opaque.
            uint32_t a = uint32_t(x) & 255u;
            if (y / 64 == 3) a = (x / 4) % 3 == 0 ? 0 : (x / 4) % 3 == 1 ? 255 : a;
            const uint32_t s = uint32_t(y * 4 + x / 256) & 255u, d = uint32_t(y) & 255u;
            picture[size_t(y) * kPicturePitch + x] = a << 24 | s << 16 | (255 - s) << 8 | (s * 7 & 255u);
            under[size_t(y) * kPitch + x] =
                (random() & 0xff000000u) | d << 16 | (d * 5 & 255u) << 8 | (255 - d);
        }
    std::vector<uint32_t> ours = under, sdls = under;
    blendPictureOver(ours.data(), kPitch * 4, picture.data(), kPicturePitch * 4, kWidth, kHeight);

    ASSERT_TRUE(sdlDraws({sdls.data(), kWidth, kHeight, kPitch},
                         {picture.data(), kWidth, kHeight, kPicturePitch}, SDL_BLENDMODE_BLEND, kUntinted));

    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kPitch; ++x) {
            const size_t i = size_t(y) * kPitch + x;
            const uint32_t want = x < kWidth ? sdls[i] : under[i];
            if (ours[i] != want && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex
                              << picture[size_t(y) * kPicturePitch + x] << " over " << under[i]
                              << " came out " << ours[i] << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

// Tinted and faded, the same: every alpha of the picture's under a few fades and tints, against
// SDL's software renderer with its colour and alpha modulation set alike.
TEST(PixelBlendTest, ATintedOrFadedPictureComesOutAsSdlDrawsIt) {
    constexpr int kWidth = 511, kHeight = 96, kPitch = 515;
    std::mt19937 random(5);
    std::vector<uint32_t> under(size_t(kPitch) * kHeight), picture(size_t(kPitch) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kPitch; ++x) {
            // Every alpha across a row, four clear in a row now and then, random colours.
            uint32_t a = uint32_t(x + y) & 255u;
            if (x / 4 % 9 == 0) a = 0;
            picture[size_t(y) * kPitch + x] = a << 24 | (random() & 0xffffffu);
            under[size_t(y) * kPitch + x] = random();
        }
    const Color4 tints[] = {{255, 255, 255, 128}, {80, 80, 80, 255}, {255, 0, 140, 7}, {1, 254, 255, 254}};
    for (Color4 tint : tints) {
        std::vector<uint32_t> ours = under, sdls = under;
        blendTintedPictureOver(ours.data(), kPitch * 4, picture.data(), kPitch * 4, kWidth, kHeight, tint);
        ASSERT_TRUE(sdlDraws({sdls.data(), kWidth, kHeight, kPitch},
                             {picture.data(), kWidth, kHeight, kPitch}, SDL_BLENDMODE_BLEND, tint));
        int wrong = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            const uint32_t want = int(i % kPitch) < kWidth ? sdls[i] : under[i];
            if (ours[i] != want && ++wrong <= 3)
                ADD_FAILURE() << "tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b)
                              << " fade " << int(tint.a) << ": " << std::hex << picture[i] << " over "
                              << under[i] << " came out " << ours[i] << ", not " << want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture drawn at another size, against SDL's software renderer drawing it so: stretched and
// blended straight in (tinted or not), stretched into a picture of its own and that blended in (as
// the renderer does for big see-through quads; only part of it drawn, as a clip would leave it), and
// stretched opaque.
TEST(PixelBlendTest, AStretchedPictureComesOutAsSdlDrawsIt) {
    constexpr int kPictureW = 53, kPictureH = 37, kW = 320, kH = 240;
    std::mt19937 random(13);
    std::vector<uint32_t> picture(size_t(kPictureW) * kPictureH), under(size_t(kW) * kH);
    for (uint32_t& p : picture) {
        p = random();
        if (random() % 4 == 0) p |= 0xff000000u;
        if (random() % 4 == 0) p &= 0xffffffu;
    }
    for (uint32_t& p : under)
        p = random();
    struct Case {
        const char* what;
        StretchedBlend how;
        int w, h; // drawn
        Color4 tint;
        SDL_Rect part; // of the drawn rectangle
    };
    for (const Case& c :
         {Case{"grown", StretchedBlend::Straight, 131, 90, kUntinted, {0, 0, 131, 90}},
          Case{"shrunk", StretchedBlend::Straight, 20, 14, kUntinted, {0, 0, 20, 14}},
          Case{"tinted", StretchedBlend::Straight, 77, 100, {80, 200, 30, 150}, {0, 0, 77, 100}},
          Case{"after", StretchedBlend::AfterStretching, 250, 181, kUntinted, {0, 0, 250, 181}},
          Case{"after, in part", StretchedBlend::AfterStretching, 250, 181, kUntinted, {17, 9, 100, 120}},
          Case{"opaque", StretchedBlend::Copied, 111, 99, kUntinted, {0, 0, 111, 99}}}) {
        SCOPED_TRACE(c.what);
        constexpr int kX = 30, kY = 20; // where the drawn rectangle's corner lands
        std::vector<uint32_t> ours = under, sdls = under;
        uint32_t* at = ours.data() + size_t(kY + c.part.y) * kW + kX + c.part.x;
        drawStretchedPicture(at, kW * 4, picture.data(), kPictureW * 4, kPictureW, kPictureH, c.w, c.h,
                             c.part.x, c.part.y, c.part.w, c.part.h, c.how, c.tint);

        const SDL_Rect drawn{kX, kY, c.w, c.h};
        const Pixels frame{sdls.data(), kW, kH, kW}, from{picture.data(), kPictureW, kPictureH, kPictureW};
        if (c.how == StretchedBlend::AfterStretching) {
            // Stretched unblended into a picture of its own, then that blended in, clipped.
            std::vector<uint32_t> stretched(size_t(c.w) * c.h);
            ASSERT_TRUE(sdlDraws({stretched.data(), c.w, c.h, c.w}, from, SDL_BLENDMODE_NONE, kUntinted));
            const SDL_Rect clip{kX + c.part.x, kY + c.part.y, c.part.w, c.part.h};
            ASSERT_TRUE(sdlDraws(frame, {stretched.data(), c.w, c.h, c.w}, SDL_BLENDMODE_BLEND, kUntinted,
                                 &drawn, &clip));
        } else {
            const SDL_BlendMode mode =
                c.how == StretchedBlend::Copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            ASSERT_TRUE(sdlDraws(frame, from, mode, c.tint, &drawn));
        }
        int wrong = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            if (ours[i] != sdls[i] && ++wrong <= 3)
                ADD_FAILURE() << "at " << i % kW << "," << i / kW << std::hex << ": " << ours[i] << ", SDL "
                              << sdls[i];
        EXPECT_EQ(wrong, 0);
    }
}
