/*
 * Records one frame of engine drawing as ready-made SDL calls and replays it on a software
 * renderer. beginFrame empties the list, drawQuad and fillRect turn each call into a Command in
 * pixel coordinates, and replay issues the commands in the order they were recorded. The geometry
 * and the texture uploads are finished while recording, so replay can run any number of times
 * without touching the scene. Uploaded textures are kept from one recording to the next.
 */
#include "RawDraw.h"

#include "stage/assets/Texture.h"
#include "stage/render/sdl/SdlRenderer.h"

#include <cmath>
#include <numbers>

namespace bench {

using namespace stage;

// The renderer draws into surface_, so surface_ must stay declared before renderer_ in the class.
// The scale maps a design width of 480 to the pixel width: 360 pixels give 0.75.
RawDraw::RawDraw(int w, int h)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
      renderer_(SDL_CreateSoftwareRenderer(surface_)), height_(h), scale_(float(w) / 480) {}

// The order matters: textures belong to the renderer and the renderer draws into the surface, so
// each is freed before what it depends on.
RawDraw::~RawDraw() {
    for (auto& [source, texture] : textures_)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

SDL_Texture* RawDraw::upload(const Texture& texture) {
    // The reference points into the map, where a new key starts as null, so assigning t below also
    // stores it. The key is the texture's address, so a recorded Texture must stay alive while its
    // entry is in use.
    SDL_Texture*& t = textures_[&texture];
    if (!t) {
        // The same texture format as the engine's, so both draw with the same blitters.
        SDL_Surface* pixels = SdlRenderer::surfaceFrom(texture.getImage());
        t = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_FreeSurface(pixels);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

void RawDraw::beginFrame(Color4 clear) {
    commands_.clear();
    clear_ = {clear.r, clear.g, clear.b, clear.a};
}

// Picks the cheapest SDL call that can show the transform: a plain or flipped copy when the axes
// stay straight, a rotated copy when they are turned but still perpendicular, and two triangles
// when the quad is skewed.
void RawDraw::drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                       Color3 color, uint8_t opacity) {
    Command c{};
    c.texture = upload(texture);
    c.src = {int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)};
    c.color = {color.r, color.g, color.b, opacity};
    // World design units to pixels, y down.
    float a = scale_ * world.a, b = -scale_ * world.b, cc = scale_ * world.c, d = -scale_ * world.d;
    float tx = scale_ * world.tx, ty = float(height_) - scale_ * world.ty;
    float size = std::fabs(a) + std::fabs(b) + std::fabs(cc) + std::fabs(d);
    if (std::fabs(b) <= 1e-5f * size && std::fabs(cc) <= 1e-5f * size) {
        float x0 = a * dst.minX() + tx, x1 = a * dst.maxX() + tx, y0 = d * dst.minY() + ty,
              y1 = d * dst.maxY() + ty;
        // Edges are rounded, not the width, so two quads that share an edge still meet. Edges at
        // 10.4 and 20.6 become 10 and 21, a width of 11.
        float left = std::round(std::fmin(x0, x1)), right = std::round(std::fmax(x0, x1));
        float top = std::round(std::fmin(y0, y1)), bottom = std::round(std::fmax(y0, y1));
        c.dst = {left, top, right - left, bottom - top};
        // Because of the y flip, an upright quad has a negative d, so a positive d means it is
        // mirrored vertically.
        c.flip = SDL_RendererFlip((a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d > 0 ? SDL_FLIP_VERTICAL : 0));
        c.kind = c.flip == SDL_FLIP_NONE ? Kind::Copy : Kind::CopyEx;
        commands_.push_back(c);
        return;
    }
    float lx = std::hypot(a, b), ly = std::hypot(cc, d);
    // The dot product of the two transformed axes is near zero when they are perpendicular. The
    // tolerance grows with their lengths, so scale does not affect the choice.
    if (std::fabs(a * cc + b * d) <= 1e-5f * lx * ly) {
        // SDL turns the copy about the centre of dst when no pivot is given, so dst is the
        // unrotated rectangle placed around the transformed centre.
        float cx = a * dst.midX() + cc * dst.midY() + tx, cy = b * dst.midX() + d * dst.midY() + ty;
        float w = dst.size.width * lx, h = dst.size.height * ly;
        c.dst = {cx - w / 2, cy - h / 2, w, h};
        c.angle = std::atan2(b, a) * 180 / std::numbers::pi;
        // The y flip makes the determinant negative for an unmirrored quad. A positive one means a
        // mirror, and since the angle comes from the x axis, it is shown as a vertical flip.
        c.flip = a * d - b * cc > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        c.kind = Kind::CopyEx;
        commands_.push_back(c);
        return;
    }
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    const float xs[4] = {dst.minX(), dst.maxX(), dst.maxX(), dst.minX()};
    const float ys[4] = {dst.minY(), dst.minY(), dst.maxY(), dst.maxY()};
    const float us[4] = {src.minX() / tw, src.maxX() / tw, src.maxX() / tw, src.minX() / tw};
    // Corners start at the bottom left in design space, while v grows downwards in the image, so
    // the bottom corners take the larger v.
    const float vs[4] = {src.maxY() / th, src.maxY() / th, src.minY() / th, src.minY() / th};
    for (int i = 0; i < 4; ++i)
        c.quad[i] = {{a * xs[i] + cc * ys[i] + tx, b * xs[i] + d * ys[i] + ty}, c.color, {us[i], vs[i]}};
    c.kind = Kind::Geometry;
    commands_.push_back(c);
}

void RawDraw::fillRect(const Rect& dst, const Transform& world, Color4 color) {
    Command c{};
    c.kind = Kind::Fill;
    c.color = {color.r, color.g, color.b, color.a};
    // Only two opposite corners are mapped, so world must not rotate or mirror the rectangle. The
    // top edge in pixels comes from p1, the corner with the larger y.
    Vec2 p0 = world.apply(dst.origin), p1 = world.apply({dst.maxX(), dst.maxY()});
    c.dst = {p0.x * scale_, float(height_) - p1.y * scale_, (p1.x - p0.x) * scale_, (p1.y - p0.y) * scale_};
    commands_.push_back(c);
}

void RawDraw::replay() {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    for (const Command& c : commands_) {
        switch (c.kind) {
        case Kind::Copy:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
            break;
        case Kind::CopyEx:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
            break;
        case Kind::Geometry:
            // Colour and alpha mods stay on a texture between calls, and a copy may have set them.
            // They are reset because the vertices already carry the tint and opacity.
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_RenderGeometry(renderer_, c.texture, c.quad, 4, indices, 6);
            break;
        case Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_,
                                       c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(renderer_, &c.dst);
            break;
        }
    }
    // SDL may queue drawing until it is presented, so this puts the cost of the drawing inside
    // replay.
    SDL_RenderPresent(renderer_);
}

} // namespace bench
