#include "stage/platform/sdl/SdlThreads.h"
#include "stage/platform/sdl/SdlMemory.h"

#include <SDL.h>

#include <mutex>

namespace stage {

void prepareSdlForThreads() {
    static std::once_flag ready;
    std::call_once(ready, [] {
        mapLargeSdlAllocations();
        SDL_HasSSE2(); // the processor's features, read once and kept
        // The converters are chosen from those features as the first conversion is planned.
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);
    });
}

} // namespace stage
