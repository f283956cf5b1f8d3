#include "stage/render/sdl/SdlRenderer.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/render/sdl/TextureCopy.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace stage {

// The SDL copies of a texture; removes itself from its renderer's list when the texture goes.
// A texture is prepared once at the screen's scale, so that drawing it at its own size is a plain
// copy; when the screen has fewer pixels than the texture, a copy as it is serves the quads drawn
// at any other size (grown, shrunk, turned), so they keep every pixel of detail.
struct SdlRenderer::TextureData final : Texture::RendererData {
    TextureData(SdlRenderer* r, const Texture* t) : owner(r), source(t) {}
    ~TextureData() override { owner->cached_.erase(source); }
    bool resampling() const { return prepared.isResampling() || asIs.isResampling() || sized.isResampling(); }
    size_t bytes() const {
        size_t n = prepared.bytes() + asIs.bytes() + sized.bytes();
        for (const auto& [where, piece] : pieces)
            n += piece->bytes();
        return n;
    }

    SdlRenderer* owner;
    const Texture* source;
    TextureCopy prepared; // at the screen's scale (or as it is when that is 1)
    TextureCopy asIs;     // sized when first needed
    // A whole texture drawn stretched at the same size two frames running (a background fitted to
    // the screen) gets a copy prepared at that size too.
    TextureCopy sized;
    // A big sheet at the screen's own scale, copied a piece (its quads' rectangles) at a time.
    std::map<std::array<int, 4>, std::unique_ptr<TextureCopy>> pieces;
    int lastW = 0, lastH = 0;
    // The frames it was drawn in: after two the renderer knows which copies it needs, and lets go
    // of the texture's own pixels where it can decode them again.
    uint64_t lastFrame = 0;
    int framesDrawn = 0;
};

namespace {
// Larger than this and a prepared copy costs more memory than its sharpness is worth; such a
// texture is uploaded as it is and scaled as it is drawn.
constexpr int kLargestPrepared = 4096;
// The work on an incoming scene's copies done in one frame, in pixels (see TextureCopy::advance),
// on a screen of 480x854 pixels: a millisecond or two of filling copies on the software renderer.
// A screen with more pixels, whose every frame costs more, does more in step.
constexpr int64_t kPrepareBudget = 1 << 19;
constexpr int64_t kBudgetScreen = 480 * 854;
constexpr int64_t kNoLimit = INT64_MAX;
// A picture this big drawn at its own scale is copied in pieces, as its quads need them: a screen
// showing a few pictures of a sheet neither waits for nor holds the rest.
constexpr int64_t kPiecesFrom = 1 << 20;
} // namespace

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
        if (auto* data = static_cast<TextureData*>(t->rendererData(this))) bytes += data->bytes();
    return bytes;
}

namespace {

constexpr float kRadToDeg = 180 / std::numbers::pi_v<float>;

// Whether two numbers are equal up to float noise relative to the size of the transform (a
// rotation by 180 degrees leaves sin(pi) of about 1e-7, which must not count as a skew).
bool nearZero(float v, float scale) {
    return std::fabs(v) <= 1e-5f * scale;
}

} // namespace

SdlRenderer::TextureData* SdlRenderer::textureFor(const Texture& texture) {
    if (auto* data = static_cast<TextureData*>(texture.rendererData(this))) return data;
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    // Screen pixels per texture pixel: the screen's pixels per design unit over the picture's.
    const float k = scale_ / texture.getDensity();
    const int pw = int(std::lround(float(w) * k)), ph = int(std::lround(float(h) * k));
    auto data = std::make_unique<TextureData>(this, &texture);
    if (std::fabs(k - 1) > 1e-3f && pw > 0 && ph > 0 && std::max(pw, ph) <= kLargestPrepared)
        data->prepared.resize(pw, ph);
    else
        data->prepared.resize(w, h);
    TextureData* kept = data.get();
    texture.setRendererData(this, std::move(data));
    cached_.insert(&texture);
    return kept;
}

void SdlRenderer::noteDrawn(TextureData& data, const Texture& texture) {
    if (data.lastFrame == frameNumber_) return;
    data.lastFrame = frameNumber_;
    // Enlarged, at its own scale or drawn from a denser set than the screen needs, no copy as it is
    // will be wanted: one copy of the pixels (once no worker is reading them).
    const bool asIsUnneeded = data.prepared.width() >= texture.getPixelsWide() || texture.getDensity() > 1;
    // (A sheet copied in pieces keeps its pixels for the pieces still to come.)
    if (++data.framesDrawn >= 2 && asIsUnneeded && !data.resampling() && data.pieces.empty())
        texture.releasePixels();
}

TextureCopy* SdlRenderer::copyFor(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                                  const Transform& p, bool drawing) {
    if (TextureCopy* sized = sizedCopy(data, texture, src, dst, p, drawing)) return sized;
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    // Fewer screen pixels than texture pixels: only a quad at its own size takes the prepared copy.
    const bool atOwnSize = nearZero(p.b, size) && nearZero(p.c, size) &&
                           std::fabs(std::fabs(p.a) - scale_) <= 1e-4f * scale_ &&
                           std::fabs(std::fabs(p.d) - scale_) <= 1e-4f * scale_;
    // (A denser set's prepared copy already has the screen's own detail: it serves every quad.)
    if (data.prepared.width() < texture.getPixelsWide() && !atOwnSize && texture.getDensity() <= 1) {
        if (data.asIs.isEmpty()) data.asIs.resize(texture.getPixelsWide(), texture.getPixelsHigh());
        return &data.asIs;
    }
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const bool inPieces = !data.prepared.isComplete() && data.prepared.width() == w &&
                          data.prepared.height() == h && int64_t(w) * h >= kPiecesFrom;
    if (!inPieces || !nearZero(p.b, size) || !nearZero(p.c, size)) return &data.prepared;
    const int x0 = std::clamp(int(std::floor(src.minX())), 0, w),
              x1 = std::clamp(int(std::ceil(src.maxX())), 0, w);
    const int y0 = std::clamp(int(std::floor(src.minY())), 0, h),
              y1 = std::clamp(int(std::ceil(src.maxY())), 0, h);
    if (x1 <= x0 || y1 <= y0 || (x1 - x0 == w && y1 - y0 == h)) return &data.prepared; // or all of it
    auto& piece = data.pieces[{x0, y0, x1, y1}];
    if (!piece) {
        piece = std::make_unique<TextureCopy>();
        piece->cut(x0, y0, x1 - x0, y1 - y0);
    }
    return piece.get();
}

bool SdlRenderer::beginPrepare(bool finish) {
    preparing_ = true;
    prepareWaits_ = finish;
    const int64_t screen = int64_t(pixelWidth_) * pixelHeight_;
    prepareBudget_ =
        finish ? kNoLimit : kPrepareBudget * std::max<int64_t>(screen, kBudgetScreen) / kBudgetScreen;
    allPrepared_ = true;
    return true;
}

bool SdlRenderer::endPrepare() {
    preparing_ = false;
    return allPrepared_;
}

void SdlRenderer::prepareQuad(const Texture& texture, const Rect& src, const Rect& dst,
                              const Transform& world) {
    TextureData* data = textureFor(texture);
    TextureCopy* copy = copyFor(*data, texture, src, dst, toPixels(world), false);
    if (!copy->advance(renderer_, texture, window_ != nullptr, prepareWaits_, prepareBudget_))
        allPrepared_ = false;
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

void SdlRenderer::drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                           Color3 color, uint8_t opacity) {
    if (preparing_) {
        prepareQuad(texture, src, dst, world);
        return;
    }
    if (clipEmpty_ || opacity == 0) return;
    TextureData* data = textureFor(texture);
    const Transform p = toPixels(world);
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    TextureCopy* copy = copyFor(*data, texture, src, dst, p, true);
    int64_t unlimited = kNoLimit;
    copy->advance(renderer_, texture, window_ != nullptr, true, unlimited);
    SDL_Texture* tex = copy->sdl();
    if (!tex) return;
    noteDrawn(*data, texture);
    // A piece is at the picture's own scale, with its own origin.
    const float sx = copy->isPiece() ? 1 : float(copy->width()) / float(texture.getPixelsWide());
    const float sy = copy->isPiece() ? 1 : float(copy->height()) / float(texture.getPixelsHigh());
    const int x0 = int(std::lround(src.minX() * sx)), x1 = int(std::lround(src.maxX() * sx));
    const int y0 = int(std::lround(src.minY() * sy)), y1 = int(std::lround(src.maxY() * sy));
    const SDL_Rect from{x0 - copy->pieceX(), y0 - copy->pieceY(), x1 - x0, y1 - y0};
    SDL_SetTextureBlendMode(tex,
                            copy->isOpaque() && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (nearZero(p.b, size) && nearZero(p.c, size)) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyAxisAligned(tex, from, dst, p);
    } else if (nearZero(p.a * p.c + p.b * p.d, std::hypot(p.a, p.b) * std::hypot(p.c, p.d))) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyRotated(tex, from, dst, p);
    } else {
        drawSkewed(tex, texture, src, dst, p, {color.r, color.g, color.b, opacity});
    }
}

TextureCopy* SdlRenderer::sizedCopy(TextureData& data, const Texture& texture, const Rect& src,
                                    const Rect& dst, const Transform& p, bool drawing) {
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const bool whole =
        src.minX() == 0 && src.minY() == 0 && src.size.width == float(w) && src.size.height == float(h);
    if (!whole || !nearZero(p.b, size) || !nearZero(p.c, size)) return nullptr;
    const int tw = int(std::lround(std::fabs(p.a) * dst.size.width)),
              th = int(std::lround(std::fabs(p.d) * dst.size.height));
    if (std::abs(tw - data.prepared.width()) <= 1 && std::abs(th - data.prepared.height()) <= 1)
        return nullptr; // it fits
    if (!data.sized.isEmpty() && tw == data.sized.width() && th == data.sized.height()) return &data.sized;
    // A size seen twice running has settled; a picture covering half the screen or more is a
    // backdrop fitted to it, which keeps its size from the first frame. (Readying a scene looks at
    // sizes without counting them as drawn.)
    const bool settled = (tw == data.lastW && th == data.lastH) ||
                         2.0f * float(tw) * float(th) >= float(pixelWidth_) * float(pixelHeight_);
    if (drawing) {
        data.lastW = tw;
        data.lastH = th;
    }
    if (!settled || tw <= 0 || th <= 0 || std::max(tw, th) > kLargestPrepared) return nullptr;
    data.sized.resize(tw, th);
    // The copy at its own scale goes too: a fitted picture is seldom drawn any other way, and it
    // comes back should it be.
    data.prepared.resize(data.prepared.width(), data.prepared.height());
    return &data.sized;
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

void SdlRenderer::drawSkewed(SDL_Texture* tex, const Texture& texture, const Rect& src, const Rect& dst,
                             const Transform& p, SDL_Color color) {
    // Texture coordinates are fractions of the texture, the same for every copy of it.
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    float u0 = src.minX() / tw, u1 = src.maxX() / tw, v0 = src.minY() / th, v1 = src.maxY() / th;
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
    if (preparing_ || clipEmpty_ || color.a == 0) return;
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
    if (preparing_) return; // every quad is readied, clipped or not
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
    if (preparing_) return;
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
