#pragma once

#include "stage/scene/Node.h"

namespace stage {

// Shows its children only inside a rectangle given in its own coordinates. Under rotation the
// clip is the rectangle's axis-aligned bounds on screen.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& stencil) { return make<ClipNode>(stencil); }
    using Node::init;
    bool init(const Rect& stencil) {
        stencil_ = stencil;
        return true;
    }
    void setStencil(const Rect& stencil) { stencil_ = stencil; }
    const Rect& getStencil() const { return stencil_; }

    void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) override;

private:
    Rect stencil_;
};

} // namespace stage
