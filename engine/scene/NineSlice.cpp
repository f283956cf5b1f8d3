/*
 * Draws a frame as a three by three grid whose corners keep their size while the middle row and
 * column stretch. The insets are clamped to the frame when set, and draw splits each axis
 * separately, then pairs the spans into quads. Sizes are in design units until the source
 * rectangle is scaled by the texture density.
 */
#include "stage/scene/NineSlice.h"
#include "stage/render/Renderer.h"

#include <algorithm>

namespace stage {

bool NineSlice::init(const std::string& frameName, const Rect& capInsets) {
    // Must be set before the insets and size, which are both measured from it.
    frame_ = FrameCache::get().frame(frameName);
    if (!frame_) return false;
    setCapInsets(capInsets);
    setContentSize(frameSize());
    return true;
}

Size NineSlice::frameSize() const {
    float density = frame_->getTexture()->getDensity();
    return {frame_->getRect().size.width / density, frame_->getRect().size.height / density};
}

void NineSlice::setCapInsets(const Rect& insets) {
    Size s = frameSize();
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2())
        insets_ = {s.width / 3, s.height / 3, s.width / 3, s.height / 3};
    else
        insets_ = insets;
    // Keep the middle inside the frame whatever the caller asked for.
    insets_.origin.x = std::clamp(insets_.origin.x, 0.0f, s.width);
    insets_.origin.y = std::clamp(insets_.origin.y, 0.0f, s.height);
    // Needs the clamped origin above; together they keep the far cap in splitAxis from going
    // negative.
    insets_.size.width = std::clamp(insets_.size.width, 0.0f, s.width - insets_.origin.x);
    insets_.size.height = std::clamp(insets_.size.height, 0.0f, s.height - insets_.origin.y);
}

namespace {
// Splits one axis into three spans (source start, source length, target start, target length).
struct Span {
    float src, srcLen, dst, dstLen;
};

void splitAxis(float frameLen, float capStart, float middleLen, float targetLen, Span out[3]) {
    float capEnd = frameLen - capStart - middleLen;
    float caps = capStart + capEnd;
    // Caps too large for the target shrink in proportion: a frame of 30 with caps of 10 on a
    // target of 15 gives 0.75, so each cap becomes 7.5 and the middle 0.
    float shrink = caps > targetLen && caps > 0 ? targetLen / caps : 1;
    float a = capStart * shrink, c = capEnd * shrink, b = std::max(0.0f, targetLen - a - c);
    out[0] = {0, capStart, 0, a};
    out[1] = {capStart, middleLen, a, b};
    out[2] = {capStart + middleLen, capEnd, a + b, c};
}
} // namespace

void NineSlice::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (opacity == 0) return;
    const Rect& fr = frame_->getRect();
    const Size fs = frameSize();
    // Spans are in design units; the texture's region in its pixels.
    const float k = frame_->getTexture()->getDensity();
    Span cols[3], rows[3];
    splitAxis(fs.width, insets_.minX(), insets_.size.width, size_.width, cols);
    // Rows run top-down in the texture and bottom-up in the node.
    splitAxis(fs.height, insets_.minY(), insets_.size.height, size_.height, rows);
    for (const Span& row : rows) {
        for (const Span& col : cols) {
            // Empty spans occur when the insets touch a frame edge or the caps use up the target.
            if (col.dstLen <= 0 || row.dstLen <= 0 || col.srcLen <= 0 || row.srcLen <= 0) continue;
            Rect src(fr.minX() + col.src * k, fr.minY() + row.src * k, col.srcLen * k, row.srcLen * k);
            // Flips the row: in a node 100 high, the top row of height 10 lands at y 90.
            Rect dst(col.dst, size_.height - row.dst - row.dstLen, col.dstLen, row.dstLen);
            renderer.drawQuad(*frame_->getTexture(), src, dst, world, getColor(), opacity);
        }
    }
}

} // namespace stage
