#include "stage/platform/sdl/SdlMemory.h"
#include "stage/runtime/WorkerPool.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace stage {

namespace {

constexpr size_t kMappedFrom = size_t(1) << 20;
// Mappings start on this boundary, which hardly any other block starts on: most blocks are told
// apart from them without a look-up.
constexpr size_t kBoundary = size_t(2) << 20;

// What SDL allocated with before: everything not mapped here goes back to it.
SDL_malloc_func earlierMalloc = nullptr;
SDL_calloc_func earlierCalloc = nullptr;
SDL_realloc_func earlierRealloc = nullptr;
SDL_free_func earlierFree = nullptr;

// Both live to the very end: a worker may still give a block back while the process exits.
std::mutex& mappingsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Each mapping's start and its length in bytes (whole pages).
std::unordered_map<const void*, size_t>& mappings() {
    static auto* all = new std::unordered_map<const void*, size_t>;
    return *all;
}

#if defined(__linux__)

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

size_t pageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// A block of `size` bytes on a 2 MB boundary, zeroed, every page in place; null when the system
// will not map one.
void* mapBlock(size_t size) {
    const size_t page = pageSize();
    const size_t length = (size + page - 1) / page * page;
    if (length < size || length > SIZE_MAX - kBoundary) return nullptr;
    void* raw = mmap(nullptr, length + kBoundary, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // On the boundary: what lies before it and after the block goes back at once.
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kBoundary - 1) & ~(kBoundary - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + length + kBoundary;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    void* block = reinterpret_cast<void*>(aligned);
    // Every page in place in one call, about half of what taking them one by one costs. An older
    // system refuses: the block works the same.
    madvise(block, length, MADV_POPULATE_WRITE);
    std::lock_guard<std::mutex> hold(mappingsLock());
    mappings().emplace(block, length);
    return block;
}

// The mapping's length if `block` is one, else 0.
size_t mappedLength(const void* block) {
    if ((reinterpret_cast<uintptr_t>(block) & (kBoundary - 1)) != 0) return 0;
    std::lock_guard<std::mutex> hold(mappingsLock());
    auto it = mappings().find(block);
    return it == mappings().end() ? 0 : it->second;
}

void unmapBlock(void* block, size_t length) {
    {
        std::lock_guard<std::mutex> hold(mappingsLock());
        mappings().erase(block);
    }
    munmap(block, length);
}

#else

void* mapBlock(size_t) {
    return nullptr;
}
size_t mappedLength(const void*) {
    return 0;
}
void unmapBlock(void*, size_t) {}

#endif

void* SDLCALL allocate(size_t size) {
    if (size >= kMappedFrom)
        if (void* block = mapBlock(size)) return block;
    return earlierMalloc(size);
}

void* SDLCALL allocateZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    if (count * size >= kMappedFrom)
        if (void* block = mapBlock(count * size)) return block; // mapped memory starts zeroed
    return earlierCalloc(count, size);
}

// Giving megabytes back takes the system a while (a screen's copies going at its end took a
// millisecond and more of the frame): on a worker, ahead of what waits there, when they run.
void giveBack(void* block, size_t length) {
    if (WorkerPool* pool = WorkerPool::sharedIfRunning())
        pool->submitFirst([block, length] { unmapBlock(block, length); });
    else
        unmapBlock(block, length);
}

void SDLCALL release(void* block) {
    if (!block) return;
    if (const size_t length = mappedLength(block)) {
        giveBack(block, length);
        return;
    }
    earlierFree(block);
}

void* SDLCALL reallocate(void* block, size_t size) {
    if (!block) return allocate(size);
    const size_t length = mappedLength(block);
    if (length == 0) return earlierRealloc(block, size); // not ours: it stays where it is
    if (size <= length) return block;
    void* moved = allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, length);
    giveBack(block, length);
    return moved;
}

} // namespace

void mapLargeSdlAllocations() {
    static std::once_flag done;
    std::call_once(done, [] {
#if defined(__linux__) && !defined(__ANDROID__)
        SDL_GetMemoryFunctions(&earlierMalloc, &earlierCalloc, &earlierRealloc, &earlierFree);
        if (earlierMalloc == allocate) return;
        SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, release);
#endif
    });
}

bool isMappedSdlAllocation(const void* block) {
    return block && mappedLength(block) != 0;
}

} // namespace stage
