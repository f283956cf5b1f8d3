// Which copy of a texture a quad is drawn from, and readying those copies ahead of drawing.
#include "stage/assets/Texture.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/render/sdl/TextureCopy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace stage {

// The SDL copies of a texture; removes itself from its renderer's list when the texture goes.
// A texture is prepared once at the screen's scale, so that drawing it at its own size is a plain
// copy; when the screen has fewer pixels than the texture, a copy as it is serves the quads drawn
// at any other size (grown, shrunk, turned), so they keep every pixel of detail.
struct SdlRenderer::TextureData final : Texture::RendererData {
    TextureData(SdlRenderer* r, const Texture* t) : owner(r), source(t) {}
    ~TextureData() override { owner->cached_.erase(source); }
    // Whether a worker is making pixels for one of its copies, which may read the texture's own.
    bool resampling() const {
        if (prepared.isResampling() || asIs.isResampling() || sized.isResampling()) return true;
        for (const auto& [where, piece] : pieces)
            if (piece->isResampling()) return true;
        return false;
    }
    size_t bytes() const {
        size_t n = prepared.bytes() + asIs.bytes() + sized.bytes();
        for (const auto& [where, piece] : pieces)
            n += piece->bytes();
        for (const auto& [key, variant] : variants)
            n += variant.copy ? variant.copy->bytes() : 0;
        return n;
    }

    SdlRenderer* owner;
    const Texture* source;
    TextureCopy prepared; // at the screen's scale (or as it is when that is 1)
    TextureCopy asIs;     // aimed at when first needed
    // A whole texture drawn stretched at the same size two frames running (a background fitted to
    // the screen) gets a copy prepared at that size too.
    TextureCopy sized;
    // A big sheet at the screen's own scale, copied a piece (its quads' rectangles) at a time.
    std::map<std::array<int, 4>, std::unique_ptr<TextureCopy>> pieces;
    // On the software renderer, a quad tinted or drawn at a size of its own that stays so from one
    // frame to the next gets a copy of its own with both made in: SDL draws it several times faster
    // as a plain copy than scaled or modulated. Keyed by the rectangle of the texture, the size drawn
    // and the tint; made from the pixels of the copy it was drawn from.
    struct Variant {
        std::unique_ptr<TextureCopy> copy; // none until it has been drawn so two frames running
        uint64_t lastFrame = 0;
    };
    std::map<std::array<int, 7>, Variant> variants;
    int lastW = 0, lastH = 0;
    bool piecesFromPrepared = false; // a big picture at another scale copied in pieces (see copyFor)
    // The frames it was drawn in: after two the renderer knows which copies it needs, and lets go
    // of the texture's own pixels where it can decode them again.
    uint64_t lastFrame = 0;
    int framesDrawn = 0;
};

namespace {
// The work on an incoming scene's copies done in one frame, in pixels (see TextureCopy::advance),
// on a screen of 480x854 pixels. Beside the old scene's drawing, a little: the worker jobs get
// started and a few small copies made. In a frame that holds the old scene still and draws
// nothing, eight times as much: about what drawing a frame costs on the software renderer. A
// screen with more pixels, whose every frame costs more, does more in step.
constexpr int64_t kPrepareBudget = 1 << 16;
constexpr int64_t kSharesInsteadOfDrawing = 8;
constexpr int64_t kBudgetScreen = 480 * 854;
constexpr int64_t kNoLimit = INT64_MAX;
// Copies near the screen but not on it are made beside drawing, and nothing waits for them: the
// next page is not needed until a finger brings it. So a frame does this much less of them than
// of readying an incoming scene or of the variants of quads on the screen (drawn the slow way
// until they are made): at 1080x2340 the pager's first frames each took a quarter to a third
// longer, making the next page's copies.
constexpr int64_t kAsideShares = 4;
// A picture this big whose copy would be the picture as it is (drawn at its own scale, or too large
// to prepare whole) is copied in pieces, as its quads need them: a screen showing a few pictures of
// a sheet neither waits for nor holds the rest, and no frame makes a copy of megabytes at once (a
// sheet's page of 1024x900 took 2 ms to make at 480x854, most of it the system handing out pages).
constexpr int64_t kPiecesFrom = 1 << 18;
// The same for a picture whose copy is at another scale and whose pixels wait decoded at it. They
// are held while it is in pieces, as its whole copy would be, and the pieces come on top: only a
// copy so big that making it would stall a frame for longer than drawing one is worth that.
constexpr int64_t kPiecesFromPrepared = 1 << 22;
// How far off the screen a quad counts as near it, in screens: the page next to the one shown is,
// the one after it is not.
constexpr float kReach = 0.5f;
// A variant is made for a quad of at most this many pixels, and dropped once not drawn for this
// many frames; a texture keeps at most this many (drawn or only seen).
constexpr int64_t kVariantPixels = 1 << 18;
constexpr uint64_t kVariantFrames = 120;
constexpr size_t kVariantsPerTexture = 24;
} // namespace

size_t SdlRenderer::textureBytes() const {
    size_t bytes = 0;
    for (const Texture* t : cached_)
        bytes += textureBytes(*t);
    return bytes;
}

size_t SdlRenderer::textureBytes(const Texture& texture) const {
    auto* data = static_cast<TextureData*>(texture.rendererData(this));
    return data ? data->bytes() : 0;
}

SdlRenderer::TextureData* SdlRenderer::textureFor(const Texture& texture) {
    if (auto* data = static_cast<TextureData*>(texture.rendererData(this))) return data;
    // Screen pixels per texture pixel: the screen's pixels per design unit over the picture's.
    const PixelSize prepared = texture.preparedSize(scale_);
    auto data = std::make_unique<TextureData>(this, &texture);
    data->prepared.resize(prepared.width, prepared.height);
    // A picture of its own, not a sheet's page, is drawn whole (see drawQuad()).
    if (!texture.isSheetPage()) data->prepared.allowBands();
    TextureData* kept = data.get();
    texture.setRendererData(this, std::move(data));
    cached_.insert(&texture);
    return kept;
}

void SdlRenderer::noteDrawn(TextureData& data, const Texture& texture) {
    if (data.lastFrame == frameNumber_) return;
    data.lastFrame = frameNumber_;
    // Enlarged, at its own scale or drawn from a denser set than the screen needs, no copy as it is
    // will be wanted: one copy of the pixels (once no worker is reading them). A sheet's page is
    // drawn a frame at a time, never stretched whole, and a backdrop keeps the size it was fitted
    // to: their copies are all they need from the first frame.
    const bool asIsUnneeded = data.prepared.width() >= texture.getPixelsWide() || texture.getDensity() > 1;
    const bool settled = ++data.framesDrawn >= 2 || texture.isSheetPage() || data.sized.isComplete();
    // (A sheet copied in pieces keeps its pixels for the pieces still to come.)
    if (settled && asIsUnneeded && !data.resampling() && data.pieces.empty()) texture.releasePixels();
}

TextureCopy* SdlRenderer::copyFor(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                                  const Transform& p, bool drawing) {
    if (TextureCopy* sized = sizedCopy(data, texture, src, dst, p, drawing)) return sized;
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    // Fewer screen pixels than texture pixels: only a quad at its own size takes the prepared copy.
    // Within a pixel of it counts (a backdrop stretched by a hair to the screen's height): it is
    // drawn pixel for pixel from there, as copyAxisAligned snaps it.
    const auto fits = [](float prepared, float drawn) { return std::fabs(prepared - drawn) <= 1; };
    const float kx = float(data.prepared.width()) / float(std::max(1, texture.getPixelsWide())),
                ky = float(data.prepared.height()) / float(std::max(1, texture.getPixelsHigh()));
    const bool atOwnSize = nearZero(p.b, size) && nearZero(p.c, size) &&
                           fits(src.size.width * kx, std::fabs(p.a) * dst.size.width) &&
                           fits(src.size.height * ky, std::fabs(p.d) * dst.size.height);
    // (A denser set's prepared copy already has the screen's own detail: it serves every quad.)
    if (data.prepared.width() < texture.getPixelsWide() && !atOwnSize && texture.getDensity() <= 1) {
        if (data.asIs.isEmpty()) data.asIs.resize(texture.getPixelsWide(), texture.getPixelsHigh());
        return &data.asIs;
    }
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    // (Its copy is the picture as it is though the screen wants another scale: too large.)
    const bool tooLarge = std::fabs(scale_ / texture.getDensity() - 1) > 1e-3f;
    const bool asIs = data.prepared.width() == w && data.prepared.height() == h;
    // A big picture whose copy is at another scale is copied in pieces too, when its pixels wait
    // decoded at that scale (a sheet of a denser set than the screen's): a piece is then cut from
    // them as it is, and the whole copy, tens of megabytes made in one step, is never made.
    const PixelSize preparedSize{data.prepared.width(), data.prepared.height()};
    // (Once in pieces, a picture stays so.)
    if (!asIs && !data.piecesFromPrepared && !data.prepared.isStarted())
        data.piecesFromPrepared = int64_t(preparedSize.width) * preparedSize.height >= kPiecesFromPrepared &&
                                  texture.decodesTo(preparedSize);
    const bool fromPrepared = !asIs && data.piecesFromPrepared;
    const bool inPieces = !data.prepared.isComplete() &&
                          ((asIs && (tooLarge || int64_t(w) * h >= kPiecesFrom)) || fromPrepared);
    if (!inPieces) return &data.prepared;
    // A piece serves upright and turned quads; a skewed one is drawn from the whole copy.
    if (!nearZero(p.a * p.c + p.b * p.d, std::hypot(p.a, p.b) * std::hypot(p.c, p.d))) return &data.prepared;
    const int x0 = std::clamp(int(std::floor(src.minX())), 0, w),
              x1 = std::clamp(int(std::ceil(src.maxX())), 0, w);
    const int y0 = std::clamp(int(std::floor(src.minY())), 0, h),
              y1 = std::clamp(int(std::ceil(src.maxY())), 0, h);
    if (x1 <= x0 || y1 <= y0 || (x1 - x0 == w && y1 - y0 == h)) return &data.prepared; // or all of it
    auto& piece = data.pieces[{x0, y0, x1, y1}];
    if (!piece) {
        // A page from a less dense set than the screen's, too large to prepare whole, has its
        // pieces prepared at the screen's scale, with edges where the whole page's would be.
        const float k = scale_ / texture.getDensity();
        auto at = [k](int v) { return int(std::lround(float(v) * k)); };
        piece = std::make_unique<TextureCopy>();
        piece->cut(x0, y0, x1 - x0, y1 - y0, std::max(1, at(x1) - at(x0)), std::max(1, at(y1) - at(y0)));
        if (!asIs) piece->cutFromPrepared(at(x0), at(y0), preparedSize.width, preparedSize.height);
    }
    return piece.get();
}

int64_t SdlRenderer::budgetForFrame() const {
    const int64_t screen = int64_t(pixelWidth_) * pixelHeight_;
    return kPrepareBudget * std::max<int64_t>(screen, kBudgetScreen) / kBudgetScreen;
}

bool SdlRenderer::beginPrepare(Share share) {
    const bool finish = share == Share::Everything;
    // Readying in place of drawing, the scene going is not drawn again: a still picture of it
    // would only hold its memory while the new scene's copies are made.
    if (finish || share == Share::InsteadOfDrawing) dropKept();
    preparing_ = true;
    prepareWaits_ = finish;
    const int64_t shares = share == Share::InsteadOfDrawing ? kSharesInsteadOfDrawing : 1;
    prepareBudget_ = finish ? kNoLimit : shares * budgetForFrame();
    // Beside the frame's drawing, a step bigger than the share (creating a big copy) waits for a
    // frame that draws nothing, unless no such frame is to come.
    const bool bigStepTaken = share == Share::BesideDrawingWhole && keptBandFrame_ == frameNumber_;
    prepareShare_ = share == Share::BesideDrawing || bigStepTaken ? kNoLimit : prepareBudget_;
    allPrepared_ = true;
    return true;
}

bool SdlRenderer::endPrepare() {
    preparing_ = false;
    return allPrepared_;
}

void SdlRenderer::prepareQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                              Color3 tint) {
    const Transform p = toPixels(world);
    // What is off the screen is made once the scene is shown, a share per frame: not at all when it
    // is far, and not decoded beside the scene going when its picture waits to be drawn.
    const Place place = placeOf(dst, p);
    if (place == Place::Beyond || (place == Place::Near && texture.waitsToBeDrawn())) return;
    TextureData* data = textureFor(texture);
    TextureCopy* copy = copyFor(*data, texture, src, dst, p, false);
    if (!advanceReadying(*copy, texture)) {
        allPrepared_ = false;
        return;
    }
    // Tinted or at a size of its own on the screen, as its first frames will draw it: its variant
    // is begun (the scene does not wait for it: it can be drawn without).
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    if (!software_ || place != Place::OnScreen || !copy->sdl() || !nearZero(p.b, size) || !nearZero(p.c, size))
        return;
    const SDL_Rect from = sourceIn(*copy, texture, src);
    const SDL_FRect to = snapped(dst, p);
    if (wantsVariant(from, to, tint)) variantFor(*data, *copy, src, from, to, tint, true);
}

SdlRenderer::Place SdlRenderer::placeOf(const Rect& dst, const Transform& p) const {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 corner : {Vec2{dst.minX(), dst.minY()}, Vec2{dst.maxX(), dst.minY()},
                        Vec2{dst.minX(), dst.maxY()}, Vec2{dst.maxX(), dst.maxY()}}) {
        const Vec2 at = p.apply(corner);
        x0 = std::min(x0, at.x);
        x1 = std::max(x1, at.x);
        y0 = std::min(y0, at.y);
        y1 = std::max(y1, at.y);
    }
    const float w = float(pixelWidth_), h = float(pixelHeight_);
    // While readying, clips are not applied: the screen alone counts.
    SDL_Rect in{0, 0, pixelWidth_, pixelHeight_};
    if (!preparing_ && !clips_.empty()) in = clips_.back();
    if (x1 > float(in.x) && x0 < float(in.x + in.w) && y1 > float(in.y) && y0 < float(in.y + in.h))
        return Place::OnScreen;
    const float reachX = w * kReach, reachY = h * kReach;
    const bool near = x1 >= -reachX && x0 <= w + reachX && y1 >= -reachY && y0 <= h + reachY;
    return near ? Place::Near : Place::Beyond;
}

bool SdlRenderer::advanceReadying(TextureCopy& copy, const Texture& texture) {
    return copy.advance(renderer_, texture, window_ != nullptr, prepareWaits_, prepareBudget_, prepareShare_);
}

bool SdlRenderer::advanceAside(TextureCopy& copy, const Texture& texture, bool offScreen) {
    const int64_t whole = budgetForFrame(), near = whole / kAsideShares;
    if (asideFrame_ != frameNumber_) {
        asideFrame_ = frameNumber_;
        asideBudget_ = whole;
        nearBudget_ = near;
    }
    if (!offScreen) return copy.advance(renderer_, texture, window_ != nullptr, false, asideBudget_, whole);
    // Out of its own smaller share, which counts against the frame's as well.
    int64_t budget = std::min(nearBudget_, asideBudget_);
    const int64_t before = budget;
    const bool made = copy.advance(renderer_, texture, window_ != nullptr, false, budget, near);
    nearBudget_ -= before - budget;
    asideBudget_ -= before - budget;
    return made;
}

void SdlRenderer::readyAside(const Texture& texture, const Rect& src, const Rect& dst, const Transform& p) {
    TextureData* data = textureFor(texture);
    advanceAside(*copyFor(*data, texture, src, dst, p, false), texture, true);
}

TextureCopy* SdlRenderer::copyToDraw(TextureData& data, const Texture& texture, const Rect& src,
                                     const Rect& dst, const Transform& p) {
    TextureCopy* copy = copyFor(data, texture, src, dst, p, true);
    int64_t unlimited = kNoLimit;
    copy->advance(renderer_, texture, window_ != nullptr, true, unlimited);
    return copy;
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
    if (!settled || tw <= 0 || th <= 0 || std::max(tw, th) > Texture::kLargestPrepared) return nullptr;
    data.sized.resize(tw, th);
    data.sized.allowBands(); // drawn upright and whole, only
    // The copy at its own scale goes too: a fitted picture is seldom drawn any other way, and it
    // comes back should it be.
    data.prepared.resize(data.prepared.width(), data.prepared.height());
    return &data.sized;
}

bool SdlRenderer::wantsVariant(const SDL_Rect& from, const SDL_FRect& to, Color3 tint) {
    return tint != Color3::white() || std::fabs(float(from.w) - to.w) > 1 || std::fabs(float(from.h) - to.h) > 1;
}

TextureCopy* SdlRenderer::variantFor(TextureData& data, const TextureCopy& drawn, const Rect& src,
                                     const SDL_Rect& from, const SDL_FRect& to, Color3 tint, bool readying) {
    const int width = int(to.w), height = int(to.h);
    if (!software_ || width <= 0 || height <= 0 || int64_t(width) * height > kVariantPixels) return nullptr;
    // Rounded out, as pieces are: quads of a sheet are whole pixels.
    const std::array<int, 7> key{int(std::floor(src.minX())), int(std::floor(src.minY())),
                                 int(std::ceil(src.maxX())),  int(std::ceil(src.maxY())),
                                 width,
                                 height,
                                 int(tint.r) << 16 | int(tint.g) << 8 | int(tint.b)};
    auto [at, added] = data.variants.try_emplace(key);
    TextureData::Variant& variant = at->second;
    // (A scene being readied holds still: it is drawn as it is readied.)
    const bool settled = readying || (!added && (variant.copy || variant.lastFrame + 1 == frameNumber_));
    variant.lastFrame = frameNumber_;
    if (added && data.variants.size() > kVariantsPerTexture) {
        // The one drawn longest ago makes room.
        auto oldest = data.variants.end();
        for (auto it = data.variants.begin(); it != data.variants.end(); ++it)
            if (it != at && (oldest == data.variants.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        data.variants.erase(oldest);
    }
    if (!settled) return nullptr;
    if (!variant.copy) {
        Image pixels = drawn.readPixels({from.x - drawn.lead(), from.y, from.w, from.h});
        variant.copy = std::make_unique<TextureCopy>();
        variant.copy->cut(key[0], key[1], key[2] - key[0], key[3] - key[1], width, height);
        variant.copy->setTint(tint);
        if (pixels.empty()) {
            variant.copy->reset(); // cannot be read: drawn as it is from now on
            return nullptr;
        }
        variant.copy->fillFrom(std::move(pixels));
    }
    if (variant.copy->isEmpty()) return nullptr;
    const bool made = readying ? advanceReadying(*variant.copy, *data.source)
                               : advanceAside(*variant.copy, *data.source, false);
    if (!made) {
        // Left for want of this frame's share, it is readied in the next, as a copy would be; its
        // pixels still being resampled on a worker do not hold the scene back.
        if (readying && !variant.copy->isResampling()) allPrepared_ = false;
        return nullptr;
    }
    return variant.copy->sdl() ? variant.copy.get() : nullptr;
}

void SdlRenderer::dropStaleVariants() {
    for (const Texture* t : cached_) {
        auto* data = static_cast<TextureData*>(t->rendererData(this));
        if (!data) continue;
        std::erase_if(data->variants,
                      [&](const auto& entry) { return entry.second.lastFrame + kVariantFrames < frameNumber_; });
    }
}

} // namespace stage
