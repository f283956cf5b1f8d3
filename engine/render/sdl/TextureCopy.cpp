#include "stage/render/sdl/TextureCopy.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/platform/sdl/SdlMemory.h"
#include "stage/render/sdl/ResampleJob.h"
#include "stage/runtime/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

namespace {

constexpr int kBand = 64; // rows filled per SDL call
// A copy that may be in bands is, from this size on (see bandRowsFor()).
constexpr int64_t kBandsFrom = int64_t(1) << 20;
constexpr int64_t kBandBytes = int64_t(2) << 20;
constexpr int kBandsAtLeast = 4;

// Rows of RGBA bytes as the frame's own pixel format (ARGB8888), whose blits the software renderer
// does fastest: `width` pixels from column `left`, after `lead` copies of each row's first pixel
// (so that a filter reaching past the edge finds the edge), with the tint multiplied in as SDL
// modulates colours.
#if defined(__SSE2__)
// Four pixels between R, G, B, A bytes and ARGB words, either way: red and blue change places.
__m128i swapRedAndBlue(__m128i px) {
    const __m128i greenAlpha = _mm_set1_epi32(int32_t(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    return _mm_or_si128(
        _mm_and_si128(px, greenAlpha),
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(px, low), 16), _mm_and_si128(_mm_srli_epi32(px, 16), low)));
}
#endif

// `out` holds the rows `stride` pixels apart.
void toFramePixels(const Image& image, int left, int top, int width, int rows, int lead, Color3 tint,
                   uint32_t* out, size_t stride) {
    const bool tinted = tint != Color3::white();
#if defined(__SSE2__)
    // Four pixels at a time, tinted first (in 16 bits).
    const __m128i zero = _mm_setzero_si128();
    const __m128i tints = _mm_set_epi16(255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r);
    const __m128i by255 = _mm_set1_epi16(int16_t(0x8081)); // x / 255 = (x * 0x8081) >> 23
    auto tintTwo = [&](__m128i px) {
        return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(px, tints), by255), 7);
    };
#endif
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in = image.row(top + y) + size_t(left) * 4;
        uint32_t* line = out + size_t(y) * stride + lead;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4, in += 16) {
            __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            if (tinted)
                px = _mm_packus_epi16(tintTwo(_mm_unpacklo_epi8(px, zero)),
                                      tintTwo(_mm_unpackhi_epi8(px, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), swapRedAndBlue(px));
        }
#endif
        if (tinted)
            for (; x < width; ++x, in += 4)
                line[x] = uint32_t(in[3]) << 24 | uint32_t(in[0] * tint.r / 255) << 16 |
                          uint32_t(in[1] * tint.g / 255) << 8 | uint32_t(in[2] * tint.b / 255);
        else
            for (; x < width; ++x, in += 4)
                line[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | uint32_t(in[2]);
        for (int x = 1; x <= lead; ++x)
            line[-x] = line[0];
    }
}

// Numbers each SDL texture made here, one number never given twice (see pixelsSerial()).
std::atomic<uintptr_t> lastSerial{0};

// See openColumns(); copies are made and drawn on the thread that draws.
std::unordered_map<const SDL_Texture*, std::vector<uint16_t>>& openColumnsOf() {
    static std::unordered_map<const SDL_Texture*, std::vector<uint16_t>> columns;
    return columns;
}
// A clear stretch inside a row is left out from this long. The columns are kept for a copy when
// such stretches hold at least this share of its pixels: blending skips clear pixels four at a
// time anyway, and a row cut in pieces costs calls of its own, so a picture clear only round its
// edges (most are) draws no faster for them and a small one slower.
constexpr int kClearStretchAtLeast = 16;
constexpr int64_t kHoleAtLeastOneIn = 4;
// Copies are looked through up to this size, as their rows are filled and while those are at hand:
// about 10 µs for 64 rows of a card's frame at 1080x2340 (382x315 pixels).
constexpr int64_t kLookedThroughAtMost = int64_t(1) << 18;

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

} // namespace

uintptr_t TextureCopy::pixelsSerial(SDL_Texture* texture) {
    return texture ? reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
}

const uint16_t* TextureCopy::openColumns(SDL_Texture* texture) {
    auto& all = openColumnsOf();
    if (all.empty()) return nullptr;
    auto it = all.find(texture);
    return it == all.end() ? nullptr : it->second.data();
}

void TextureCopy::lookThrough(const uint32_t* pixels, size_t pitch, int top, int rows) {
    if (isBanded() || lead_ != 0 || int64_t(width_) * height_ > kLookedThroughAtMost) return;
    if (top == 0) {
        seenColumns_.assign(size_t(height_) * 4, 0);
        seenInside_ = 0;
    }
    if (seenColumns_.size() != size_t(height_) * 4) return; // not seen from its first row
    // Whether the four pixels from x on are all clear (past the row's end counts as clear).
    const auto clearFour = [&](const uint32_t* row, int x) {
#if defined(__SSE2__)
        if (x + 4 <= width_) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i alpha = _mm_and_si128(v, _mm_set1_epi32(int32_t(0xff000000u)));
            return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff;
        }
#endif
        for (int i = x; i < std::min(x + 4, width_); ++i)
            if (row[i] >> 24) return false;
        return true;
    };
    for (int y = 0; y < rows; ++y) {
        const uint32_t* row = pixels + size_t(y) * pitch;
        // The row's ends and its longest clear stretch between them, to four pixels: a stretch
        // that starts or ends inside four pixels is taken as that much shorter.
        int first = 0, last = (width_ + 3) / 4 * 4;
        while (first < last && clearFour(row, first))
            first += 4;
        while (last > first && clearFour(row, last - 4))
            last -= 4;
        int gap = last, gapEnd = last;
        for (int x = first; x < last;) {
            if (!clearFour(row, x)) {
                x += 4;
                continue;
            }
            int end = x;
            while (end < last && clearFour(row, end))
                end += 4;
            if (end - x > gapEnd - gap) {
                gap = x;
                gapEnd = end;
            }
            x = end;
        }
        first = std::min(first, width_);
        last = std::min(last, width_);
        if (gapEnd - gap < kClearStretchAtLeast) gap = gapEnd = last;
        uint16_t* c = &seenColumns_[size_t(top + y) * 4];
        c[0] = uint16_t(first);
        c[1] = uint16_t(gap);
        c[2] = uint16_t(gapEnd);
        c[3] = uint16_t(last);
        seenInside_ += gapEnd - gap;
    }
}

void TextureCopy::keepOpenColumns() {
    if (texture_ && seenColumns_.size() == size_t(height_) * 4 &&
        seenInside_ * kHoleAtLeastOneIn >= int64_t(width_) * height_)
        openColumnsOf()[texture_] = std::move(seenColumns_);
    seenColumns_ = {};
}

void TextureCopy::resize(int width, int height) {
    if (job_) job_->cancel(); // before the texture's pixels it reads can go
    job_.reset();
    dropTextures();
    bandable_ = false;
    width_ = width;
    height_ = height;
    lead_ = 0;
    tint_ = Color3::white();
    rows_ = 0;
    failed_ = piece_ = false;
    pieceX_ = pieceY_ = pieceW_ = pieceH_ = 0;
    preparedX_ = preparedY_ = preparedW_ = preparedH_ = 0;
    inPrepared_ = false;
    releaseAside(std::move(own_));
}

void TextureCopy::cut(int x, int y, int width, int height, int copyWidth, int copyHeight) {
    resize(copyWidth, copyHeight);
    piece_ = true;
    pieceX_ = x;
    pieceY_ = y;
    pieceW_ = width;
    pieceH_ = height;
}

void TextureCopy::fail(const std::string& name) {
    logError("cannot upload texture " + name + ": " + SDL_GetError());
    if (job_) job_->cancel();
    job_.reset();
    own_ = Image();
    dropTextures();
    failed_ = true; // drawn as nothing, not tried again every frame
}

void TextureCopy::dropTextures() {
    seenColumns_ = {};
    if (texture_) {
        openColumnsOf().erase(texture_);
        SDL_DestroyTexture(texture_);
    }
    texture_ = nullptr;
    for (SDL_Texture* band : laterBands_)
        SDL_DestroyTexture(band);
    laterBands_.clear();
    bandRows_ = madeRows_ = 0;
    expectedTo_ = 0;
}

void TextureCopy::expectTextures(bool software) {
    if (!software || width_ <= 0) return;
    for (int top = std::max(expectedTo_, madeRows_); top < height_;) {
        const int rows = bandHeight(isBanded() ? top / bandRows_ : 0);
        expectSdlAllocation(size_t(width_ + lead_) * 4 * size_t(rows));
        top += rows;
        expectedTo_ = top;
    }
}

void TextureCopy::plan(bool software, const Texture& texture) {
    lead_ = software && texture.isOpaque() ? 1 : 0; // only an opaque copy is drawn unblended
    const int64_t bytes = int64_t(width_ + lead_) * height_ * 4;
    // (Opaque pictures only: a see-through one drawn stretched goes faster whole, see stretchInTwo().)
    if (software && bandable_ && !piece_ && lead_ > 0 && bytes >= kBandsFrom)
        bandRows_ = bandRowsFor(int64_t(width_ + lead_) * 4, height_);
}

int TextureCopy::bandRowsFor(int64_t rowBytes, int height) {
    const int64_t fitting = kBandBytes / std::max<int64_t>(rowBytes, 1);
    const int64_t quarter = (int64_t(height) + kBandsAtLeast - 1) / kBandsAtLeast;
    return int(std::clamp<int64_t>(std::min(fitting, quarter), 1, std::max(height, 1)));
}

bool TextureCopy::create(SDL_Renderer* renderer, const Texture& texture, bool smooth, int top) {
    const bool software = isSoftware(renderer);
    const int rows = bandHeight(isBanded() ? top / bandRows_ : 0);
    // The software renderer keeps a streaming texture's pixels where they can be read back, at no
    // cost to drawing: other copies are made from them.
    SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                          width_ + lead_, rows);
    const std::string& name = texture.getFileName();
    if (!made) {
        fail(name);
        return false;
    }
    SDL_SetTextureUserData(made, reinterpret_cast<void*>(++lastSerial));
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Smooth scaling on a GPU; the software renderer stays exact and fast with nearest pixels.
    SDL_SetTextureScaleMode(made, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (top == 0)
        texture_ = made;
    else
        laterBands_.push_back(made);
    madeRows_ += rows;
    return true;
}

SDL_Texture* TextureCopy::bandAt(int row) const {
    if (!isBanded() || row < bandRows_) return texture_;
    const size_t i = size_t(row / bandRows_) - 1;
    return i < laterBands_.size() ? laterBands_[i] : nullptr;
}

SDL_Texture* TextureCopy::band(int i) const {
    if (failed_ || rows_ < height_ || i < 0 || i >= bandCount()) return nullptr;
    return bandAt(bandTop(i));
}

bool TextureCopy::advance(SDL_Renderer* renderer, const Texture& texture, bool smooth, bool wait,
                          int64_t& budget, int64_t share) {
    if (isComplete() || isEmpty()) return true;
    if (budget <= 0 || (!wait && !texture.isDecoded())) return false;
    const bool software = isSoftware(renderer);
    if (!texture_ && rows_ == 0 && !job_ && own_.empty() && !inPrepared_) {
        // Whether the picture is opaque is worked out now, while its pixels are at hand: they may
        // be handed over to this copy below and let go of once it is drawn.
        texture.isOpaque();
        const PixelSize size{width_, height_};
        const bool ownScale = piece_ ? pieceW_ == width_ && pieceH_ == height_
                                     : size == PixelSize{texture.getPixelsWide(), texture.getPixelsHigh()};
        // Whatever is made here rather than read from the texture is made on a worker, and counted
        // at once, so that one share starts no more than it can take in: every picture made and
        // waiting to be filled is memory held. (Drawing, which waits, makes it there and then.)
        const std::optional<PixelRect> region =
            piece_ ? std::optional<PixelRect>({pieceX_, pieceY_, pieceW_, pieceH_}) : std::nullopt;
        const Image* prepared =
            piece_ && !ownScale && preparedW_ > 0 ? texture.pixelsAt({preparedW_, preparedH_}) : nullptr;
        if (prepared && (preparedX_ < 0 || preparedY_ < 0 || preparedX_ + width_ > prepared->width ||
                         preparedY_ + height_ > prepared->height))
            prepared = nullptr;
        if (!ownScale && !piece_ && texture.hasPixelsAt(size)) {
            own_ = texture.resampledTo(size); // decoded at this size already: taken over
        } else if (prepared) {
            // Read where they lie as the rows are filled: a piece copied out of them first cost a
            // frame milliseconds at 1080x2340, most of it the system handing out the memory.
            inPrepared_ = true;
        } else if (!texture.holdsOwnPixels()) {
            // Let go: decoded again straight to this size.
            job_ = ResampleJob::start(texture.decodingAgain(size, region), WorkerPool::shared());
        } else if (piece_ && !ownScale) {
            const Image& whole = texture.getImage(); // read in place: held while a job reads it
            job_ = ResampleJob::start(
                [&whole, at = *region, size] { return whole.cropped(at).resampled(size.width, size.height); },
                WorkerPool::shared());
        } else if (!ownScale) {
            job_ = ResampleJob::start(texture.getImage(), width_, height_, WorkerPool::shared());
        }
        if (!ownScale || !texture.holdsOwnPixels()) budget -= int64_t(width_) * height_;
        // Made on a worker: the texture they go into, by the time they are.
        if (job_) {
            plan(software, texture);
            expectTextures(software);
        }
    }
    if (job_ && !wait && !job_->isDone()) return false;
    const Image* prepared = inPrepared_ ? texture.pixelsAt({preparedW_, preparedH_}) : nullptr;
    if (inPrepared_ && !prepared) {
        // Taken meanwhile (by a copy of the whole picture at that size): the piece is decoded again.
        inPrepared_ = false;
        job_ = ResampleJob::start(
            texture.decodingAgain({width_, height_}, PixelRect{pieceX_, pieceY_, pieceW_, pieceH_}),
            WorkerPool::shared());
        if (!wait) return false;
    }
    const bool made = job_ || !own_.empty();
    const Image& pixels = job_ ? job_->result() : made ? own_ : prepared ? *prepared : texture.getImage();
    // Pixels made at the copy's size start at its corner; a piece at its own scale, or one in the
    // pixels at the prepared size, is read in place.
    const int left = made       ? 0
                     : prepared ? preparedX_
                                : pieceX_,
              top = made       ? 0
                    : prepared ? preparedY_
                               : pieceY_;
    const bool fits = left + width_ <= pixels.width && top + height_ <= pixels.height &&
                      (piece_ || (pixels.width == width_ && pixels.height == height_));
    if (!fits) {
        SDL_SetError("its pixels came out %dx%d, not %dx%d", pixels.width, pixels.height, width_, height_);
        fail(texture.getFileName());
        return true;
    }
    // The pixels go over a band of rows at a time, so no second full copy of them is made here.
    // Each SDL texture is made as the rows reach it: the whole copy's at once, or a band's.
    std::vector<uint32_t> band;
    while (rows_ < height_) {
        if (rows_ >= madeRows_) {
            if (!texture_) plan(software, texture);
            const int64_t cost = int64_t(width_) * bandHeight(isBanded() ? rows_ / bandRows_ : 0);
            if (!wait && cost > budget && budget < share) {
                expectTextures(software); // made in a later frame
                return false;
            }
            if (!create(renderer, texture, smooth, rows_)) return true;
            budget -= cost;
        }
        if (!wait && budget <= 0) break;
        SDL_Texture* into = bandAt(rows_);
        const int bandTop = isBanded() ? rows_ / bandRows_ * bandRows_ : 0;
        const int rows = std::min(kBand, madeRows_ - rows_);
        const SDL_Rect part{0, rows_ - bandTop, width_ + lead_, rows};
        // The software renderer's texture is written where it lies; a GPU's is sent from a band.
        void* locked = nullptr;
        int pitch = 0;
        if (software && SDL_LockTexture(into, &part, &locked, &pitch) == 0) {
            toFramePixels(pixels, left, top + rows_, width_, rows, lead_, tint_,
                          static_cast<uint32_t*>(locked), size_t(pitch) / 4);
            // Read for its clear columns while the rows are at hand.
            lookThrough(static_cast<const uint32_t*>(locked), size_t(pitch) / 4, rows_, rows);
            SDL_UnlockTexture(into);
        } else {
            band.resize(size_t(width_ + lead_) * size_t(rows));
            toFramePixels(pixels, left, top + rows_, width_, rows, lead_, tint_, band.data(),
                          size_t(width_ + lead_));
            if (SDL_UpdateTexture(into, &part, band.data(), (width_ + lead_) * 4) != 0) {
                fail(texture.getFileName());
                return true;
            }
        }
        rows_ += rows;
        budget -= int64_t(width_) * rows;
    }
    if (rows_ < height_) {
        expectTextures(software); // the rest in later frames
        return false;
    }
    keepOpenColumns();
    // The pixels made for it are in the copy now.
    if (job_) releaseAside(job_->takeResult());
    job_.reset();
    releaseAside(std::move(own_));
    inPrepared_ = false;
    return true;
}

void TextureCopy::fillFrom(Image pixels) {
    if (isEmpty()) return;
    if (pixels.width == width_ && pixels.height == height_) {
        own_ = std::move(pixels);
        return;
    }
    auto source = std::make_shared<Image>(std::move(pixels));
    job_ = ResampleJob::start([source, w = width_, h = height_] { return source->resampled(w, h); },
                              WorkerPool::shared());
}

Image TextureCopy::readPixels(const SDL_Rect& area) const {
    if (!isComplete() || failed_ || area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.w > width_ || area.y + area.h > height_)
        return {};
    Image out(area.w, area.h);
    // Band by band, when in bands.
    for (int y = area.y; y < area.y + area.h;) {
        const int i = isBanded() ? y / bandRows_ : 0;
        const int bandEnd = bandTop(i) + bandHeight(i), rows = std::min(bandEnd, area.y + area.h) - y;
        const SDL_Rect at{area.x + lead_, y - bandTop(i), area.w, rows};
        void* pixels = nullptr;
        int pitch = 0;
        SDL_Texture* from = bandAt(y);
        if (!from || SDL_LockTexture(from, &at, &pixels, &pitch) != 0) return {};
        for (int r = 0; r < rows; ++r) {
            const auto* in =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + size_t(r) * pitch);
            uint8_t* row = out.rgba.data() + size_t(y - area.y + r) * size_t(area.w) * 4;
            // ARGB words to R, G, B, A bytes.
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= area.w; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + size_t(x) * 4),
                                 swapRedAndBlue(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
#endif
            for (; x < area.w; ++x) {
                uint8_t* px = row + size_t(x) * 4;
                px[0] = uint8_t(in[x] >> 16), px[1] = uint8_t(in[x] >> 8), px[2] = uint8_t(in[x]);
                px[3] = uint8_t(in[x] >> 24);
            }
        }
        SDL_UnlockTexture(from);
        y += rows;
    }
    return out;
}

} // namespace stage
