#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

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
    // The image resampled to w x h pixels, once and well: a tent filter as wide as a source pixel
    // or an output pixel, whichever is larger (bilinear when enlarging, an area average when
    // reducing), in premultiplied alpha so transparent edges keep their colour.
    Image resampled(int w, int h) const;
};

// The size of a PNG file from its header, without decoding it; false for anything else.
bool readImageSize(const std::string& path, int& width, int& height);

// Decodes an image file (PNG, JPEG, ...) at `path`; on failure `why` says what went wrong. The
// platform's image backend (assets/sdl) provides it. Threads may decode files of their own at the
// same time.
bool decodeImageFile(const std::string& path, Image& out, std::string& why);

} // namespace stage
