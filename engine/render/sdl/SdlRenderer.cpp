#include "stage/render/sdl/SdlRenderer.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace stage {

// The SDL copy of a texture; removes itself from its renderer's list when the texture goes.
// The SDL copies of a texture; removes itself from its renderer's list when the texture goes.
// A texture is prepared once at the screen's scale, so that drawing it at its own size is a plain
// copy; when the screen has fewer pixels than the texture, a copy as it is serves the quads drawn
// at any other size (grown, shrunk, turned), so they keep every pixel of detail.
struct SdlRenderer::TextureData final : Texture::RendererData {
    TextureData(SdlRenderer* r, const Texture* t) : owner(r), source(t) {}
    ~TextureData() override {
        owner->cached_.erase(source);
        for (SDL_Texture* t : {prepared, asIs, sized})
            if (t) SDL_DestroyTexture(t);
        for (auto& [rect, region] : regions)
            if (region.copy) SDL_DestroyTexture(region.copy);
    }
    SdlRenderer* owner;
    const Texture* source;
    SDL_Texture* prepared = nullptr; // at the screen's scale (or as it is when that is 1), when needed
    int preparedW = 0, preparedH = 0;
    float scaleX = 1, scaleY = 1; // prepared pixels per texture pixel
    SDL_Texture* asIs = nullptr;  // made when first needed
    bool opaque = false;          // no pixel lets anything through: copies need no blending
    // A whole texture drawn stretched at the same size two frames running (a background fitted to
    // the screen) gets a copy prepared at that size too.
    SDL_Texture* sized = nullptr;
    int sizedW = 0, sizedH = 0, lastW = 0, lastH = 0;
    // The frames it was drawn in: after two the renderer knows which copies it needs, and lets go
    // of the texture's own pixels where it can decode them again.
    uint64_t lastFrame = 0;
    int framesDrawn = 0;
    // A sheet's page too large to prepare whole for the screen (a less dense set's page enlarged
    // past the largest copy) is not uploaded as it is: each frame drawn from it gets a copy of its
    // own at the screen's scale, so a screen showing one frame of a large page holds that frame.
    bool byRegion = false;
    std::map<std::array<int, 4>, Region> regions; // by source x, y, width, height
};

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        logError(std::string("cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r->renderer_, &w, &h);
    r->setViewport(w, h, 480.0f * float(h) / float(std::max(w, 1)));
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int pixelWidth, int pixelHeight) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->createOffscreenTarget(pixelWidth, pixelHeight)) return nullptr;
    return r;
}

bool SdlRenderer::createOffscreenTarget(int w, int h) {
    dropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        logError(std::string("cannot create the offscreen renderer: ") + SDL_GetError());
        return false;
    }
    pixelWidth_ = surface_->w;
    pixelHeight_ = surface_->h;
    scale_ = float(pixelWidth_) / 480;
    frameFinished_ = false;
    return true;
}

SdlRenderer::~SdlRenderer() {
    dropTextures();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SdlRenderer::dropTextures() {
    auto all = std::move(cached_);
    cached_.clear();
    for (const Texture* t : all)
        t->dropRendererData();
}

void SdlRenderer::setViewport(int pixelWidth, int pixelHeight, float) {
    if (!window_) {
        if (pixelWidth != pixelWidth_ || pixelHeight != pixelHeight_)
            createOffscreenTarget(pixelWidth, pixelHeight);
        return;
    }
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
    const float scale = float(pixelWidth_) / 480;
    // Textures are prepared for one scale: a new one prepares them again as they are drawn.
    if (scale != scale_) dropTextures();
    scale_ = scale;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameFinished_ = false;
    if (SDL_RenderTargetSupported(renderer_))
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth_,
                                   pixelHeight_);
}

SDL_Surface* SdlRenderer::surfaceFrom(const Image& image) {
    // The image's bytes are R, G, B, A in memory: SDL's RGBA32 on either byte order.
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(view);
    return converted;
}

size_t SdlRenderer::textureBytes() const {
    size_t bytes = 0;
    for (const Texture* t : cached_)
        bytes += textureBytes(*t);
    return bytes;
}

size_t SdlRenderer::textureBytes(const Texture& texture) const {
    auto* data = static_cast<TextureData*>(texture.rendererData(this));
    if (!data) return 0;
    size_t bytes = 0;
    for (SDL_Texture* copy : {data->prepared, data->asIs, data->sized}) {
        int w = 0, h = 0;
        if (copy && SDL_QueryTexture(copy, nullptr, nullptr, &w, &h) == 0) bytes += size_t(w) * size_t(h) * 4;
    }
    for (const auto& [rect, region] : data->regions)
        if (region.copy) bytes += size_t(region.w) * size_t(region.h) * 4;
    return bytes;
}

SDL_Texture* SdlRenderer::upload(const Image& image, const std::string& name) {
    // Blits from the frame's own pixel format are the software renderer's fastest. The pixels go
    // over a band of rows at a time, so no second full copy of them is ever made here.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) {
        logError("cannot upload texture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    constexpr int kBand = 64;
    std::vector<uint32_t> band(size_t(image.width) * kBand);
    for (int top = 0; top < image.height; top += kBand) {
        const int rows = std::min(kBand, image.height - top);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* in = image.row(top + y);
            uint32_t* out = &band[size_t(y) * size_t(image.width)];
            for (int x = 0; x < image.width; ++x, in += 4)
                out[x] =
                    uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | uint32_t(in[2]);
        }
        const SDL_Rect part{0, top, image.width, rows};
        if (SDL_UpdateTexture(t, &part, band.data(), image.width * 4) != 0) {
            logError("cannot upload texture " + name + ": " + SDL_GetError());
            SDL_DestroyTexture(t);
            return nullptr;
        }
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Smooth scaling on a GPU; the software renderer stays exact and fast with nearest pixels.
    SDL_SetTextureScaleMode(t, window_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

SdlRenderer::TextureData* SdlRenderer::textureFor(const Texture& texture) {
    if (auto* data = static_cast<TextureData*>(texture.rendererData(this))) return data;
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const PixelSize prepared = texture.preparedSize(scale_);
    auto data = std::make_unique<TextureData>(this, &texture);
    data->preparedW = prepared.width;
    data->preparedH = prepared.height;
    data->scaleX = float(prepared.width) / float(w);
    data->scaleY = float(prepared.height) / float(h);
    data->opaque = texture.isOpaque();
    data->byRegion = texture.isSheetPage() && prepared == PixelSize{w, h} &&
                     std::fabs(scale_ / texture.getDensity() - 1) > 1e-3f;
    TextureData* kept = data.get();
    texture.setRendererData(this, std::move(data));
    cached_.insert(&texture);
    return kept;
}

SDL_Texture* SdlRenderer::preparedCopy(TextureData& data, const Texture& texture) {
    if (data.prepared) return data.prepared;
    const bool ownSize =
        data.preparedW == texture.getPixelsWide() && data.preparedH == texture.getPixelsHigh();
    data.prepared =
        ownSize ? upload(texture.getImage(), texture.getFileName())
                : upload(texture.resampledTo({data.preparedW, data.preparedH}), texture.getFileName());
    return data.prepared;
}

const SdlRenderer::Region* SdlRenderer::regionCopy(TextureData& data, const Texture& texture,
                                                   const Rect& src) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const int x0 = std::clamp(int(std::floor(src.minX())), 0, w - 1),
              y0 = std::clamp(int(std::floor(src.minY())), 0, h - 1);
    const int x1 = std::clamp(int(std::ceil(src.maxX())), x0 + 1, w),
              y1 = std::clamp(int(std::ceil(src.maxY())), y0 + 1, h);
    auto [it, made] = data.regions.try_emplace({x0, y0, x1 - x0, y1 - y0});
    Region& r = it->second;
    if (made) {
        // Edges at the pixels the whole page's copy would have them at, so pieces meet.
        const float k = scale_ / texture.getDensity();
        auto at = [k](int v) { return int(std::lround(float(v) * k)); };
        r = {nullptr, x0, y0, x1 - x0, y1 - y0, std::max(1, at(x1) - at(x0)), std::max(1, at(y1) - at(y0))};
        r.copy =
            upload(texture.regionAt({r.x, r.y, r.sourceW, r.sourceH}, {r.w, r.h}), texture.getFileName());
    }
    return r.copy ? &r : nullptr;
}

void SdlRenderer::noteDrawn(TextureData& data, const Texture& texture) {
    if (data.lastFrame == frameNumber_) return;
    data.lastFrame = frameNumber_;
    // Enlarged, at its own scale or drawn from a denser set than the screen needs, no copy as it is
    // will be wanted: one copy of the pixels. A sheet's page is drawn a frame at a time, never
    // stretched whole, and a backdrop keeps the size it was fitted to: their copies are all they
    // need from the first frame.
    const bool settled = ++data.framesDrawn >= 2 || texture.isSheetPage() || data.sized;
    if (settled && (data.scaleX >= 1 || texture.getDensity() > 1)) texture.releasePixels();
}

void SdlRenderer::beginFrame(Color4 clear) {
    ++frameNumber_;
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    stats_ = {};
}

void SdlRenderer::endFrame() {
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    lastStats_ = stats_;
    frameFinished_ = true;
}

namespace {

constexpr float kRadToDeg = 180 / std::numbers::pi_v<float>;

// Whether two numbers are equal up to float noise relative to the size of the transform (a
// rotation by 180 degrees leaves sin(pi) of about 1e-7, which must not count as a skew).
bool nearZero(float v, float scale) {
    return std::fabs(v) <= 1e-5f * scale;
}

} // namespace

void SdlRenderer::drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                           Color3 color, uint8_t opacity) {
    if (clipEmpty_ || opacity == 0) return;
    TextureData* data = textureFor(texture);
    if (!data) return;
    const Transform p = toPixels(world);
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    float sx = data->scaleX, sy = data->scaleY;
    // The source rectangle in the pixels the copy was made from: the texture's, or a region's.
    Rect from = src;
    float fromW = float(texture.getPixelsWide()), fromH = float(texture.getPixelsHigh());
    SDL_Texture* tex = sizedCopy(*data, texture, src, dst, p);
    if (tex) {
        sx = float(data->sizedW) / fromW;
        sy = float(data->sizedH) / fromH;
    } else if (data->byRegion) {
        const Region* region = regionCopy(*data, texture, src);
        if (!region) return;
        tex = region->copy;
        from.origin = {src.minX() - float(region->x), src.minY() - float(region->y)};
        fromW = float(region->sourceW);
        fromH = float(region->sourceH);
        sx = float(region->w) / fromW;
        sy = float(region->h) / fromH;
    } else {
        tex = preparedCopy(*data, texture);
        if (!tex) return;
    }
    // Fewer screen pixels than texture pixels: only a quad at its own size takes the prepared copy.
    const bool atOwnSize = nearZero(p.b, size) && nearZero(p.c, size) &&
                           std::fabs(std::fabs(p.a) - scale_) <= 1e-4f * scale_ &&
                           std::fabs(std::fabs(p.d) - scale_) <= 1e-4f * scale_;
    // (A denser set's prepared copy already has the screen's own detail: it serves every quad.)
    if (sx < 1 && !atOwnSize && tex == data->prepared && texture.getDensity() <= 1) {
        if (!data->asIs) data->asIs = upload(texture.getImage(), texture.getFileName());
        if (!data->asIs) return;
        tex = data->asIs;
        sx = sy = 1;
    }
    noteDrawn(*data, texture);
    const int x0 = int(std::lround(from.minX() * sx)), x1 = int(std::lround(from.maxX() * sx));
    const int y0 = int(std::lround(from.minY() * sy)), y1 = int(std::lround(from.maxY() * sy));
    const SDL_Rect pixels{x0, y0, x1 - x0, y1 - y0};
    const bool axisAligned = nearZero(p.b, size) && nearZero(p.c, size);
    // An opaque picture copies without blending, unless it is turned: the software renderer then
    // masks the corners the turn leaves empty, far slower than blending them away.
    SDL_SetTextureBlendMode(tex, data->opaque && opacity == 255 && axisAligned ? SDL_BLENDMODE_NONE
                                                                               : SDL_BLENDMODE_BLEND);
    if (axisAligned) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyAxisAligned(tex, pixels, dst, p);
    } else if (nearZero(p.a * p.c + p.b * p.d, std::hypot(p.a, p.b) * std::hypot(p.c, p.d))) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyRotated(tex, pixels, dst, p);
    } else {
        // Texture coordinates are fractions of the pixels the copy was made from.
        const Rect uv(from.minX() / fromW, from.minY() / fromH, from.size.width / fromW,
                      from.size.height / fromH);
        drawSkewed(tex, uv, dst, p, {color.r, color.g, color.b, opacity});
    }
}

SDL_Texture* SdlRenderer::sizedCopy(TextureData& data, const Texture& texture, const Rect& src,
                                    const Rect& dst, const Transform& p) {
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const bool whole =
        src.minX() == 0 && src.minY() == 0 && src.size.width == float(w) && src.size.height == float(h);
    if (!whole || !nearZero(p.b, size) || !nearZero(p.c, size)) return nullptr;
    const int tw = int(std::lround(std::fabs(p.a) * dst.size.width)),
              th = int(std::lround(std::fabs(p.d) * dst.size.height));
    if (std::abs(tw - data.preparedW) <= 1 && std::abs(th - data.preparedH) <= 1) return nullptr; // it fits
    if (data.sized && tw == data.sizedW && th == data.sizedH) return data.sized;
    // A size seen twice running has settled; a picture covering half the screen or more is a
    // backdrop fitted to it, which keeps its size from the first frame.
    const bool settled = (tw == data.lastW && th == data.lastH) ||
                         2.0f * float(tw) * float(th) >= float(pixelWidth_) * float(pixelHeight_);
    data.lastW = tw;
    data.lastH = th;
    if (!settled || tw <= 0 || th <= 0 || std::max(tw, th) > Texture::kLargestPrepared) return nullptr;
    for (SDL_Texture* old : {data.sized, data.prepared})
        if (old) SDL_DestroyTexture(old);
    // The copy at its own scale goes too: a fitted picture is seldom drawn any other way, and it
    // comes back should it be.
    data.prepared = nullptr;
    data.sized = upload(texture.resampledTo({tw, th}), texture.getFileName());
    data.sizedW = tw;
    data.sizedH = th;
    return data.sized;
}

void SdlRenderer::copyAxisAligned(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst,
                                  const Transform& p) {
    float x0 = p.a * dst.minX() + p.tx, x1 = p.a * dst.maxX() + p.tx;
    float y0 = p.d * dst.minY() + p.ty, y1 = p.d * dst.maxY() + p.ty;
    // Edges snap to whole pixels, each edge the same way for every quad, so pieces laid side by
    // side (a nine-slice, a tiled strip) meet without a seam.
    float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
    float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
    SDL_FRect to{left, top, right - left, bottom - top};
    // A quad drawn at its prepared size may come out a pixel off by rounding; draw it at exactly
    // its size, a plain copy instead of a scaled blit.
    if (std::fabs(to.w - float(from.w)) <= 1 && std::fabs(to.h - float(from.h)) <= 1) {
        to.w = float(from.w);
        to.h = float(from.h);
        ++stats_.plainCopies;
    }
    // Pixels run down, so an upright quad has p.d < 0; anything else is a mirror image.
    int flip = (p.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.d > 0 ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(renderer_, tex, &from, &to);
    else
        SDL_RenderCopyExF(renderer_, tex, &from, &to, 0, nullptr, SDL_RendererFlip(flip));
    ++stats_.copies;
}

void SdlRenderer::copyRotated(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst, const Transform& p) {
    // SDL turns the rectangle clockwise (in pixels, y down) about its centre; a mirrored quad is
    // its vertical flip turned by the angle of its x axis.
    float lenX = std::hypot(p.a, p.b), lenY = std::hypot(p.c, p.d);
    Vec2 centre = p.apply({dst.midX(), dst.midY()});
    float w = dst.size.width * lenX, h = dst.size.height * lenY;
    SDL_FRect to{centre.x - w / 2, centre.y - h / 2, w, h};
    bool mirrored = p.a * p.d - p.b * p.c > 0;
    SDL_RenderCopyExF(renderer_, tex, &from, &to, std::atan2(p.b, p.a) * kRadToDeg, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    ++stats_.rotatedCopies;
}

void SdlRenderer::drawSkewed(SDL_Texture* tex, const Rect& uv, const Rect& dst, const Transform& p,
                             SDL_Color color) {
    const float u0 = uv.minX(), u1 = uv.maxX(), v0 = uv.minY(), v1 = uv.maxY();
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 q = p.apply({x, y});
        return SDL_Vertex{{q.x, q.y}, color, {u, v}};
    };
    const SDL_Vertex quad[4] = {
        vertex(dst.minX(), dst.minY(), u0, v1), vertex(dst.maxX(), dst.minY(), u1, v1),
        vertex(dst.maxX(), dst.maxY(), u1, v0), vertex(dst.minX(), dst.maxY(), u0, v0)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Vertex colours carry the tint, so the texture's own modulation stays neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, quad, 4, indices, 6);
    ++stats_.geometry;
}

void SdlRenderer::fillRect(const Rect& dst, const Transform& world, Color4 color) {
    if (clipEmpty_ || color.a == 0) return;
    const Transform p = toPixels(world);
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    ++stats_.fills;
    if (nearZero(p.b, size) && nearZero(p.c, size)) {
        float x0 = p.a * dst.minX() + p.tx, x1 = p.a * dst.maxX() + p.tx;
        float y0 = p.d * dst.minY() + p.ty, y1 = p.d * dst.maxY() + p.ty;
        SDL_FRect to{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        SDL_RenderFillRectF(renderer_, &to);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    auto vertex = [&](float x, float y) {
        Vec2 q = p.apply({x, y});
        return SDL_Vertex{{q.x, q.y}, c, {0, 0}};
    };
    const SDL_Vertex quad[4] = {vertex(dst.minX(), dst.minY()), vertex(dst.maxX(), dst.minY()),
                                vertex(dst.maxX(), dst.maxY()), vertex(dst.minX(), dst.maxY())};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, quad, 4, indices, 6);
}

void SdlRenderer::pushClip(const Rect& world) {
    int x0 = int(std::lround(world.minX() * scale_));
    int x1 = int(std::lround(world.maxX() * scale_));
    int y0 = int(std::lround(float(pixelHeight_) - world.maxY() * scale_));
    int y1 = int(std::lround(float(pixelHeight_) - world.minY() * scale_));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = {r.x, r.y, 0, 0};
        r = both;
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    // SDL reads an empty clip rectangle as no clipping at all, so empty clips skip drawing here.
    clipEmpty_ = !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
    SDL_RenderSetClipRect(renderer_, clips_.empty() || clipEmpty_ ? nullptr : &clips_.back());
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!frameFinished_) {
        logError("no finished frame to save as " + path);
        return false;
    }
    SDL_Surface* shot = surface_;
    if (window_) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot) return false;
        if (frame_) SDL_SetRenderTarget(renderer_, frame_);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
        if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    }
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) logError("cannot save screenshot " + path + ": " + IMG_GetError());
    if (shot != surface_) SDL_FreeSurface(shot);
    return ok;
}

} // namespace stage
