#pragma once

#include "stage/assets/Image.h"
#include "stage/render/Renderer.h"
#include "stage/render/sdl/FrameDamage.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace stage {

class TextureCopy;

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
    bool showLastFrameAgain() override;
    // On the software renderer: the frame as a still part left it, copied out and copied back over
    // the whole frame while the part stays still. It is copied out a band of rows per frame (that
    // frame readies nothing bigger than a share beside it), from
    // the second frame the part is drawn (the first is usually the one that built the screen over
    // it): making a copy as big as the frame at once costs several frames' drawing, most of it the
    // system handing out the memory. Let go a few frames after it is last drawn.
    bool drawKept(uint64_t id) override;
    bool beginKeeping(uint64_t id) override;
    void endKeeping(uint64_t id) override;
    bool beginPrepare(Share share) override;
    bool endPrepare() override;
    // Call between frames; writes the last finished frame.
    bool saveScreenshot(const std::string& path) override;

    // How many quads each path drew in the last finished frame.
    struct Stats {
        int copies = 0, rotatedCopies = 0, geometry = 0, fills = 0;
        int plainCopies = 0; // of the copies, those drawn pixel for pixel (no scaling)
        int inPlace = 0;     // of the copies, those drawn straight into the frame by us
        // Of the pieces of an opaque picture under everything else (a backdrop), those copied
        // again only where the frame before drew over them.
        int keptBackdrop = 0;
    };
    const Stats& lastFrameStats() const { return lastStats_; }
    // Frames begun so far (a frame shown again is not one).
    uint64_t framesDrawn() const { return frameNumber_; }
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
    // Anything but this renderer that writes into surface() must call this: the next frame then
    // draws all of itself again, its backdrop included (see noteDrawnOver()).
    void redrawAll() { frameKnown_ = false; }

private:
    struct TextureData;
    SdlRenderer() = default;
    bool createOffscreenTarget(int w, int h);
    // The SDL copies of a texture, the one at the screen's pixels per design unit sized at once.
    TextureData* textureFor(const Texture& texture);
    // The copy a quad is drawn from; `drawing` (not readying) counts the size it is drawn at.
    TextureCopy* copyFor(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                         const Transform& pixels, bool drawing);
    // The copy of a whole texture prepared at the size it is being stretched to, once it has been
    // drawn at that size before; null to draw from the usual copy.
    TextureCopy* sizedCopy(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                           const Transform& pixels, bool drawing);
    // The copy a quad being drawn is drawn from, made there and then if need be.
    TextureCopy* copyToDraw(TextureData& data, const Texture& texture, const Rect& src, const Rect& dst,
                            const Transform& pixels);
    void noteDrawn(TextureData& data, const Texture& texture);
    // The variant of a quad drawn from `drawn` (its pixels `from` there) at width x height pixels
    // with a tint, once it is made; null to draw the quad as it is meanwhile (see TextureData).
    // Readying a scene makes it at once, from this frame's share.
    TextureCopy* variantFor(TextureData& data, const TextureCopy& drawn, const Rect& src, const SDL_Rect& from,
                            const SDL_FRect& to, Color3 tint, bool readying);
    // Whether a quad drawn from `from` into `to` (whole pixels) with a tint wants a variant: tinted,
    // or more than a pixel off the size it has in its copy.
    static bool wantsVariant(const SDL_Rect& from, const SDL_FRect& to, Color3 tint);
    // A copy taken as far as this frame's share allows: of readying the incoming scene, or of the
    // work beside drawing (copies near the screen, variants).
    bool advanceReadying(TextureCopy& copy, const Texture& texture);
    // `offScreen`: a copy near the screen (see readyAside()), not a variant of a quad on it.
    bool advanceAside(TextureCopy& copy, const Texture& texture, bool offScreen);
    void dropStaleVariants();
    // The rest of drawQuad(), for a quad on the screen (`pixels` its transform in pixels).
    void drawOnScreen(const Texture& texture, const Rect& src, const Rect& dst, const Transform& pixels,
                      Color3 color, uint8_t opacity, bool upright);
    void prepareQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                     Color3 tint);
    // Where a quad's source rectangle lies in a copy's SDL texture.
    static SDL_Rect sourceIn(const TextureCopy& copy, const Texture& texture, const Rect& src);
    // Where a quad lies: on the screen (and in the clip), near it (within half a screen, touching
    // included: a page next to this one, a picture about to slide in), or further away.
    enum class Place { OnScreen, Near, Beyond };
    Place placeOf(const Rect& dst, const Transform& pixels) const;
    // The work on copies ahead of drawing done in one frame (see TextureCopy::advance).
    int64_t budgetForFrame() const;
    // A quad near the screen but not on it: its copy is made a share per frame, without waiting for
    // pictures still being decoded, so that it is ready when it scrolls in.
    void readyAside(const Texture& texture, const Rect& src, const Rect& dst, const Transform& pixels);
    // Into `to` (see snapped()). `unblended`: the copy writes every pixel it covers (an opaque
    // picture at full opacity); `modulated`: tinted or faded.
    void copyAxisAligned(SDL_Texture* tex, const SDL_Rect& from, SDL_FRect to, const Transform& pixels,
                         bool unblended, bool modulated);
    // A copy in bands (see TextureCopy::allowBands()), drawn upright and whole into `to`.
    void drawBands(const TextureCopy& copy, const SDL_FRect& to, const Transform& pixels, bool unblended,
                   Color3 color, uint8_t opacity);
    // An upright quad's rectangle in whole pixels.
    static SDL_FRect snapped(const Rect& dst, const Transform& pixels);
    void copyRotated(SDL_Texture* tex, const SDL_Rect& from, const Rect& dst, const Transform& pixels);
    void drawSkewed(const TextureCopy& copy, const Texture& texture, const Rect& src, const Rect& dst,
                    const Transform& pixels, SDL_Color color);
    // The software renderer clears the frame only once something is drawn that does not cover
    // all of it: a full-screen backdrop goes first in most scenes, and clearing under it cost as
    // much as drawing it. Call before drawing anything that leaves pixels of the frame as they are.
    void clearIfPending();
    // Whether an unblended rectangle in pixels covers the whole frame and nothing clips it.
    bool coversFrame(const SDL_FRect& to) const;
    void dropTextures();
    // The offscreen frame keeps what it showed from one frame to the next. So an opaque picture
    // drawn first over all of it (a backdrop, possibly in bands: each band a piece) that is the
    // same picture in the same place as in the frame before, is copied again only where that
    // frame drew over it; at 1080x2340 the whole copy was most of a frame's memory traffic.
    // Whatever is drawn over it is noted here, in pixels (as far as the clip lets it reach).
    void noteDrawnOver(const SDL_Rect& area);
    // The pixels a quad may reach: its corners' bounds, a little wider all round, in the clip.
    SDL_Rect pixelsReached(const Rect& dst, const Transform& pixels) const;
    // A piece of the backdrop being drawn from `part` of `tex` into `area` (the frame's pixels);
    // true when the frame before drew the same piece there, so that only what was drawn over it
    // needs copying again. False (and the piece copied whole) otherwise.
    bool takeAsBackdrop(SDL_Texture* tex, const SDL_Rect& part, const SDL_Rect& area);
    // The pixels a fill of this rectangle covers on the screen.
    SDL_Rect fillPixels(const SDL_FRect& to) const;
    // A see-through fill blended straight into the offscreen frame, eight channels at a time, with
    // SDL's own arithmetic (false where the frame is not ours to write: a window's).
    bool fillInPlace(const SDL_FRect& to, Color4 color);
    // A copy drawn at its own size and not mirrored, copied or blended straight into the offscreen
    // frame with SDL's own arithmetic (see blendPictureOver(); tinted or faded by the texture's
    // colour and alpha modulation, blendTintedPictureOver()): SDL's blit blends a pixel at a time
    // and costs about three times as much, and several times that tinted or faded. False where
    // the frame is not ours to write (a window's) or the copy's pixels cannot be read: SDL then
    // draws it.
    bool copyInPlace(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, bool unblended,
                     bool modulated);
    // The same for a copy drawn stretched, sampled and blended as SDL (or stretchInTwo()) would.
    bool stretchInPlace(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, bool unblended,
                        bool modulated);
    // Whether the frame is ours to write and `from` of the copy can be read, and the tint to draw
    // it with (the texture's colour and alpha modulation).
    bool canDrawInPlace(SDL_Texture* tex, const SDL_Rect& from, bool unblended, bool modulated,
                        Color4& tint) const;
    // The frame's pixels that may be drawn on: the screen within the clip (empty when clipped away).
    SDL_Rect drawableArea() const;
    // The frame's pixel (x, y), once what SDL has queued has landed; null when it cannot be written.
    uint32_t* lockFrameAt(int x, int y);
    void unlockFrame();
    // A see-through fill on the software renderer in a window: SDL blends a filled rectangle a
    // pixel at a time in the slowest way it has (a full-screen shade took 2 ms at 480x854, 13 at
    // 1080x2340), but blends an opaque picture under a global alpha several times faster. So the
    // fill is drawn as bands of a picture of its colour, the screen's width and a few rows high.
    bool fillWithBands(const SDL_FRect& to, Color4 color);
    void dropBands();
    // A quad stretched and blended on the software renderer: SDL's scaled blended blit costs about
    // nine nanoseconds a pixel, its scaled plain copy and its blend at the same size a third of
    // that together. So the picture is stretched unblended into a scratch texture and blended from
    // there, when it is neither tinted nor faded. False when that does not apply (small, bigger
    // than the screen).
    bool stretchInTwo(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to);
    void dropScratch();
    void dropKept();
    // Nothing drawn in this frame yet, unclipped: where a still part may be kept or drawn from its picture.
    bool atFrameStart() const;
    int keptBandRows() const;
    void applyClip();
    // Whether two numbers are equal up to float noise relative to the size of the transform (a
    // rotation by 180 degrees leaves sin(pi) of about 1e-7, which must not count as a skew).
    static bool nearZero(float v, float scale) { return std::fabs(v) <= 1e-5f * scale; }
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
    // Readying a scene (between beginPrepare and endPrepare): what is left of this frame's share.
    bool preparing_ = false, prepareWaits_ = false, allPrepared_ = true;
    int64_t prepareBudget_ = 0, prepareShare_ = 0;
    uint64_t asideFrame_ = 0; // the frame asideBudget_ is this frame's share for
    int64_t asideBudget_ = 0, nearBudget_ = 0; // the latter for copies near the screen alone
    Stats stats_, lastStats_;
    bool software_ = false;
    bool clearPending_ = false;
    SDL_Texture* scratch_ = nullptr; // see stretchInTwo(); let go once unused for a while
    int scratchW_ = 0, scratchH_ = 0;
    uint64_t scratchFrame_ = 0;
    // See drawKept(): bands of the frame from the top, each with a lead column (see
    // TextureCopy::lead()); the still part they show, the one seen last, and the one being drawn.
    std::vector<SDL_Texture*> keptBands_;
    int keptRows_ = 0;
    uint64_t keptId_ = 0, seenStillId_ = 0, keepingId_ = 0, keptFrame_ = 0;
    uint64_t keptBandFrame_ = 0; // the last frame that copied a band out: its big step taken
    Color4 clearColour_{};
    // See noteDrawnOver(): the backdrop's pieces and what was drawn over them, in this frame and
    // the one before, and whether the frame holds what they say (nothing else wrote into it).
    struct BackdropPiece {
        SDL_Texture* tex = nullptr;
        uintptr_t serial = 0; // see TextureCopy::pixelsSerial()
        SDL_Rect part{}, area{};
    };
    std::vector<BackdropPiece> backdrop_, lastBackdrop_;
    FrameDamage damage_, lastDamage_;
    bool keepsFrame_ = false; // offscreen: the frame is ours alone to write
    bool frameKnown_ = false, lastFrameKnown_ = false;
    bool backdropOpen_ = false;    // nothing but the backdrop drawn in this frame so far
    bool drawingBackdrop_ = false; // within a quad that may be (part of) the backdrop
    bool backdropMissed_ = false;  // a piece of it drawn some other way
    // The band for each colour a see-through fill has had (a game uses one or two).
    std::vector<std::pair<uint32_t, SDL_Texture*>> bands_;
};

} // namespace stage
