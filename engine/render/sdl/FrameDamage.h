#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stage {

// The parts of a frame that were drawn on, in tiles of 16x16 pixels: what has to be drawn again
// for the pixels under it to be as they were.
class FrameDamage {
public:
    static constexpr int kTile = 16;

    // A frame of this many pixels, nothing drawn on yet.
    void reset(int width, int height);
    void clear();
    // The pixels of `area` (cut to the frame) drawn on.
    void touch(const SDL_Rect& area);
    // Each run of touched tiles within `area`, cut to it: along rows of tiles, left to right.
    template <class Each> void forEachPartOf(const SDL_Rect& area, Each each) const;

private:
    int width_ = 0, height_ = 0, columns_ = 0;
    bool clear_ = true;
    std::vector<uint8_t> tiles_; // a row of columns_ after another
};

template <class Each> void FrameDamage::forEachPartOf(const SDL_Rect& area, Each each) const {
    if (clear_ || area.w <= 0 || area.h <= 0) return;
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, width_), bottom = std::min(area.y + area.h, height_);
    if (left >= right || top >= bottom) return;
    const int firstColumn = left / kTile, lastColumn = (right - 1) / kTile;
    for (int row = top / kTile; row * kTile < bottom; ++row) {
        const uint8_t* tiles = tiles_.data() + size_t(row) * size_t(columns_);
        const int y0 = std::max(row * kTile, top), y1 = std::min((row + 1) * kTile, bottom);
        for (int c = firstColumn; c <= lastColumn;) {
            if (!tiles[c]) {
                ++c;
                continue;
            }
            const int from = c;
            while (c <= lastColumn && tiles[c])
                ++c;
            const int x0 = std::max(from * kTile, left), x1 = std::min(c * kTile, right);
            each(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
    }
}

} // namespace stage
