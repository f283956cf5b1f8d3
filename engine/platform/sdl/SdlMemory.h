#pragma once

#include <cstddef>

namespace stage {

// The pixels of pictures, copies and frames are SDL's largest allocations, megabytes each, and the
// system hands out memory a page of 4 KB at a time, on first touch: here that costs a few
// microseconds a page, so making a copy as big as a 1080x2340 frame took ten milliseconds before a
// pixel of it was written, and it was taken in the middle of a frame. From the first call on, every
// SDL allocation of a megabyte or more is mapped on its own with every page put in place at once
// (a third less time), in the thread that asks for it; it goes back to the system once it is
// freed, on a worker when the workers run (unmapping megabytes takes a while too). Smaller ones
// go where they went before, and so does anything allocated before. Called from
// prepareSdlForThreads().
void mapLargeSdlAllocations();

// Whether `block` (as SDL_malloc returned it) is one of those mappings.
bool isMappedSdlAllocation(const void* block);

} // namespace stage
