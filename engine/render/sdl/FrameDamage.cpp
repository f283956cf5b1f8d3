/*
 * Marks drawn areas as bytes in a grid of tiles, for forEachPartOf() to read back; until reset()
 * sizes the grid, touch() cuts every area to nothing.
 */
#include "stage/render/sdl/FrameDamage.h"

#include <algorithm>
#include <cstring>

namespace stage {

void FrameDamage::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up for a partial tile at the edge: 33 pixels make 3 columns.
    columns_ = (width_ + kTile - 1) / kTile;
    tiles_.assign(size_t(columns_) * size_t((height_ + kTile - 1) / kTile), 0);
    clear_ = true;
}

void FrameDamage::clear() {
    if (clear_) return;
    std::fill(tiles_.begin(), tiles_.end(), uint8_t(0));
    clear_ = true;
}

void FrameDamage::touch(const SDL_Rect& area) {
    const int64_t left = std::max(area.x, 0), top = std::max(area.y, 0);
    // Added in 64 bits, as x + w can overflow an int.
    const int64_t right = std::min(int64_t(area.x) + area.w, int64_t(width_));
    const int64_t bottom = std::min(int64_t(area.y) + area.h, int64_t(height_));
    if (left >= right || top >= bottom) return;
    clear_ = false;
    // The right edge is exclusive: x 10 and w 6 end at 16, marking column 0 alone.
    const int64_t c0 = left / kTile, c1 = (right - 1) / kTile;
    for (int64_t row = top / kTile; row <= (bottom - 1) / kTile; ++row)
        std::memset(tiles_.data() + row * columns_ + c0, 1, size_t(c1 - c0 + 1));
}

} // namespace stage
