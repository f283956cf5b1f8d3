// SDL's large allocations, mapped on their own, and middling ones cut from memory made ready ahead:
// they keep their bytes however they are asked for, and the small ones and those made before go
// where they always went.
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

TEST(SdlMemoryTest, MiddlingBlocksAreCutFromMemoryMadeReadyAheadAndNeverShareBytes) {
    prepareSdlForThreads();
    for (int i = 0; i < 1000 && sdlBytesKeptWarm() < (1u << 20); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(sdlBytesKeptWarm(), 1u << 20) << "memory made ready once SDL allocates through us";
    const size_t page = 4096;

    // Zeroed for calloc, and a copy's worth of pixels through a surface.
    auto* zeroed = static_cast<uint8_t*>(SDL_calloc(100 << 10, 1));
    ASSERT_TRUE(zeroed);
    EXPECT_TRUE(isMappedSdlAllocation(zeroed));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(zeroed) % page, 0u);
    EXPECT_TRUE(holds(zeroed, 100 << 10, 0));
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, 170, 140, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(copy);
    SDL_FillRect(copy, nullptr, 0xff102030u);
    EXPECT_EQ(static_cast<uint32_t*>(copy->pixels)[170 * 140 - 1], 0xff102030u);

    // More blocks of odd sizes than the memory made ready holds: each keeps its own bytes, those cut
    // from it and those that found none alike.
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 48; ++i) {
        const size_t n = (size_t(17 + i * 5) << 10) + size_t(i) * 97;
        auto* b = static_cast<uint8_t*>(SDL_malloc(n));
        ASSERT_TRUE(b);
        std::memset(b, i + 1, n);
        blocks.push_back(b);
    }
    for (int i = 0; i < 48; ++i)
        EXPECT_TRUE(holds(blocks[size_t(i)], (size_t(17 + i * 5) << 10) + size_t(i) * 97, uint8_t(i + 1)))
            << i;
    EXPECT_TRUE(holds(zeroed, 100 << 10, 0));

    // Grown, the bytes go along; shrunk, one of ours stays where it is. (Whether the grown one is
    // cut too depends on how far the memory thread has come since the blocks above took it all.)
    std::memset(zeroed, 3, 100 << 10);
    auto* grown = static_cast<uint8_t*>(SDL_realloc(zeroed, 200 << 10));
    ASSERT_TRUE(grown);
    EXPECT_TRUE(holds(grown, 100 << 10, 3));
    const bool grownIsOurs = isMappedSdlAllocation(grown);
    auto* shrunk = static_cast<uint8_t*>(SDL_realloc(grown, 50 << 10));
    ASSERT_TRUE(shrunk);
    EXPECT_TRUE(holds(shrunk, 50 << 10, 3));
    if (grownIsOurs) {
        EXPECT_EQ(shrunk, grown);
    }
    SDL_free(shrunk);
    SDL_FreeSurface(copy);
    for (uint8_t* b : blocks)
        SDL_free(b);

    // Freed, a cut block is no longer SDL's (it is cut again, or goes back to the system when the
    // memory made ready holds enough), and memory cut again is zeroed for calloc.
    for (int i = 0; i < 1000 && sdlBytesKeptWarm() < (1u << 20); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    void* cut = SDL_malloc(40 << 10);
    ASSERT_TRUE(isMappedSdlAllocation(cut));
    SDL_free(cut);
    for (int i = 0; i < 1000 && isMappedSdlAllocation(cut); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(isMappedSdlAllocation(cut));
    auto* again = static_cast<uint8_t*>(SDL_calloc(40 << 10, 1));
    ASSERT_TRUE(again);
    EXPECT_TRUE(holds(again, 40 << 10, 0));
    auto* written = static_cast<uint8_t*>(SDL_malloc(40 << 10));
    ASSERT_TRUE(isMappedSdlAllocation(written));
    std::memset(written, 0xab, 40 << 10);
    SDL_free(written);
    auto* reused = static_cast<uint8_t*>(SDL_calloc(40 << 10, 1));
    ASSERT_TRUE(reused);
    EXPECT_TRUE(holds(reused, 40 << 10, 0));
    SDL_free(again);
    SDL_free(reused);
    for (int i = 0; i < 1000 && sdlBytesKeptWarm() < (1u << 20); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(sdlBytesKeptWarm(), 1u << 20) << "made ready again as it was used up";
}

TEST(SdlMemoryTest, BlocksCutOnSeveralThreadsAtOnceKeepTheirOwnBytes) {
    prepareSdlForThreads();
    // Each thread keeps a few blocks of its own of changing sizes, writes its mark into each and
    // checks it before freeing: two blocks handed the same bytes would show another thread's mark.
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            struct Held {
                uint8_t* block;
                size_t size;
                uint8_t mark;
            };
            std::vector<Held> held;
            uint32_t seed = 12345u + uint32_t(t);
            for (int i = 0; i < 600; ++i) {
                seed = seed * 1664525u + 1013904223u;
                if (held.size() > 6 || (!held.empty() && seed % 3 == 0)) {
                    const Held h = held[seed % held.size()];
                    if (!holds(h.block, h.size, h.mark)) ++wrong[size_t(t)];
                    SDL_free(h.block);
                    std::erase_if(held, [&](const Held& x) { return x.block == h.block; });
                    continue;
                }
                const size_t size = (size_t(16) << 10) + (seed >> 8) % (size_t(300) << 10);
                const auto mark = uint8_t(t * 60 + i % 60 + 1);
                auto* block = static_cast<uint8_t*>(i % 2 ? SDL_malloc(size) : SDL_calloc(size, 1));
                if (!block) continue;
                if (i % 2 == 0 && !holds(block, size, 0)) ++wrong[size_t(t)];
                std::memset(block, mark, size);
                held.push_back({block, size, mark});
            }
            for (const Held& h : held) {
                if (!holds(h.block, h.size, h.mark)) ++wrong[size_t(t)];
                SDL_free(h.block);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
