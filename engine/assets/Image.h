#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace stage {

// The largest picture side decoded; a file that claims more is refused before any allocation.
constexpr int kMaxImageSide = 8192;

// A rectangle of pixels, from the top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Decoded pixels: RGBA, eight bits a channel, rows from the top, no padding.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    // A transparent image of that size.
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return rgba.data() + size_t(y) * size_t(width) * 4; }
    const uint8_t* row(int y) const { return rgba.data() + size_t(y) * size_t(width) * 4; }
    // Copies `from` over this image with its top-left corner at (x, y), replacing what was there
    // (no blending) and clipped to this image.
    void copyIn(const Image& from, int x, int y);
    // The pixels of that rectangle (clipped to this image).
    Image cropped(PixelRect r) const;
    // Whether every pixel's alpha is 255 (an empty image is not opaque).
    bool isOpaque() const;
    // The image resampled to w x h pixels, once and well: a tent filter as wide as a source pixel
    // or an output pixel, whichever is larger (bilinear when enlarging, an area average when
    // reducing), in premultiplied alpha so transparent edges keep their colour.
    Image resampled(int w, int h) const;
};

// Resamples an image that arrives a row at a time, from the top, as Image::resampled() does, with
// the same result: only the output and the few source rows an output row spans are held, so a
// picture can be reduced as it is decoded, never held whole.
class RowResampler {
public:
    RowResampler(int fromW, int fromH, int toW, int toH);
    ~RowResampler();
    // The next source row: fromW RGBA pixels. Rows past the last are ignored.
    void add(const uint8_t* row);
    // The output, once every source row has been added.
    Image take();

private:
    // The taps of one output pixel: the first source index and a weight per source pixel from there.
    struct Taps {
        int first = 0;
        std::vector<float> weights;
    };
    static std::vector<Taps> tapsFor(int from, int to);
    void finishRow(int y, const std::vector<float>& column);

    int fromW_, fromH_;
    Image out_;
    std::vector<Taps> across_, down_;
    int next_ = 0;   // the next source row
    int opened_ = 0; // output rows opened so far; the last open_.size() of them are unfinished
    // Per unfinished output row, the premultiplied sum of its source rows so far, as wide as a
    // source row.
    std::deque<std::vector<float>> open_;
};

// The size of a PNG file from its header, without decoding it; false for anything else.
bool readImageSize(const std::string& path, int& width, int& height);

// Decodes an image file (PNG, JPEG, ...) at `path`; on failure `why` says what went wrong. The
// platform's image backend (assets/sdl) provides it. Threads may decode files of their own at the
// same time.
bool decodeImageFile(const std::string& path, Image& out, std::string& why);

} // namespace stage
