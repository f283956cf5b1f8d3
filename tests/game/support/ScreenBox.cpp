/*
 * Measures nodes for layout tests by taking a rectangle in the node's own units and passing it
 * through the node's world transform.
 */
#include "support/ScreenBox.h"

#include "stage/assets/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stage;

Rect screenBox(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
}

Rect paintedBox(const Node* node, const std::string& pictureFile) {
    Image image;
    std::string why;
    if (!decodeImageFile(pictureFile, image, why)) {
        ADD_FAILURE() << pictureFile << ": " << why;
        return {};
    }
    // Pixels at less than about half opacity count as empty, which drops soft edges and shadows.
    constexpr uint8_t kSolid = 128;
    // The bounds start inside out, so the first solid pixel sets all four, and a `right` still at
    // -1 means none was found.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.row(y)[x * 4 + 3] >= kSolid) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    // Pixels to the node's own units; rows count from the top, the node's y from the bottom.
    Size s = node->getContentSize();
    float kx = s.width / float(image.width), ky = s.height / float(image.height);
    // Both ends are inclusive, hence the +1. In a picture 100 rows high whose lowest solid row is
    // 79, 100 - 1 - 79 leaves 20 empty rows below.
    Rect local{left * kx, (image.height - 1 - bottom) * ky, (right - left + 1) * kx, (bottom - top + 1) * ky};
    return node->nodeToWorldTransform().applyRect(local);
}
