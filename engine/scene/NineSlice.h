#pragma once

#include "stage/assets/FrameCache.h"
#include "stage/scene/Node.h"

namespace stage {

// A frame stretched to a preferred size without stretching its corners. The cap insets rectangle
// is the stretchable middle of the frame, in the frame's pixels with a top-left origin; the parts
// outside it are the corners and edges. An empty rectangle takes the middle third each way.
class NineSlice : public Node {
public:
    static NineSlice* createWithFrame(const std::string& frameName, const Rect& capInsets = {}) {
        return make<NineSlice>(frameName, capInsets);
    }
    using Node::init;
    bool init(const std::string& frameName, const Rect& capInsets);

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    // The content size; smaller than the corners, the corners shrink to fit.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const std::string& getFrameName() const { return frame_->getName(); }
    std::string describeFrame() const override { return getFrameName(); }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    // The frame's size in design units.
    Size frameSize() const;
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

} // namespace stage
