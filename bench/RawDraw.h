#pragma once

#include "stage/render/Renderer.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace bench {

// The draw list of one frame as the SDL calls a hand-written renderer would make, worked out in
// advance: replaying it costs nothing but SDL's own work.
class RawDraw : public stage::Renderer {
public:
    explicit RawDraw(int pixelWidth, int pixelHeight);
    ~RawDraw() override;

    // Recording: the engine draws into this once.
    void setViewport(int, int, float) override {}
    void beginFrame(stage::Color4 clear) override;
    void endFrame() override {}
    void drawQuad(const stage::Texture& texture, const stage::Rect& src, const stage::Rect& dst,
                  const stage::Transform& world, stage::Color3 color, uint8_t opacity) override;
    void fillRect(const stage::Rect& dst, const stage::Transform& world, stage::Color4 color) override;
    void pushClip(const stage::Rect&) override {}
    void popClip() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    // Issues the recorded frame.
    void replay();
    SDL_Surface* surface() const { return surface_; }
    size_t size() const { return commands_.size(); }

private:
    enum class Kind { Copy, CopyEx, Geometry, Fill };
    struct Command {
        Kind kind;
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
        SDL_Color color;
        SDL_Vertex quad[4];
    };
    SDL_Texture* upload(const stage::Texture& texture);

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    int height_;
    float scale_;
    SDL_Color clear_{};
    std::map<const stage::Texture*, SDL_Texture*> textures_;
    std::vector<Command> commands_;
};

} // namespace bench
