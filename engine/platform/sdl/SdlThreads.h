#pragma once

namespace stage {

// SDL works out a few things once, on first use, without any locking: the processor's features
// (which SIMD routines it may call, how it aligns pixel rows) and, from them, its sample format
// converters. Threads getting there at once can leave them wrong for the rest of the run: pictures
// decoding on several workers can leave SDL sure the processor has no SIMD at all, and the audio
// opener loading a sound meanwhile left it with no sample converters, so no sound could be loaded.
// Every SDL backend that may run beside another thread's SDL calls (the window, the renderer,
// picture decoding, fonts, audio) calls this first; the first call does the set-up, others wait.
// It also maps SDL's large allocations on their own (see mapLargeSdlAllocations()).
void prepareSdlForThreads();

} // namespace stage
