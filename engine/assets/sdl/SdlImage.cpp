// Image decoding through SDL_image.
#include "stage/assets/Image.h"
#include "stage/assets/PngRows.h"
#include "stage/platform/sdl/SdlThreads.h"
#include "stage/runtime/WorkerPool.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace stage {

namespace {
// Pictures decode on the worker threads, where SDL keeps its per-thread error text: free it as
// each worker ends.
const bool freesThreadData = (WorkerPool::setThreadEnd(SDL_TLSCleanup), true);
} // namespace

bool decodeImageFile(const std::string& path, Image& out, std::string& why) {
    // A PNG is read a row at a time straight into the image, with no whole surface beside it.
    if (looksLikePng(path)) return decodePngAt(path, 0, 0, out, why);
    prepareSdlForThreads(); // several of these run at once, on the workers
    // Loading sets the decoders up on first use; done once here, it is never done by two threads.
    static std::once_flag ready;
    std::call_once(ready, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        why = IMG_GetError();
        return false;
    }
    out = Image(loaded->w, loaded->h);
    // Straight into the image where SDL can convert the format; through a converted surface for
    // the formats it cannot (palettes).
    SDL_LockSurface(loaded);
    const bool direct =
        SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                          SDL_PIXELFORMAT_RGBA32, out.rgba.data(), loaded->w * 4) == 0;
    SDL_UnlockSurface(loaded);
    if (direct) {
        SDL_FreeSurface(loaded);
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        why = SDL_GetError();
        return false;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.row(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace stage
