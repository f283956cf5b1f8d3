/*
 * Brackets the normal subtree drawing with a renderer clip: the stencil mapped through this node's
 * transform into screen bounds.
 */
#include "stage/scene/ClipNode.h"
#include "stage/render/Renderer.h"

namespace stage {

void ClipNode::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    renderer.pushClip((parentWorld * nodeToParentTransform()).applyRect(stencil_));
    Node::visit(renderer, parentWorld, parentOpacity);
    renderer.popClip();
}

} // namespace stage
