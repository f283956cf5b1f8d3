#pragma once

#include "stage/assets/Image.h"
#include "stage/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace stage {

// The Renderer over SDL_Renderer: in a window (accelerated where there is a GPU) or offscreen into
// a surface with the software renderer, which needs no display. Each quad goes through the
// cheapest SDL call that draws it exactly: a plain copy when it is axis-aligned (mirrored by flip
// flags), a rotated copy when it is a rotated rectangle, geometry only for skewed quads.
class SdlRenderer : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    static std::unique_ptr<SdlRenderer> createOffscreen(int pixelWidth, int pixelHeight);
    ~SdlRenderer() override;

    void setViewport(int pixelWidth, int pixelHeight, float designHeight) override;
    void beginFrame(Color4 clear) override;
    void endFrame() override;
    void drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                  Color3 color, uint8_t opacity) override;
    void fillRect(const Rect& dst, const Transform& world, Color4 color) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    // Call between frames; writes the last finished frame.
    bool saveScreenshot(const std::string& path) override;

    // How many quads each path drew in the last finished frame.
    struct Stats {
        int copies = 0, rotatedCopies = 0, geometry = 0, fills = 0;
        int plainCopies = 0; // of the copies, those drawn pixel for pixel (no scaling)
    };
    const Stats& lastFrameStats() const { return lastStats_; }
    // The pixels held by the copies of every texture this renderer has, in bytes.
    size_t textureBytes() const;
    // The same for one texture's copies (0 when this renderer has none).
    size_t textureBytes(const Texture& texture) const;
    SDL_Renderer* sdl() const { return renderer_; }
    // A new surface holding the image in the frame's own pixel format (ARGB8888), whose blits the
    // software renderer does fastest; null (with SDL's error set) when it cannot be made.
    static SDL_Surface* surfaceFrom(const Image& image);
    // The frame in memory (offscreen only).
    SDL_Surface* surface() const { return surface_; }

private:
    // A copy of one rectangle of a texture, prepared at the screen's scale: its place and size in
    // the texture's pixels, and its own size.
    struct Region {
        SDL_Texture* copy = nullptr;
        int x = 0, y = 0, sourceW = 0, sourceH = 0;
        int w = 0, h = 0;
    };
    struct TextureData;
    SdlRenderer() = default;
    bool createOffscreenTarget(int w, int h);
    // The SDL copy of a texture, prepared once for this renderer's pixels per design unit.
    TextureData* textureFor(const Texture& texture);
    SDL_Texture* upload(const Image& image, const std::string& name);
    SDL_Texture* preparedCopy(TextureData& data, const Texture& texture);
    void noteDrawn(TextureData& data, const Texture& texture);
    // The copy of a whole texture prepared at the size it is being stretched to, once it has been
    // drawn at that size before; null to draw from the usual copy.
    SDL_Texture* sizedCopy(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                           const Transform& pixels);
    void copyAxisAligned(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst, const Transform& pixels);
    void copyRotated(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst, const Transform& pixels);
    // The copy of the rectangle src of a texture drawn a region at a time, made when first needed.
    const Region* regionCopy(TextureData& data, const Texture& texture, const Rect& src);
    // uv: the quad's source in fractions of the pixels its copy was made from.
    void drawSkewed(SDL_Texture* tex, const Rect& uv, const Rect& dst, const Transform& pixels,
                    SDL_Color color);
    void dropTextures();
    void applyClip();
    // Design units of world space to pixels: x right, y down.
    Transform toPixels(const Transform& world) const {
        return {scale_ * world.a,  -scale_ * world.b, scale_ * world.c,
                -scale_ * world.d, scale_ * world.tx, float(pixelHeight_) - scale_ * world.ty};
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr; // window mode: the frame is drawn here so it can be read back
    int pixelWidth_ = 0, pixelHeight_ = 0;
    float scale_ = 1;
    uint64_t frameNumber_ = 0;
    std::vector<SDL_Rect> clips_;
    bool clipEmpty_ = false;
    bool frameFinished_ = false;
    std::unordered_set<const Texture*> cached_;
    Stats stats_, lastStats_;
};

} // namespace stage
