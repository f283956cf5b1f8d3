#include "stage/assets/Image.h"

#include <algorithm>
#include <cstring>

namespace stage {

void Image::copyIn(const Image& from, int x, int y) {
    const int left = std::max(0, x), right = std::min(width, x + from.width);
    const int top = std::max(0, y), bottom = std::min(height, y + from.height);
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row)
        std::memcpy(this->row(row) + size_t(left) * 4, from.row(row - y) + size_t(left - x) * 4,
                    size_t(right - left) * 4);
}

} // namespace stage
