/*
 * Draws a stage of quads, fills and clips through SDL2, either to a window or to an offscreen ARGB
 * surface, in a world 480 units wide with y pointing up. Between beginFrame() and endFrame() each
 * quad is turned into pixels, matched to a prepared copy of its picture, and sent down the
 * cheapest path that can draw it. In software those paths write straight into the surface, put off
 * the clear until something needs it, and repaint a backdrop unchanged since the last frame just
 * where it was drawn over. The clip stack, the pending clear and the per-frame counters are shared
 * by all the drawing paths.
 */
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/platform/sdl/SdlThreads.h"
#include "stage/render/sdl/PixelBlend.h"
#include "stage/render/sdl/TextureCopy.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace stage {

// Returns null when neither an accelerated nor a software renderer can be made. The window is
// borrowed: the destructor frees the renderer and its textures but leaves the window alone.
std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    prepareSdlForThreads();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        logError(std::string("cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    // Asked of the renderer itself, not inferred from which call succeeded, because software_
    // decides whether clears are put off and whether variants, kept pictures and two-step
    // stretches are used.
    r->software_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r->renderer_, &w, &h);
    // Also creates the frame_ target and sets scale_, so it has to run before the first frame. The
    // height in world units is not read by setViewport().
    r->setViewport(w, h, 480.0f * float(h) / float(std::max(w, 1)));
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int pixelWidth, int pixelHeight) {
    prepareSdlForThreads(); // pictures may be decoding on the workers; frames and copies are large
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->createOffscreenTarget(pixelWidth, pixelHeight)) return nullptr;
    return r;
}

// Builds the surface and a software renderer over it, replacing any earlier pair, so it serves
// both creation and resizing. Sizes below 1 become 1. On failure it returns false with renderer_
// null and keepsFrame_ false.
bool SdlRenderer::createOffscreenTarget(int w, int h) {
    // Everything made by the old renderer goes first: SDL textures belong to their renderer and
    // must not be used once it is destroyed. The surface goes after the renderer that draws into
    // it.
    dropTextures();
    dropBands();
    dropScratch();
    dropKept();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    software_ = true;
    keepsFrame_ = false;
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
    // A new frame holds nothing drawn yet.
    keepsFrame_ = true;
    // With both flags down, takeAsBackdrop() cannot match the next frame against pixels that lived
    // in the old surface.
    frameKnown_ = lastFrameKnown_ = false;
    backdrop_.clear();
    lastBackdrop_.clear();
    damage_.reset(pixelWidth_, pixelHeight_);
    lastDamage_.reset(pixelWidth_, pixelHeight_);
    return true;
}

// Same order as in createOffscreenTarget(): textures, then the renderer, then the surface. Freeing
// a null surface is allowed, which is the case for a window.
SdlRenderer::~SdlRenderer() {
    dropTextures();
    dropBands();
    dropScratch();
    dropKept();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

// The list is moved to a local first, so the loop is not disturbed if cached_ changes while the
// textures let go of their data.
void SdlRenderer::dropTextures() {
    auto all = std::move(cached_);
    cached_.clear();
    for (const Texture* t : all)
        t->dropRendererData();
}

void SdlRenderer::dropScratch() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
}

// Forgets a kept picture altogether, including one still being gathered. seenStillId_ stays, so
// the same id can start again at the next beginKeeping().
void SdlRenderer::dropKept() {
    for (SDL_Texture* band : keptBands_)
        SDL_DestroyTexture(band);
    keptBands_.clear();
    keptRows_ = 0;
    keptId_ = keepingId_ = 0;
}

void SdlRenderer::dropBands() {
    for (auto& [colour, band] : bands_)
        SDL_DestroyTexture(band);
    bands_.clear();
}

// Offscreen, a new size means a new surface, and the old frame is lost; an unchanged size does
// nothing. For a window the renderer stays and what depends on the size is rebuilt. A width of 960
// gives a scale of 2.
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
    dropBands(); // as wide as the screen
    dropScratch();
    dropKept();
    scale_ = scale;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameFinished_ = false;
    // frame_ stays null where targets are not supported or the texture cannot be made. Drawing
    // then goes straight to the window, and showLastFrameAgain() has nothing to show.
    if (SDL_RenderTargetSupported(renderer_))
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth_,
                                   pixelHeight_);
}

// The first surface only borrows the image's bytes, hence the const_cast; the converted one has
// its own pixels, so the image may go afterwards. The caller frees the result, which is null on
// failure.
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

namespace {

// SDL_RenderCopyExF takes degrees, atan2 gives radians.
constexpr float kRadToDeg = 180 / std::numbers::pi_v<float>;

} // namespace

// Starts from an empty clip stack and a pending clear. In software the clear waits, so an opaque
// draw over the whole frame can take its place and spare writing each pixel twice.
void SdlRenderer::beginFrame(Color4 clear) {
    ++frameNumber_;
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clearColour_ = clear;
    clearPending_ = true;
    // The last frame's record of backdrop and damage becomes the one to compare with, and this
    // frame's starts empty. Swapping lets the buffers be used again. lastFrameKnown_ is false for
    // the first frame after a new surface, whose pixels match no record.
    if (keepsFrame_) {
        lastFrameKnown_ = frameKnown_;
        frameKnown_ = true;
        std::swap(backdrop_, lastBackdrop_);
        backdrop_.clear();
        std::swap(damage_, lastDamage_);
        damage_.clear();
        backdropOpen_ = true;
    }
    if (!software_) clearIfPending(); // a GPU clears for free, and a tiled one does better for it
    stats_ = {};
}

// Every path that may leave some of the frame uncovered calls this before it draws. Later calls in
// the same frame do nothing. Clearing counts as drawing over everything, so no backdrop is taken
// after it.
void SdlRenderer::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
    SDL_RenderClear(renderer_); // the whole frame, whatever the clip
    noteDrawnOver({0, 0, pixelWidth_, pixelHeight_});
}

// Closes the backdrop, since a picture drawn later lies on top of something, and marks the area
// for the next frame, which has to repaint its backdrop there.
void SdlRenderer::noteDrawnOver(const SDL_Rect& area) {
    backdropOpen_ = false;
    damage_.touch(area);
}

// A generous box of the pixels a quad may change, cut to the screen and the clip. Too large merely
// costs some repainting; too small would leave traces of this quad on the next frame's backdrop.
SDL_Rect SdlRenderer::pixelsReached(const Rect& dst, const Transform& p) const {
    const Vec2 corners[4] = {p.apply({dst.minX(), dst.minY()}), p.apply({dst.maxX(), dst.minY()}),
                             p.apply({dst.minX(), dst.maxY()}), p.apply({dst.maxX(), dst.maxY()})};
    // A NaN fails every comparison and so is never taken; the bounds keep the conversions defined.
    constexpr float kFar = 1e6f;
    float x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
    for (const Vec2& c : corners) {
        if (c.x < x0) x0 = c.x;
        if (c.x > x1) x1 = c.x;
        if (c.y < y0) y0 = c.y;
        if (c.y > y1) y1 = c.y;
    }
    const SDL_Rect area = drawableArea();
    if (x0 > x1 || y0 > y1) return area; // no corner is a number: whatever SDL makes of it
    if (x0 < -kFar) x0 = -kFar;
    if (y0 < -kFar) y0 = -kFar;
    if (x1 > kFar) x1 = kFar;
    if (y1 > kFar) y1 = kFar;
    // Whole pixels outward (truncation, a pixel further), and two more all round: SDL rounds a
    // turned picture's bounds on its own.
    const int left = int(x0) - 3, top = int(y0) - 3;
    // Corners from x 10.7 to 20.2 give left 7 and width 16, so columns 7 to 22. Truncation goes
    // towards zero, so -0.5 becomes 0 rather than -1, which the extra pixel makes up for.
    SDL_Rect reached{left, top, int(x1) + 3 - left, int(y1) + 3 - top};
    if (!SDL_IntersectRect(&reached, &area, &reached)) return {0, 0, 0, 0};
    return reached;
}

// Records one piece of this frame's backdrop and tells whether the last frame had the same piece
// at the same place in its list. True means the surface still holds those pixels wherever nothing
// was drawn over them. False asks for a full copy, though the piece may still have been recorded
// for the next frame.
bool SdlRenderer::takeAsBackdrop(SDL_Texture* tex, const SDL_Rect& part, const SDL_Rect& area) {
    const uintptr_t serial = TextureCopy::pixelsSerial(tex);
    // Pieces must not overlap: where two did, the surface would hold the later one, and the
    // earlier could not be counted as still there. A serial of 0 cannot be compared, so it also
    // rules the piece out.
    bool apart = serial != 0;
    for (const BackdropPiece& piece : backdrop_)
        apart = apart && !SDL_HasIntersection(&piece.area, &area);
    if (!apart) {
        backdropMissed_ = true;
        return false;
    }
    const size_t i = backdrop_.size();
    backdrop_.push_back({tex, serial, part, area});
    if (!lastFrameKnown_ || i >= lastBackdrop_.size()) return false;
    const BackdropPiece& was = lastBackdrop_[i];
    // The pointer alone would not do, as SDL may give a new texture the address of a freed one.
    // The part and the area must match too, or the same picture moved by a pixel would pass for
    // unchanged.
    return was.tex == tex && was.serial == serial && SDL_RectEquals(&was.part, &part) &&
           SDL_RectEquals(&was.area, &area);
}

// With any clip pushed the answer is no, even if the clip is as big as the screen. A yes lets the
// caller skip the clear, so a wrong yes would leave old pixels showing.
bool SdlRenderer::coversFrame(const SDL_FRect& to) const {
    return clips_.empty() && to.x <= 0 && to.y <= 0 && to.x + to.w >= float(pixelWidth_) &&
           to.y + to.h >= float(pixelHeight_);
}

// Clears if need be, lets go of what has gone unused, and presents. Afterwards the render target
// is the window again, as showLastFrameAgain() and saveScreenshot() expect.
void SdlRenderer::endFrame() {
    clearIfPending(); // nothing was drawn
    if (software_ && frameNumber_ % 60 == 0) dropStaleVariants();
    // A scratch texture last used in frame 100 goes at the end of frame 161. The kept picture
    // below has a shorter life: last used in frame 100, it goes at the end of frame 103.
    if (scratch_ && scratchFrame_ + 60 < frameNumber_) dropScratch();
    if (keptId_ != 0 && keptFrame_ + 2 < frameNumber_) dropKept();
    // A beginKeeping() without its endKeeping() ends with the frame, or it would block every later
    // beginKeeping().
    keepingId_ = 0;
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    lastStats_ = stats_;
    frameFinished_ = true;
}

bool SdlRenderer::showLastFrameAgain() {
    if (!frameFinished_) return false;
    if (!window_) return true; // the surface holds it still
    if (!frame_) return false; // drawn straight to the window, which may have been cleared since
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}

// Sorts quads before any drawing: those being prepared, those that cannot be seen, those that may
// be the frame's backdrop, and the rest. While preparing, even a quad with opacity 0 goes to
// prepareQuad().
void SdlRenderer::drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                           Color3 color, uint8_t opacity) {
    if (preparing_) {
        prepareQuad(texture, src, dst, world, color);
        return;
    }
    if (opacity == 0) return;
    const Transform p = toPixels(world);
    // A quad off the screen but not far from it, or one hidden by an empty clip, is handed to
    // readyAside() and not drawn.
    if (const Place place = placeOf(dst, p); place != Place::OnScreen || clipEmpty_) {
        if (place != Place::Beyond) readyAside(texture, src, dst, p);
        return; // no copy for what is far from the screen
    }
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    const bool upright = nearZero(p.b, size) && nearZero(p.c, size);
    // A backdrop has to be the first thing in the frame, upright, opaque and as large as the
    // frame. Anything else counts as drawn over it, and that area is noted before the drawing.
    if (!backdropOpen_ || !upright || !texture.isOpaque() || opacity != 255 ||
        !coversFrame(snapped(dst, p))) {
        if (keepsFrame_) noteDrawnOver(pixelsReached(dst, p));
        drawOnScreen(texture, src, dst, p, color, opacity, upright);
        return;
    }
    // Maybe the backdrop: it is unless some piece of it was drawn otherwise than straight in.
    drawingBackdrop_ = true;
    backdropMissed_ = false;
    const size_t piecesBefore = backdrop_.size();
    const int copiesBefore = stats_.copies;
    drawOnScreen(texture, src, dst, p, color, opacity, upright);
    drawingBackdrop_ = false;
    // Each copy made must have left one piece: a picture in three bands gives three copies and
    // three pieces. A mirrored one goes through SDL, giving a copy without a piece, so its area is
    // noted as drawn over and the next frame paints it afresh.
    const size_t pieces = backdrop_.size() - piecesBefore;
    if (backdropMissed_ || pieces == 0 || pieces != size_t(stats_.copies - copiesBefore))
        noteDrawnOver(pixelsReached(dst, p));
}

// Picks the copy of the picture and then one of four ways to draw it: in bands, upright, turned,
// or skewed. Nothing is drawn, and the clear stays pending, if the copy has no SDL texture.
void SdlRenderer::drawOnScreen(const Texture& texture, const Rect& src, const Rect& dst, const Transform& p,
                               Color3 color, uint8_t opacity, bool upright) {
    TextureData* data = textureFor(texture);
    TextureCopy* copy = copyToDraw(*data, texture, src, dst, p);
    if (copy->isBanded()) {
        const bool whole = src.minX() <= 0 && src.minY() <= 0 && src.maxX() >= float(texture.getPixelsWide()) &&
                           src.maxY() >= float(texture.getPixelsHigh());
        if (whole && upright) {
            noteDrawn(*data, texture);
            drawBands(*copy, snapped(dst, p), p, texture.isOpaque() && opacity == 255, color, opacity);
            return;
        }
        // Turned or drawn in part, as pictures of their own seldom are: made again in one piece.
        copy->resize(copy->width(), copy->height());
        // Looked up again because the resize may change which copy is the one to draw.
        copy = copyToDraw(*data, texture, src, dst, p);
    }
    SDL_Texture* tex = copy->sdl();
    if (!tex) return;
    noteDrawn(*data, texture);
    SDL_Rect from = sourceIn(*copy, texture, src);
    // An opaque picture copies without blending, unless it is turned: the software renderer then
    // masks the corners the turn leaves empty, far slower than blending them away.
    const bool unblended = texture.isOpaque() && opacity == 255 && upright;
    SDL_SetTextureBlendMode(tex, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (upright) {
        // Tinted, or at a size its copy is not: drawn from a variant made for it, once there is one,
        // exactly as big as the pixels it fills.
        const SDL_FRect to = snapped(dst, p);
        if (software_ && wantsVariant(from, to, color))
            if (TextureCopy* variant = variantFor(*data, *copy, src, from, to, color, false)) {
                // The variant has the tint and size in its pixels, so the colour goes back to
                // white to keep the tint from being applied twice. Opacity is not in it and is
                // still set below. Its source starts after its own lead column.
                tex = variant->sdl();
                from = {variant->lead(), 0, variant->width(), variant->height()};
                color = Color3::white();
                SDL_SetTextureBlendMode(tex, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            }
        // Set before the copy, since canDrawInPlace() reads tint and opacity back from the
        // texture.
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyAxisAligned(tex, from, to, p, unblended, color != Color3::white() || opacity != 255);
    } else if (nearZero(p.a * p.c + p.b * p.d, std::hypot(p.a, p.b) * std::hypot(p.c, p.d))) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        copyRotated(tex, from, dst, p);
    } else {
        drawSkewed(*copy, texture, src, dst, p, {color.r, color.g, color.b, opacity});
    }
}

// endKeeping() stores bands of this height and drawKept() works out their tops from it, so both
// must get the same number. The extra pixel in the width is the lead column.
int SdlRenderer::keptBandRows() const {
    return TextureCopy::bandRowsFor(int64_t(pixelWidth_ + 1) * 4, pixelHeight_); // 0.4 MB at 480x854
}

// Tells whether nothing has been drawn yet by adding up the counters that beginFrame() resets. A
// drawing path that forgot to count itself would let a kept picture cover what it drew.
bool SdlRenderer::atFrameStart() const {
    return software_ && !preparing_ && clips_.empty() &&
           stats_.copies + stats_.rotatedCopies + stats_.geometry + stats_.fills == 0;
}

// Puts a kept picture on the frame in place of drawing its parts again. It refuses, drawing
// nothing, unless the id matches, the bands reach the bottom of the frame and the frame is still
// empty.
bool SdlRenderer::drawKept(uint64_t id) {
    if (id != keptId_ || keptRows_ < pixelHeight_ || !atFrameStart()) return false;
    noteDrawnOver({0, 0, pixelWidth_, pixelHeight_});
    const int bandRows = keptBandRows();
    for (size_t i = 0; i < keptBands_.size(); ++i) {
        const int top = int(i) * bandRows, rows = std::min(bandRows, pixelHeight_ - top);
        // The source starts at column 1, past the lead column that endKeeping() left in front of
        // the pixels.
        const SDL_Rect from{1, 0, pixelWidth_, rows}, into{0, top, pixelWidth_, rows};
        SDL_RenderCopy(renderer_, keptBands_[i], &from, &into);
        ++stats_.copies;
        ++stats_.plainCopies;
    }
    clearPending_ = false; // covered
    keptFrame_ = frameNumber_;
    return true;
}

// Keeping starts when the same id comes twice in a row, so a picture that changes each time never
// costs a read-back. True means the caller is to draw the picture and then call endKeeping() with
// the same id.
bool SdlRenderer::beginKeeping(uint64_t id) {
    if (keepingId_ != 0 || !atFrameStart()) return false;
    const bool again = id == seenStillId_;
    seenStillId_ = id;
    if (!again) return false;
    // Bands gathered under another id show another picture, so they go. With the same id they
    // stay, and endKeeping() adds the next one.
    if (id != keptId_) {
        dropKept();
        keptId_ = id;
    }
    keepingId_ = id;
    return true;
}

// Reads one more band of the picture back from the frame. It must come right after the picture is
// drawn, before anything goes on top, or that would be kept too. One band a frame spreads the
// cost: with bands of 200 rows, a frame 854 high takes five frames, the last reading 54 rows.
void SdlRenderer::endKeeping(uint64_t id) {
    if (id != keepingId_ || id == 0) return;
    keepingId_ = 0;
    keptFrame_ = frameNumber_;
    if (!clips_.empty() || keptRows_ >= pixelHeight_) return; // a clip left pushed inside the part
    // Pixels the picture left untouched must hold the clear colour before they are read.
    clearIfPending();
    const int rows = std::min(keptBandRows(), pixelHeight_ - keptRows_);
    keptBandFrame_ = frameNumber_;
    SDL_Texture* band = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          pixelWidth_ + 1, rows);
    void* pixels = nullptr;
    int pitch = 0;
    bool read = band && SDL_LockTexture(band, nullptr, &pixels, &pitch) == 0;
    if (read) {
        const SDL_Rect area{0, keptRows_, pixelWidth_, rows};
        // Four bytes in, so the pixels land after the lead column. The pitch covers the wider row,
        // which keeps the rows in step.
        read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, static_cast<uint8_t*>(pixels) + 4,
                                    pitch) == 0;
        SDL_UnlockTexture(band);
    }
    if (!read) {
        logError(std::string("cannot keep a still picture: ") + SDL_GetError());
        if (band) SDL_DestroyTexture(band);
        // A missing band would leave a gap, so the whole picture is given up and has to be
        // gathered from the top.
        dropKept();
        return;
    }
    SDL_SetTextureBlendMode(band, SDL_BLENDMODE_NONE);
    keptBands_.push_back(band);
    keptRows_ += rows;
}

// Turns a rectangle in the picture's pixels into one in the copy's. For a picture 200 wide with a
// copy 100 wide and a lead of 1, source columns 50 to 150 become 25 to 75, so x is 26 and the
// width 50. Edges are rounded rather than widths, so neighbouring parts share an edge.
SDL_Rect SdlRenderer::sourceIn(const TextureCopy& copy, const Texture& texture, const Rect& src) {
    // A piece has its own origin and scale.
    const float sx = float(copy.width()) / float(copy.isPiece() ? copy.pieceWidth() : texture.getPixelsWide());
    const float sy = float(copy.height()) / float(copy.isPiece() ? copy.pieceHeight() : texture.getPixelsHigh());
    const float left = float(copy.pieceX()), top = float(copy.pieceY());
    const int x0 = int(std::lround((src.minX() - left) * sx)), x1 = int(std::lround((src.maxX() - left) * sx));
    const int y0 = int(std::lround((src.minY() - top) * sy)), y1 = int(std::lround((src.maxY() - top) * sy));
    return {x0 + copy.lead(), y0, x1 - x0, y1 - y0};
}

// For upright quads, as b and c are left out. Edges at 10.4 and 20.6 become 10 and 21, and a
// neighbour starting at 20.6 starts at 21 too. Mirrored quads come out with a positive size as
// well; the flip is worked out separately from the signs of a and d.
SDL_FRect SdlRenderer::snapped(const Rect& dst, const Transform& p) {
    float x0 = p.a * dst.minX() + p.tx, x1 = p.a * dst.maxX() + p.tx;
    float y0 = p.d * dst.minY() + p.ty, y1 = p.d * dst.maxY() + p.ty;
    // Edges snap to whole pixels, each edge the same way for every quad, so pieces laid side by
    // side (a nine-slice, a tiled strip) meet without a seam.
    float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
    float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
    return {left, top, right - left, bottom - top};
}

// Draws an upright quad, trying the direct writes into the surface before SDL. The blend mode and
// modulation must already be set on the texture.
void SdlRenderer::copyAxisAligned(SDL_Texture* tex, const SDL_Rect& from, SDL_FRect to, const Transform& p,
                                  bool unblended, bool modulated) {
    // A quad drawn at its prepared size may come out a pixel off by rounding; draw it at exactly
    // its size, a plain copy instead of a scaled blit.
    if (std::fabs(to.w - float(from.w)) <= 1 && std::fabs(to.h - float(from.h)) <= 1) {
        to.w = float(from.w);
        to.h = float(from.h);
        ++stats_.plainCopies;
    }
    if (!unblended || !coversFrame(to)) clearIfPending();
    clearPending_ = false; // covered
    // Pixels run down, so an upright quad has p.d < 0; anything else is a mirror image.
    int flip = (p.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.d > 0 ? SDL_FLIP_VERTICAL : 0);
    const bool stretched = to.w != float(from.w) || to.h != float(from.h);
    if (flip != 0)
        SDL_RenderCopyExF(renderer_, tex, &from, &to, 0, nullptr, SDL_RendererFlip(flip));
    else if (stretched ? stretchInPlace(tex, from, to, unblended, modulated)
                       : copyInPlace(tex, from, to, unblended, modulated))
        ++stats_.inPlace;
    else if (!stretched || unblended || modulated || !software_ || !stretchInTwo(tex, from, to))
        SDL_RenderCopyF(renderer_, tex, &from, &to);
    ++stats_.copies;
}

// Draws a picture stored as several textures stacked top to bottom. Until the copy is complete
// nothing is drawn and the clear stays pending.
void SdlRenderer::drawBands(const TextureCopy& copy, const SDL_FRect& to, const Transform& p, bool unblended,
                            Color3 color, uint8_t opacity) {
    if (!copy.isComplete()) return;
    if (!unblended || !coversFrame(to)) clearIfPending();
    clearPending_ = false; // covered
    // A band's rows land where the whole copy's would: edges rounded alike, so bands meet without
    // a seam; upside down (p.d > 0), the last band goes on top.
    const bool flipX = p.a < 0, flipY = p.d > 0;
    const float rowScale = to.h / float(copy.height());
    const bool exact = std::fabs(to.w - float(copy.width())) <= 1 && std::fabs(to.h - float(copy.height())) <= 1;
    // Maps a row of the copy to a y on the screen. A copy 100 rows high drawn 150 high from y 0
    // puts rows 0, 40 and 100 at 0, 60 and 150. Upside down, the band of rows 0 to 40 runs from
    // 150 up to 90, which is why the smaller edge is taken as its top below.
    auto edge = [&](int row) {
        const int r = flipY ? copy.height() - row : row;
        return exact ? to.y + float(r) : std::round(to.y + float(r) * rowScale);
    };
    for (int i = 0; i < copy.bandCount(); ++i) {
        SDL_Texture* band = copy.band(i);
        if (!band) return;
        const int top = copy.bandTop(i), rows = copy.bandHeight(i);
        const float y0 = edge(top), y1 = edge(top + rows);
        const SDL_FRect into{to.x, std::min(y0, y1), exact ? float(copy.width()) : to.w, std::fabs(y1 - y0)};
        const SDL_Rect from{copy.lead(), 0, copy.width(), rows};
        SDL_SetTextureBlendMode(band, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(band, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(band, opacity);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const bool modulated = color != Color3::white() || opacity != 255;
        if (flip != 0)
            SDL_RenderCopyExF(renderer_, band, &from, &into, 0, nullptr, SDL_RendererFlip(flip));
        else if (exact ? copyInPlace(band, from, into, unblended, modulated)
                       : stretchInPlace(band, from, into, unblended, modulated))
            ++stats_.inPlace;
        else
            SDL_RenderCopyF(renderer_, band, &from, &into);
        ++stats_.copies;
        if (exact) ++stats_.plainCopies;
    }
}

namespace {
constexpr int64_t kStretchInTwoFrom = 64 * 64; // pixels drawn
} // namespace

// Stretches into a scratch texture without blending, then blends that onto the frame at its own
// size. False means that nothing was drawn and the caller must draw the quad itself.
bool SdlRenderer::stretchInTwo(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to) {
    const int w = int(to.w), h = int(to.h);
    if (w <= 0 || h <= 0 || int64_t(w) * h < kStretchInTwoFrom || w > pixelWidth_ ||
        h > pixelHeight_)
        return false;
    if (!scratch_ || scratchW_ < w || scratchH_ < h) {
        // The texture grows in each direction and does not shrink: 300 by 100 followed by 100 by
        // 300 gives 300 by 300. Quads of alternating shapes then do not make a new one each time.
        const int sw = std::max(w, scratchW_), sh = std::max(h, scratchH_);
        dropScratch();
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
        if (!scratch_) return false;
        scratchW_ = sw;
        scratchH_ = sh;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    scratchFrame_ = frameNumber_;
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    const SDL_Rect part{0, 0, w, h};
    SDL_SetRenderTarget(renderer_, scratch_);
    // Copied with no blending, so what an earlier quad left in this part of the scratch texture is
    // overwritten, alpha included. The picture's own blend mode is put back right after.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, tex, &from, &part);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, frame);
    applyClip(); // a target of its own has its own clip
    SDL_RenderCopyF(renderer_, scratch_, &part, &to);
    return true;
}

void SdlRenderer::copyRotated(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst, const Transform& p) {
    // SDL turns the rectangle clockwise (in pixels, y down) about its centre; a mirrored quad is
    // its vertical flip turned by the angle of its x axis.
    float lenX = std::hypot(p.a, p.b), lenY = std::hypot(p.c, p.d);
    Vec2 centre = p.apply({dst.midX(), dst.midY()});
    float w = dst.size.width * lenX, h = dst.size.height * lenY;
    SDL_FRect to{centre.x - w / 2, centre.y - h / 2, w, h};
    // An unmirrored quad has a > 0 and d < 0 when upright, so its determinant is negative; turning
    // it does not change that sign.
    bool mirrored = p.a * p.d - p.b * p.c > 0;
    clearIfPending();
    SDL_RenderCopyExF(renderer_, tex, &from, &to, std::atan2(p.b, p.a) * kRadToDeg, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    ++stats_.rotatedCopies;
}

// Draws any other quad as two triangles, which can take a shear that a turned rectangle cannot.
void SdlRenderer::drawSkewed(const TextureCopy& copy, const Texture& texture, const Rect& src, const Rect& dst,
                             const Transform& p, SDL_Color color) {
    // Texture coordinates are fractions of the SDL texture: of the whole picture (the same for every
    // copy of it), past the copy's lead column.
    SDL_Texture* tex = copy.sdl();
    const float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    const float lead = float(copy.lead()), across = float(copy.width()) + lead;
    // With a lead of 1 and a copy 100 wide of a picture 200 wide, column 100 gives (1 + 50) / 101,
    // about 0.505. Leaving out the lead would shift the picture to the left.
    auto u = [&](float x) { return (lead + x / tw * float(copy.width())) / across; };
    const float u0 = u(src.minX()), u1 = u(src.maxX()), v0 = src.minY() / th, v1 = src.maxY() / th;
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 q = p.apply({x, y});
        return SDL_Vertex{{q.x, q.y}, color, {u, v}};
    };
    // World y points up and picture rows run down, so the bottom edge, minY, takes the picture's
    // last rows, v1.
    const SDL_Vertex quad[4] = {
        vertex(dst.minX(), dst.minY(), u0, v1), vertex(dst.maxX(), dst.minY(), u1, v1),
        vertex(dst.maxX(), dst.maxY(), u1, v0), vertex(dst.minX(), dst.maxY(), u0, v0)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Vertex colours carry the tint, so the texture's own modulation stays neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    clearIfPending();
    SDL_RenderGeometry(renderer_, tex, quad, 4, indices, 6);
    ++stats_.geometry;
}

// Fills a quad with one colour. An opaque one over the whole frame replaces the pending clear. The
// draw colour is set in every case because SDL_RenderFillRectF is the last resort for upright
// quads.
void SdlRenderer::fillRect(const Rect& dst, const Transform& world, Color4 color) {
    if (preparing_ || clipEmpty_ || color.a == 0) return;
    const Transform p = toPixels(world);
    if (keepsFrame_) noteDrawnOver(pixelsReached(dst, p));
    const float size = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    const bool upright = nearZero(p.b, size) && nearZero(p.c, size);
    SDL_FRect to{};
    if (upright) {
        float x0 = p.a * dst.minX() + p.tx, x1 = p.a * dst.maxX() + p.tx;
        float y0 = p.d * dst.minY() + p.ty, y1 = p.d * dst.maxY() + p.ty;
        to = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    }
    if (color.a == 255 && upright && coversFrame(to))
        clearPending_ = false; // filled instead
    else
        clearIfPending();
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    ++stats_.fills;
    if (upright) {
        // Each way is tried when the one before returns false. A true from fillInPlace() or
        // fillWithBands() can also mean there was nothing to fill, so SDL is not asked again.
        if (color.a == 255 || !software_ || !(fillInPlace(to, color) || fillWithBands(to, color)))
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

namespace {
constexpr int kBandRows = 32;
} // namespace

// Rounds each edge rather than the size: x 10.4 with width 5.2 fills columns 10 to 15, six in all.
// Off the screen the width or height comes out as 0, never negative.
SDL_Rect SdlRenderer::fillPixels(const SDL_FRect& to) const {
    // Whole pixels, as SDL fills them, and no further than the screen.
    const int left = std::max(0, int(std::lround(to.x))), top = std::max(0, int(std::lround(to.y)));
    const int right = std::min(pixelWidth_, int(std::lround(to.x + to.w)));
    const int bottom = std::min(pixelHeight_, int(std::lround(to.y + to.h)));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Blends a see-through fill directly into the surface. It applies the clip itself, as SDL's clip
// has no hold on direct writes. True also covers an area that is empty or clipped away.
bool SdlRenderer::fillInPlace(const SDL_FRect& to, Color4 color) {
    // Only into the frame's own surface: a window's is SDL's to hand out.
    if (window_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect area = fillPixels(to);
    if (!clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return true;
    if (area.w <= 0 || area.h <= 0) return true;
    uint32_t* first = lockFrameAt(area.x, area.y);
    if (!first) return false;
    blendColourOver(first, surface_->pitch, area.w, area.h, color);
    unlockFrame();
    return true;
}

// Checks what direct drawing relies on: an offscreen ARGB surface that is the current target, a
// streaming texture, which can be locked, and a source wholly inside it, as the row loops do no
// bounds checks of their own. It also fills in tint, which is white at full opacity when nothing
// is modulated.
bool SdlRenderer::canDrawInPlace(SDL_Texture* tex, const SDL_Rect& from, bool unblended, bool modulated,
                                 Color4& tint) const {
    // (An opaque picture tinted is left to SDL: its tints are made into copies of their own.)
    if (window_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_GetRenderTarget(renderer_) != nullptr || (unblended && modulated))
        return false;
    tint = {255, 255, 255, 255};
    if (modulated && (SDL_GetTextureColorMod(tex, &tint.r, &tint.g, &tint.b) != 0 ||
                      SDL_GetTextureAlphaMod(tex, &tint.a) != 0))
        return false;
    int texW = 0, texH = 0, access = 0;
    return SDL_QueryTexture(tex, nullptr, &access, &texW, &texH) == 0 &&
           access == SDL_TEXTUREACCESS_STREAMING && from.x >= 0 && from.y >= 0 && from.w > 0 && from.h > 0 &&
           from.x + from.w <= texW && from.y + from.h <= texH;
}

// The screen cut by the innermost clip. That clip is enough by itself, because pushClip() cuts
// each one by those below it.
SDL_Rect SdlRenderer::drawableArea() const {
    SDL_Rect area{0, 0, pixelWidth_, pixelHeight_};
    if (!clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return {0, 0, 0, 0};
    return area;
}

// Returns the address of a pixel, which must lie on the surface, or null with nothing locked.
// Without the flush, draws SDL still has queued would land on top of pixels written here although
// they were issued earlier. A non-null result needs an unlockFrame().
uint32_t* SdlRenderer::lockFrameAt(int x, int y) {
    // What SDL has queued lands first.
    if (SDL_RenderFlush(renderer_) != 0 || (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0))
        return nullptr;
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                       std::ptrdiff_t(y) * surface_->pitch + std::ptrdiff_t(x) * 4);
}

void SdlRenderer::unlockFrame() {
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// Draws a stretched quad directly into the surface. False means nothing was written and the caller
// should try another way.
bool SdlRenderer::stretchInPlace(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, bool unblended,
                                 bool modulated) {
    Color4 tint;
    if (!canDrawInPlace(tex, from, unblended, modulated, tint)) return false;
    const SDL_Rect at{int(to.x), int(to.y), int(to.w), int(to.h)};
    if (at.w <= 0 || at.h <= 0) return false;
    // A big see-through quad is drawn as stretchInTwo() draws it, clipped like any copy; anything
    // else as SDL stretches it straight in, which only a quad wholly on the screen and in its clip
    // does here (SDL cuts the others in ways of its own).
    const bool inTwo = !unblended && !modulated && int64_t(at.w) * at.h >= kStretchInTwoFrom &&
                       at.w <= pixelWidth_ && at.h <= pixelHeight_;
    SDL_Rect area = drawableArea();
    // With nothing to show, the two-step case is finished, so true. The other cases are left to
    // SDL, as they are when just a part shows.
    if (!SDL_IntersectRect(&at, &area, &area)) return inTwo;
    if (!inTwo && !SDL_RectEquals(&area, &at)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    uint32_t* into = lockFrameAt(area.x, area.y);
    if (!into) return false;
    if (SDL_LockTexture(tex, &from, &pixels, &pitch) != 0) {
        unlockFrame();
        return false;
    }
    const StretchedBlend how = inTwo       ? StretchedBlend::AfterStretching
                               : unblended ? StretchedBlend::Copied
                                           : StretchedBlend::Straight;
    // The offsets say where in the stretched picture the visible part begins: a quad at x -20
    // starts with its column 20. The steps are thus counted from the quad's own edge, not from the
    // clip.
    drawStretchedPicture(into, surface_->pitch, static_cast<const uint32_t*>(pixels), pitch, from.w, from.h,
                         at.w, at.h, area.x - at.x, area.y - at.y, area.w, area.h, how, tint);
    SDL_UnlockTexture(tex);
    unlockFrame();
    return true;
}

// Draws a picture at its own size directly into the surface: opaque ones row by row, see-through
// ones blended. True also when it lies wholly outside the screen or the clip.
bool SdlRenderer::copyInPlace(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, bool unblended,
                              bool modulated) {
    Color4 tint;
    if (!canDrawInPlace(tex, from, unblended, modulated, tint)) return false;
    // Where SDL would put it (it drops the fraction), cut to the screen and the clip.
    const SDL_Rect at{int(to.x), int(to.y), from.w, from.h};
    SDL_Rect area = drawableArea();
    if (!SDL_IntersectRect(&at, &area, &area)) return true;
    // The part of the texture that shows. A source at x 1, 100 wide, placed at x -10 shows from
    // column 11, 90 wide.
    const SDL_Rect part{from.x + area.x - at.x, from.y + area.y - at.y, area.w, area.h};
    void* pixels = nullptr;
    int pitch = 0;
    auto* into = reinterpret_cast<uint8_t*>(lockFrameAt(area.x, area.y));
    if (!into) return false;
    if (SDL_LockTexture(tex, &part, &pixels, &pitch) != 0) {
        unlockFrame();
        return false;
    }
    // Takes rows in frame pixels inside area, so the same code can copy all of it or the damaged
    // parts alone.
    const auto copyRows = [&](const SDL_Rect& rows) {
        const std::ptrdiff_t x = rows.x - area.x, y0 = rows.y - area.y;
        for (std::ptrdiff_t y = y0; y < y0 + rows.h; ++y)
            std::memcpy(into + y * surface_->pitch + x * 4,
                        static_cast<const uint8_t*>(pixels) + y * pitch + x * 4, size_t(rows.w) * 4);
    };
    // Blended over `width` pixels from column x of the part, `rows` rows from row y.
    const auto blend = [&](int x, int y, int width, int rows) {
        auto* to =
            reinterpret_cast<uint32_t*>(into + std::ptrdiff_t(y) * surface_->pitch + std::ptrdiff_t(x) * 4);
        const auto* from = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(pixels) + std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x) * 4);
        if (modulated)
            blendTintedPictureOver(to, surface_->pitch, from, pitch, width, rows, tint);
        else
            blendPictureOver(to, surface_->pitch, from, pitch, width, rows);
    };
    if (unblended && drawingBackdrop_ && takeAsBackdrop(tex, part, area)) {
        // The last frame's damage is the one that counts: the backdrop comes first in a frame, so
        // the surface still shows the last frame, with the backdrop intact wherever nothing was
        // drawn over it.
        lastDamage_.forEachPartOf(area, copyRows);
        ++stats_.keptBackdrop;
    } else if (unblended) {
        copyRows(area);
    } else if (const uint16_t* open = TextureCopy::openColumns(tex)) {
        // Only the columns of each row that are not all clear, in the part's columns; rows whose
        // columns are the same (most of a frame round a card) go in one call.
        const auto columnsOf = [&](int y) {
            const uint16_t* c = open + size_t(part.y + y) * 4;
            std::array<int, 4> in{};
            for (int k = 0; k < 4; k += 2) {
                in[k] = std::max<int>(c[k], part.x) - part.x;
                in[k + 1] = std::max(in[k], std::min<int>(c[k + 1], part.x + part.w) - part.x);
            }
            return in;
        };
        for (int y = 0; y < area.h;) {
            const std::array<int, 4> in = columnsOf(y);
            int rows = 1;
            while (y + rows < area.h && columnsOf(y + rows) == in)
                ++rows;
            for (int k = 0; k < 4; k += 2)
                if (in[k + 1] > in[k]) blend(in[k], y, in[k + 1] - in[k], rows);
            y += rows;
        }
    } else {
        blend(0, 0, area.w, area.h);
    }
    SDL_UnlockTexture(tex);
    unlockFrame();
    return true;
}

// Fills from a texture of solid colour, 32 rows high and as wide as the screen, laid down as often
// as needed. A fill 70 rows high takes 32, 32 and 6.
bool SdlRenderer::fillWithBands(const SDL_FRect& to, Color4 color) {
    const SDL_Rect area = fillPixels(to);
    if (area.w <= 0 || area.h <= 0) return true;
    const int left = area.x, top = area.y, right = area.x + area.w, bottom = area.y + area.h;
    // Alpha is not part of the key: one band serves a colour at any opacity, which is set on it
    // for each fill.
    const uint32_t key = uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
    SDL_Texture* band = nullptr;
    for (const auto& [colour, made] : bands_)
        if (colour == key) band = made;
    if (!band) {
        // No alpha channel: SDL then blends it by the alpha it is given, its fast way.
        band = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, pixelWidth_,
                                 kBandRows);
        if (!band) return false;
        std::vector<uint32_t> rows(size_t(pixelWidth_) * kBandRows, 0xff000000u | key);
        if (SDL_UpdateTexture(band, nullptr, rows.data(), pixelWidth_ * 4) != 0) {
            SDL_DestroyTexture(band);
            return false;
        }
        bands_.emplace_back(key, band);
    }
    SDL_SetTextureBlendMode(band, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(band, 255, 255, 255);
    SDL_SetTextureAlphaMod(band, color.a);
    for (int y = top; y < bottom; y += kBandRows) {
        const SDL_Rect from{0, 0, right - left, std::min(kBandRows, bottom - y)};
        const SDL_Rect into{left, y, from.w, from.h};
        SDL_RenderCopy(renderer_, band, &from, &into);
    }
    return true;
}

// Turns a world rectangle into pixels and cuts it by the clip now in force. On a screen 854 high
// at scale 1, world y 100 to 300 becomes rows 554 to 754.
void SdlRenderer::pushClip(const Rect& world) {
    if (preparing_) return; // every quad is readied, clipped or not
    int x0 = int(std::lround(world.minX() * scale_));
    int x1 = int(std::lround(world.maxX() * scale_));
    int y0 = int(std::lround(float(pixelHeight_) - world.maxY() * scale_));
    int y1 = int(std::lround(float(pixelHeight_) - world.minY() * scale_));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect both;
        // Clips that do not meet give an empty one, which is pushed all the same so that each
        // popClip() still matches its pushClip().
        if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = {r.x, r.y, 0, 0};
        r = both;
    }
    clips_.push_back(r);
    applyClip();
}

// Does nothing while preparing, as pushClip() does, so the two stay in step. One pop too many is
// ignored.
void SdlRenderer::popClip() {
    if (preparing_) return;
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

// Passes the top of the stack on to SDL. For an empty clip SDL is told not to clip, so whatever
// draws must check clipEmpty_ first, as drawQuad() and fillRect() do.
void SdlRenderer::applyClip() {
    // SDL reads an empty clip rectangle as no clipping at all, so empty clips skip drawing here.
    clipEmpty_ = !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
    SDL_RenderSetClipRect(renderer_, clips_.empty() || clipEmpty_ ? nullptr : &clips_.back());
}

// Saves the last finished frame as a PNG. Offscreen that is the surface itself, which must not be
// freed here; for a window the pixels are read into a temporary surface first.
bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!frameFinished_) {
        logError("no finished frame to save as " + path);
        return false;
    }
    SDL_Surface* shot = surface_;
    if (window_) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot) return false;
        // Read from the frame's own texture where there is one, as the window's contents are not
        // dependable after presenting. The target then goes back to the window, as endFrame() left
        // it.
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
