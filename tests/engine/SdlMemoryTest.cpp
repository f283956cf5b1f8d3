// SDL's large allocations, mapped on their own: they keep their bytes however they are asked for,
// and the small ones and those made before go where they always went.
#include "stage/platform/sdl/SdlMemory.h"
#include "stage/platform/sdl/SdlThreads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace stage;

namespace {
constexpr size_t kLarge = 3u << 20;

bool holds(const void* block, size_t n, uint8_t value) {
    const auto* p = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < n; i += 4093)
        if (p[i] != value) return false;
    return p[n - 1] == value;
}
} // namespace

TEST(SdlMemoryTest, LargeBlocksAreMappedAndKeepTheirBytes) {
    prepareSdlForThreads();
    void* zeroed = SDL_calloc(kLarge / 8, 8);
    ASSERT_TRUE(zeroed);
    EXPECT_TRUE(isMappedSdlAllocation(zeroed));
    EXPECT_TRUE(holds(zeroed, kLarge, 0));
    SDL_free(zeroed);

    // Small and grown large: it stays where it was (its size there is not known here). Mapped and
    // grown, then shrunk: the bytes go along each time.
    auto* small = static_cast<uint8_t*>(SDL_malloc(1000));
    ASSERT_TRUE(small);
    EXPECT_FALSE(isMappedSdlAllocation(small));
    std::memset(small, 7, 1000);
    small = static_cast<uint8_t*>(SDL_realloc(small, kLarge));
    ASSERT_TRUE(small);
    EXPECT_FALSE(isMappedSdlAllocation(small));
    EXPECT_TRUE(holds(small, 1000, 7));
    SDL_free(small);
    auto* block = static_cast<uint8_t*>(SDL_malloc(kLarge));
    ASSERT_TRUE(block);
    EXPECT_TRUE(isMappedSdlAllocation(block));
    std::memset(block, 9, kLarge);
    block = static_cast<uint8_t*>(SDL_realloc(block, 2 * kLarge));
    ASSERT_TRUE(block);
    EXPECT_TRUE(isMappedSdlAllocation(block));
    EXPECT_TRUE(holds(block, kLarge, 9));
    uint8_t* same = static_cast<uint8_t*>(SDL_realloc(block, kLarge / 2));
    EXPECT_EQ(same, block);
    EXPECT_TRUE(holds(same, kLarge / 2, 9));
    SDL_free(same);

    // A frame's worth of pixels through a surface, and the odd sizes and nulls.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2340, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(frame);
    EXPECT_EQ(static_cast<uint32_t*>(frame->pixels)[1080 * 2340 - 1], 0u);
    SDL_FillRect(frame, nullptr, 0xff336699u);
    EXPECT_EQ(static_cast<uint32_t*>(frame->pixels)[1080 * 2340 - 1], 0xff336699u);
    SDL_FreeSurface(frame);
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr) << "an overflowing count";
    SDL_free(nullptr);
    void* tiny = SDL_realloc(nullptr, 16);
    EXPECT_TRUE(tiny);
    SDL_free(tiny);
}

TEST(SdlMemoryTest, AMappedBlockFreedGoesBackToTheSystemSoonAfter) {
    prepareSdlForThreads();
    void* block = SDL_malloc(kLarge);
    ASSERT_TRUE(isMappedSdlAllocation(block));
    SDL_free(block);
    for (int i = 0; i < 1000 && isMappedSdlAllocation(block); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(isMappedSdlAllocation(block)) << "given back to the system";
}

TEST(SdlMemoryTest, ABlockAskedForAheadIsTakenByTheAllocationItWasMadeFor) {
    prepareSdlForThreads();
    auto madeAhead = [](size_t atLeast) {
        for (int i = 0; i < 1000 && sdlBytesMadeAhead() < atLeast; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return sdlBytesMadeAhead() >= atLeast;
    };
    const size_t before = sdlBytesMadeAhead();
    expectSdlAllocation(kLarge);
    ASSERT_TRUE(madeAhead(before + kLarge));
    // Allocations it does not fit leave it: bigger, and much smaller.
    void* bigger = SDL_malloc(2 * kLarge);
    void* smaller = SDL_malloc(kLarge / 2);
    EXPECT_GE(sdlBytesMadeAhead(), before + kLarge);
    SDL_free(bigger);
    SDL_free(smaller);
    // The one it was made for takes it, zeroed for calloc, and it is SDL's like any mapping.
    auto* block = static_cast<uint8_t*>(SDL_calloc(kLarge, 1));
    ASSERT_TRUE(block);
    EXPECT_EQ(sdlBytesMadeAhead(), before);
    EXPECT_TRUE(isMappedSdlAllocation(block));
    EXPECT_TRUE(holds(block, kLarge, 0));
    std::memset(block, 5, kLarge);
    EXPECT_TRUE(holds(block, kLarge, 5));
    SDL_free(block);
    // Sizes that are not mapped are not made ahead.
    expectSdlAllocation(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sdlBytesMadeAhead(), before);
}
