#pragma once

#include "stage/assets/Image.h"
#include "stage/base/Geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class ResampleJob;
class Texture;

// One SDL copy of a texture's pixels at a given size, made in steps so that the work can be spread
// over frames: resampled on a worker when its size is not the picture's, then created and filled
// a band of rows at a time. Only a complete copy is drawn from.
class TextureCopy {
public:
    TextureCopy() = default;
    ~TextureCopy() { reset(); }
    TextureCopy(const TextureCopy&) = delete;
    TextureCopy& operator=(const TextureCopy&) = delete;

    // Drops what was made and aims at a copy of this size.
    void resize(int width, int height);
    // Drops what was made and aims at a copy of this piece of the picture (x, y, width and height
    // in its pixels), made copyWidth x copyHeight.
    void cut(int x, int y, int width, int height, int copyWidth, int copyHeight);
    // Where a piece lies in the picture at its prepared size, should its pixels wait decoded at
    // that size: the piece is then read from them as it is.
    void cutFromPrepared(int x, int y, int preparedWidth, int preparedHeight) {
        preparedX_ = x;
        preparedY_ = y;
        preparedW_ = preparedWidth;
        preparedH_ = preparedHeight;
    }
    // Pixels already at hand (read back from another copy) made into this copy, resampled on a
    // worker to its size when they are not at it. Call after resize() or cut().
    void fillFrom(Image pixels);
    // Colours multiplied in as the copy is filled, as SDL's colour modulation would at every draw.
    void setTint(Color3 tint) { tint_ = tint; }
    // A copy of a whole picture drawn upright and whole (a backdrop, a picture of its own) may be
    // made in bands of rows, each an SDL texture of its own made in a step of its own, when it is
    // opaque and so big that making it at once would stall a frame (on the software renderer: a
    // frame-sized copy took as long as drawing two frames, most of it the system handing out its
    // memory). Call after resize(); drawn band by band (see band()).
    void allowBands() { bandable_ = true; }
    // A number that stands for the pixels of an SDL texture made by a copy, never the same for two
    // textures (even one made where another was freed): a complete copy's pixels stay as they are
    // until the copy is made again, in new textures. 0 for any other texture.
    static uintptr_t pixelsSerial(SDL_Texture* texture);
    // On the software renderer, for the texture of a complete see-through copy with a clear hole
    // (a frame round a card is clear inside): four columns a row, a <= b <= c <= d, such that
    // every pixel outside [a, b) and [c, d) is clear. Blending reads only those, which comes out
    // the same as blending the whole row. Null for any other texture, or when its rows' clear
    // stretches inside are too short or too few to be worth it (see lookThrough()).
    static const uint16_t* openColumns(SDL_Texture* texture);
    // Rows a band of a picture `height` rows high with rows of `rowBytes`: a quarter of it, and no
    // more than about 2 MB, so that each frame that makes one does little beside its own drawing.
    static int bandRowsFor(int64_t rowBytes, int height);
    bool isBanded() const { return bandRows_ > 0; }
    int bandCount() const { return isBanded() ? (height_ + bandRows_ - 1) / bandRows_ : 1; }
    // Band i's SDL texture once the copy is complete (null before), and its first row and rows.
    SDL_Texture* band(int i) const;
    int bandTop(int i) const { return i * bandRows_; }
    int bandHeight(int i) const { return isBanded() ? std::min(bandRows_, height_ - bandTop(i)) : height_; }
    bool isPiece() const { return piece_; }
    int pieceX() const { return pieceX_; }
    int pieceY() const { return pieceY_; }
    // The piece's size in the picture's pixels.
    int pieceWidth() const { return pieceW_; }
    int pieceHeight() const { return pieceH_; }
    void reset() { resize(0, 0); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Whether any of it has been started: an SDL texture made, or pixels asked for.
    bool isStarted() const { return texture_ || job_ || !own_.empty(); }
    // Made, or given up on (it logged why): nothing more to do.
    bool isComplete() const { return failed_ || (texture_ && rows_ >= height_); }
    // Whether some of it is being made on a worker, reading the texture's pixels.
    bool isResampling() const { return job_ != nullptr; }
    // The copy to draw from once complete; null before, or when it could not be made, or in bands.
    SDL_Texture* sdl() const { return failed_ || rows_ < height_ || isBanded() ? nullptr : texture_; }
    // Columns of the SDL texture left of the copy's pixels: source rectangles start this far right.
    // The software renderer copies an opaque picture row by row with streaming stores when rows
    // start on 16 bytes, which is several times slower than its plain copy on most widths and
    // leaves the frame out of the cache for whatever is blended over it next; one unused column
    // ahead of the pixels keeps every row off that path.
    int lead() const { return lead_; }
    size_t bytes() const { return size_t(width_ + lead_) * size_t(madeRows_) * 4; }
    // A rectangle of the complete copy's pixels as RGBA (on the software renderer, whose copies are
    // kept where they can be read); empty when they cannot be read.
    Image readPixels(const SDL_Rect& area) const;

    // Work on a copy is counted in pixels: resampling and creating it cost its size each, filling
    // each row its width.
    // Takes the copy as far as `budget` allows (spending from it) without waiting for pixels that
    // are still being decoded or resampled, or all the way with `wait`. Creating the copy is one
    // step that cannot be split: one that costs more than is left of the budget waits for a budget
    // of its own, a whole `share`, so that two such steps never fall in one frame. Returns
    // isComplete().
    bool advance(SDL_Renderer* renderer, const Texture& texture, bool smooth, bool wait, int64_t& budget,
                 int64_t share = 0);

private:
    // Its lead column and whether it is in bands, before its first SDL texture is made.
    void plan(bool software, const Texture& texture);
    // The SDL texture of the band starting at row `top` (the whole copy when not in bands).
    bool create(SDL_Renderer* renderer, const Texture& texture, bool smooth, int top);
    SDL_Texture* bandAt(int row) const;
    // On the software renderer, where a texture's pixels are SDL's memory: the memory of the SDL
    // textures still to be made is asked for ahead (see expectSdlAllocation()), once, when they
    // are known to come (the pixels are being made on a worker, or this frame's share ran out).
    void expectTextures(bool software);
    void dropTextures();
    // Works out openColumns() for the copy's one texture as its rows are filled (`pitch` in
    // pixels), and keeps them once it is complete.
    void lookThrough(const uint32_t* pixels, size_t pitch, int top, int rows);
    void keepOpenColumns();
    void fail(const std::string& name);

    SDL_Texture* texture_ = nullptr; // or the first band
    std::vector<SDL_Texture*> laterBands_;
    bool bandable_ = false;
    int bandRows_ = 0; // rows a band, when in bands
    int madeRows_ = 0; // rows of SDL textures made so far
    int expectedTo_ = 0; // the rows whose textures have been asked for ahead
    int width_ = 0, height_ = 0;
    int lead_ = 0;
    Color3 tint_;
    int rows_ = 0; // filled so far, from the top
    bool piece_ = false;
    int pieceX_ = 0, pieceY_ = 0, pieceW_ = 0, pieceH_ = 0;
    int preparedX_ = 0, preparedY_ = 0, preparedW_ = 0, preparedH_ = 0;
    // A piece read in place from the texture's pixels at the prepared size (see cutFromPrepared()).
    bool inPrepared_ = false;
    // Pixels at the copy's size made here (a resized piece, pixels decoded at the copy's size or
    // decoded again straight to it), until the copy is filled.
    Image own_;
    std::shared_ptr<ResampleJob> job_;
    bool failed_ = false;
    std::vector<uint16_t> seenColumns_; // see lookThrough()
    int64_t seenInside_ = 0;
};

} // namespace stage
