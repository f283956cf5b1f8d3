// TrueType fonts through SDL_ttf.
#include "stage/assets/SystemFont.h"
#include "stage/platform/sdl/SdlThreads.h"

#include <SDL_ttf.h>

#include <cstring>

namespace stage {

namespace {

// Owns one open TTF_Font from construction until the destructor closes it. Copying is deleted
// because two owners would close the same font twice.
class SdlFontFace : public FontFace {
public:
    explicit SdlFontFace(TTF_Font* font) : font_(font) {}
    ~SdlFontFace() override { TTF_CloseFont(font_); }
    SdlFontFace(const SdlFontFace&) = delete;
    SdlFontFace& operator=(const SdlFontFace&) = delete;

    float measure(const std::string& text) const override {
        int w = 0, h = 0;
        // SDL_ttf returns non-zero on failure, so a failed measurement gives width 0 just as empty
        // text does.
        if (text.empty() || TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0) return 0;
        return float(w);
    }
    float lineSkip() const override { return float(TTF_FontLineSkip(font_)); }
    bool render(const std::string& text, Image& out) const override {
        SDL_Surface* ink = TTF_RenderUTF8_Blended(font_, text.c_str(), {255, 255, 255, 255});
        if (!ink) return false;
        // RGBA32 means the bytes lie in R, G, B, A order on any endianness, which is what the
        // plain copy below relies on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(ink, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(ink);
        if (!rgba) return false;
        out = Image(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        // Copied row by row because pitch may exceed the visible width: a 5-pixel row carries 20
        // bytes, but the next may start further on.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.row(y),
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                        size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    TTF_Font* font_;
};

} // namespace

// On failure returns null with the reason in why; on success why is left untouched.
std::unique_ptr<FontFace> openFontFile(const std::string& path, int pointSize, std::string& why) {
    prepareSdlForThreads(); // text is drawn while pictures may be decoding on the workers
    // Skips TTF_Init once the library is up, since SDL_ttf counts each successful start.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        why = std::string("cannot start the font renderer: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        why = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<SdlFontFace>(font);
}

} // namespace stage
