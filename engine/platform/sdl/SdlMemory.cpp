#include "stage/platform/sdl/SdlMemory.h"
#include "stage/base/Background.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace stage {

namespace {

constexpr size_t kMappedFrom = size_t(256) << 10;
// A block from this size on is cut from memory whose pages are in place already (see takeWarm()).
constexpr size_t kWarmFrom = size_t(16) << 10;
// That memory is mapped a slab at a time, and kept ready at no less than this much; a block cut
// from it that is freed joins it again while it holds no more than the most.
constexpr size_t kSlab = size_t(1) << 20;
constexpr size_t kWarmAtLeast = size_t(1) << 20;
constexpr size_t kWarmAtMost = size_t(2) << 20;
constexpr size_t kPopulatedAtOnce = size_t(1) << 20;
// SDL asks for a little more than a surface's pixels (room to align them).
constexpr size_t kAskedBeyond = 256;
// A block made ready that SDL has not asked for by then goes back (its copy was dropped first).
constexpr auto kExpectedFor = std::chrono::seconds(3);
// At most this much made ready and not yet taken.
constexpr size_t kExpectedAtMost = size_t(64) << 20;
bool installed = false; // SDL allocates through the functions below
// Mappings start on this boundary. Telling them apart no longer needs it, but frames drew faster
// with it: mapped where the system put them, the busiest level's frame took 5–8% longer at
// 480x854 and 4–16% at 1080x2340 (three runs each way, in turns).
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

// Each mapping's start, its length in bytes (whole pages), and whether it was cut from the memory
// made ready ahead.
struct Mapping {
    size_t length;
    bool cut;
};
std::unordered_map<const void*, Mapping>& mappings() {
    static auto* all = new std::unordered_map<const void*, Mapping>;
    return *all;
}

// Blocks asked for ahead (see expectSdlAllocation()): made ready on the memory thread (see
// Preparer), taken by the first allocation they fit. Under mappingsLock().
struct Expected {
    uint64_t id;
    size_t length;
    void* block; // null until made
    std::chrono::steady_clock::time_point since;
};
std::vector<Expected>& expectedBlocks() {
    static auto* all = new std::vector<Expected>;
    return *all;
}
uint64_t lastExpectedId = 0;

// Memory put in place ahead, blocks cut from its front (see takeWarm()): slabs, and blocks cut
// from them and freed. Under mappingsLock().
struct Slab {
    uint8_t* next;
    uint8_t* end;
    bool used; // written before: not zeroed
    size_t left() const { return size_t(end - next); }
};
std::vector<Slab>& warmSlabs() {
    static auto* all = new std::vector<Slab>;
    return *all;
}
bool slabComing = false; // the memory thread has been asked for one
size_t warmBytes() {
    size_t bytes = 0;
    for (const Slab& s : warmSlabs())
        bytes += s.left();
    return bytes;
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
// will not map one. Known as a mapping (to release() and the rest) unless it is a slab.
void* mapBlock(size_t size, bool slab = false) {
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
    // Every page in place at once, about half of what taking them one by one costs. An older
    // system refuses: the block works the same. A megabyte a call: while pages are put in place
    // the process's map is held, and another thread mapping a block of its own (the main thread
    // making a copy while a block is made ahead for a later one) waits for no more than that.
    for (size_t done = 0; done < length; done += kPopulatedAtOnce)
        if (madvise(static_cast<uint8_t*>(block) + done, std::min(kPopulatedAtOnce, length - done),
                    MADV_POPULATE_WRITE) != 0)
            break;
    if (slab) return block;
    std::lock_guard<std::mutex> hold(mappingsLock());
    mappings().emplace(block, Mapping{length, false});
    return block;
}

// Whether `block` could be one of ours: they all start on a page, which few others do, so that
// most blocks are told apart from them without a look-up.
bool mayBeMapped(const void* block) {
    return (reinterpret_cast<uintptr_t>(block) & (pageSize() - 1)) == 0;
}

// The mapping's length if `block` is one (or was cut from a slab), else 0.
size_t mappedLength(const void* block) {
    if (!mayBeMapped(block)) return 0;
    std::lock_guard<std::mutex> hold(mappingsLock());
    auto it = mappings().find(block);
    return it == mappings().end() ? 0 : it->second.length;
}

void unmapBlock(void* block, size_t length) {
    {
        std::lock_guard<std::mutex> hold(mappingsLock());
        mappings().erase(block);
    }
    munmap(block, length);
}

#else

size_t pageSize() {
    return 4096;
}
size_t mappedLength(const void*) {
    return 0;
}
void* mapBlock(size_t, bool = false) {
    return nullptr;
}
void unmapBlock(void*, size_t) {}

#endif

size_t pageRounded(size_t size) {
    const size_t page = pageSize();
    return size > SIZE_MAX - page ? 0 : (size + page - 1) / page * page;
}

// A block made ready for an allocation of `size` bytes, if one is (zeroed, its pages in place);
// one still being made for it is not waited for, and not made for nothing.
void* takeExpected(size_t size) {
    const size_t length = pageRounded(size);
    std::lock_guard<std::mutex> hold(mappingsLock());
    auto& all = expectedBlocks();
    if (all.empty() || length == 0) return nullptr;
    const auto fits = [&](const Expected& e) {
        return e.length >= length && e.length - length <= pageSize();
    };
    auto ready = std::find_if(all.begin(), all.end(), [&](const Expected& e) { return e.block && fits(e); });
    if (ready == all.end()) {
        auto coming = std::find_if(all.begin(), all.end(), fits);
        if (coming != all.end()) all.erase(coming); // given back once made
        return nullptr;
    }
    void* block = ready->block;
    all.erase(ready);
    return block;
}

void askForSlab();
void giveBack(void* block, size_t length);

// A block of `size` bytes cut from the memory made ready ahead, if it has room for it (its pages
// in place, and zeroed when `zeroed`); null if it has not. The pixels of most pictures' copies are
// smaller than a mapping, and the allocator handed them pages the system put in place one by one
// as the copy was first written: a screen's first frames made a megabyte of them in a frame, and
// waited a millisecond for the pages. Takes from the piece with the least room that fits, so that
// room for big blocks lasts; a piece whose room is too small for any block goes back.
void* takeWarm(size_t size, bool zeroed) {
    const size_t length = pageRounded(size);
    void* block = nullptr;
    bool wipe = false;
    std::vector<Slab> spent;
    bool refill = false;
    {
        std::lock_guard<std::mutex> hold(mappingsLock());
        auto& slabs = warmSlabs();
        Slab* best = nullptr;
        for (Slab& s : slabs)
            if (s.left() >= length && (!best || s.left() < best->left())) best = &s;
        if (best && length > 0) {
            block = best->next;
            best->next += length;
            wipe = zeroed && best->used;
            mappings().emplace(block, Mapping{length, true});
        }
        for (auto it = slabs.begin(); it != slabs.end();) {
            if (it->left() >= kWarmFrom) {
                ++it;
                continue;
            }
            spent.push_back(*it);
            it = slabs.erase(it);
        }
        refill = !slabComing && warmBytes() < kWarmAtLeast;
        slabComing = slabComing || refill;
    }
    for (const Slab& s : spent)
        if (s.left() > 0) giveBack(s.next, s.left());
    if (refill) askForSlab();
    if (wipe) std::memset(block, 0, length);
    return block;
}

// A block for SDL of `size` bytes (zeroed when `zeroed`), if one of ours will do.
void* takeOurs(size_t size, bool zeroed) {
    if (size >= kMappedFrom)
        if (void* block = takeExpected(size)) return block; // made zeroed
    if (size >= kWarmFrom)
        if (void* block = takeWarm(size, zeroed)) return block;
    return size >= kMappedFrom ? mapBlock(size) : nullptr; // mapped memory starts zeroed
}

void* SDLCALL allocate(size_t size) {
    if (void* block = takeOurs(size, false)) return block;
    return earlierMalloc(size);
}

void* SDLCALL allocateZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    if (void* block = takeOurs(count * size, true)) return block;
    return earlierCalloc(count, size);
}

// Whether freed `block`, cut from the memory made ready ahead, joined it again; else its length
// if it is one of ours (to give back), or 0.
bool rejoinWarm(void* block, size_t& length) {
    length = 0;
    if (!mayBeMapped(block)) return false;
    std::lock_guard<std::mutex> hold(mappingsLock());
    auto it = mappings().find(block);
    if (it == mappings().end()) return false;
    length = it->second.length;
    if (!it->second.cut || warmBytes() + length > kWarmAtMost) return false;
    mappings().erase(it);
    auto* start = static_cast<uint8_t*>(block);
    warmSlabs().push_back({start, start + length, true});
    return true;
}

// Blocks asked for ahead are made, and freed ones given back, on a thread of their own. Giving
// megabytes back takes the system a while (a screen's copies going at its end took a millisecond
// and more of the frame), and the workers may all be decoding pictures for a while when a block
// is wanted within a frame or two, or a screen's blocks had better go before the next screen's
// are made.
struct Preparer {
    struct Work {
        uint64_t id; // a block to make for this expectation, or
        size_t length;
        void* block; // one to give back, or neither: a slab to make
    };
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Work> queue;
    bool running = false;
};

Preparer& preparer() {
    static auto* one = new Preparer; // lives to the very end, as its thread does
    return *one;
}

// Takes the blocks nobody asked for in time off the list; the caller gives them back.
std::vector<Expected> takeStale(std::chrono::steady_clock::time_point now) {
    std::vector<Expected> stale;
    auto& all = expectedBlocks();
    for (auto it = all.begin(); it != all.end();) {
        if (now - it->since <= kExpectedFor) {
            ++it;
            continue;
        }
        if (it->block) stale.push_back(*it);
        it = all.erase(it);
    }
    return stale;
}

// Slabs until the memory ready ahead is back at what it is kept at (on the memory thread).
void makeSlabs() {
    for (;;) {
        void* made = mapBlock(kSlab, true);
        std::lock_guard<std::mutex> hold(mappingsLock());
        if (made) {
            auto* start = static_cast<uint8_t*>(made);
            warmSlabs().push_back({start, start + kSlab, false});
        }
        if (!made || warmBytes() >= kWarmAtLeast) {
            slabComing = false;
            return;
        }
    }
}

void prepareBlocks() {
    // Woken as the frame asks for a block, at the frame's priority it took the frame's core for
    // as long as mapping the block lasted.
    runInBackground();
    Preparer& p = preparer();
    for (;;) {
        Preparer::Work next{};
        {
            std::unique_lock<std::mutex> hold(p.lock);
            // Now and then, with nothing to make, the blocks left untaken go back.
            if (!p.wake.wait_for(hold, kExpectedFor, [&] { return !p.queue.empty(); })) {
                hold.unlock();
                std::vector<Expected> stale;
                {
                    std::lock_guard<std::mutex> mapped(mappingsLock());
                    stale = takeStale(std::chrono::steady_clock::now());
                }
                for (const Expected& e : stale)
                    unmapBlock(e.block, e.length);
                continue;
            }
            next = p.queue.front();
            p.queue.pop_front();
        }
        if (next.block) {
            unmapBlock(next.block, next.length);
            continue;
        }
        if (next.id == 0) {
            makeSlabs();
            continue;
        }
        const uint64_t id = next.id;
        const size_t length = next.length;
        {
            // Not made at all when an allocation has come for it meanwhile.
            std::lock_guard<std::mutex> hold(mappingsLock());
            auto& all = expectedBlocks();
            if (std::none_of(all.begin(), all.end(), [id](const Expected& e) { return e.id == id; }))
                continue;
        }
        void* block = mapBlock(length);
        if (!block) continue;
        {
            std::lock_guard<std::mutex> hold(mappingsLock());
            auto& all = expectedBlocks();
            auto it = std::find_if(all.begin(), all.end(), [id](const Expected& e) { return e.id == id; });
            if (it != all.end()) {
                it->block = block;
                continue;
            }
        }
        unmapBlock(block, length); // no longer wanted
    }
}

// The memory thread, unless it runs already. Under p.lock.
void startPreparer(Preparer& p) {
    if (p.running) return;
    p.running = true;
    std::thread(prepareBlocks).detach();
}

// Blocks to give back go ahead of those to make. The thread is woken only when it may be waiting:
// a screen's copies freed at its end are hundreds of blocks.
void submitToPreparer(Preparer::Work work) {
    Preparer& p = preparer();
    bool idle = false;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        idle = p.queue.empty();
        if (work.block)
            p.queue.push_front(work);
        else
            p.queue.push_back(work);
        startPreparer(p);
    }
    if (idle) p.wake.notify_one();
}

void askForSlab() {
    submitToPreparer({0, kSlab, nullptr});
}

void giveBack(void* block, size_t length) {
    submitToPreparer({0, length, block});
}

void SDLCALL release(void* block) {
    if (!block) return;
    size_t length = 0;
    if (rejoinWarm(block, length)) return;
    if (length > 0)
        giveBack(block, length);
    else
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
    release(block);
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
        installed = true;
        // Started now: starting it in the frame that first asked for a block cost that frame
        // a tenth of a millisecond. Its first work is the memory to cut blocks from.
        {
            std::lock_guard<std::mutex> hold(mappingsLock());
            slabComing = true;
        }
        askForSlab();
#endif
    });
}

void expectSdlAllocation(size_t bytes) {
    if (!installed || bytes < kMappedFrom || bytes > SIZE_MAX / 2) return;
    const size_t length = pageRounded(bytes + kAskedBeyond);
    const auto now = std::chrono::steady_clock::now();
    std::vector<Expected> stale;
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> hold(mappingsLock());
        stale = takeStale(now);
        auto& all = expectedBlocks();
        size_t waiting = 0;
        for (const Expected& e : all)
            waiting += e.length;
        if (waiting + length <= kExpectedAtMost) {
            id = ++lastExpectedId;
            all.push_back({id, length, nullptr, now});
        }
    }
    for (const Expected& e : stale)
        giveBack(e.block, e.length);
    if (id != 0) submitToPreparer({id, length, nullptr});
}

size_t sdlBytesMadeAhead() {
    std::lock_guard<std::mutex> hold(mappingsLock());
    size_t bytes = 0;
    for (const Expected& e : expectedBlocks())
        if (e.block) bytes += e.length;
    return bytes;
}

size_t sdlBytesKeptWarm() {
    std::lock_guard<std::mutex> hold(mappingsLock());
    return warmBytes();
}

bool isMappedSdlAllocation(const void* block) {
    return block && mappedLength(block) != 0;
}

} // namespace stage
