#pragma once

#include "stage/scene/Node.h"

namespace stage {

// A screen: the root of what the stage draws. Fills the visible size.
class Scene : public Node {
public:
    static Scene* create() { return make<Scene>(); }
    bool init() override;
};

// A plain full-screen container. Positioned by its bottom-left corner; scales and turns about its
// centre, so a popup layer grows from the middle of the screen.
class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    bool init() override;
};

// A layer filled with one colour; its alpha is the node's opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4 color) { return make<ColorLayer>(color); }
    static ColorLayer* create(Color4 color, float width, float height) {
        return make<ColorLayer>(color, width, height);
    }
    using Layer::init;
    bool init(Color4 color);
    bool init(Color4 color, float width, float height);
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
};

} // namespace stage
