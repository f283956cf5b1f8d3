#pragma once

#include <cstddef>

namespace stage {

// The pixels of pictures, copies and frames are SDL's largest allocations, megabytes each, and the
// system hands out memory a page of 4 KB at a time, on first touch: here that costs a few
// microseconds a page, so making a copy as big as a 1080x2340 frame took ten milliseconds before a
// pixel of it was written, and it was taken in the middle of a frame. From the first call on,
// every SDL allocation of a quarter of a megabyte or more is mapped on its own with every page
// put in place at once (a third less time), in the thread that asks for it, unless it was asked
// for ahead (see expectSdlAllocation()); it goes back to the system once it is freed, on a thread
// of its own (unmapping megabytes takes a while too). One of 16 KB or more (most copies' pixels)
// is cut, while there is room, from a megabyte or two that thread keeps mapped with their pages
// in place, and is cut again once freed; a mapping in the asking thread is made for it only
// from a quarter of a megabyte on. Smaller ones go where they went before, and so does anything
// allocated before. Called from prepareSdlForThreads().
void mapLargeSdlAllocations();

// Whether `block` (as SDL_malloc returned it) is one of those mappings, or was cut from that memory.
bool isMappedSdlAllocation(const void* block);

// Says that SDL is about to allocate about `bytes` (a texture's pixels, once the picture they are
// made from is ready): a block that size is mapped and its pages put in place on a thread of its
// own, and the first allocation it fits takes it as it is, so that the frame which makes the
// texture does not wait for the system's pages (a 14 MB copy took 9 ms to make, and 1 ms so). An
// allocation that comes before the block is ready maps its own as usual (the block being made
// then goes back); a block not taken within a few seconds goes back too. Does nothing for sizes
// that are not mapped, or before mapLargeSdlAllocations().
void expectSdlAllocation(size_t bytes);
// The bytes of the blocks made ready that way and not taken yet.
size_t sdlBytesMadeAhead();
// The bytes ready to cut blocks from.
size_t sdlBytesKeptWarm();

} // namespace stage
