/*
 * Sizes scenes and layers to the stage's visible size as they are initialised, and paints a colour
 * layer as one filled rectangle. The stage needs its visible size before such a node is created.
 */
#include "stage/scene/Scene.h"
#include "stage/render/Renderer.h"
#include "stage/runtime/Stage.h"

namespace stage {

namespace {
void fillScreen(Node* node) {
    node->setIgnoreAnchorForPosition(true);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize(Stage::get().getVisibleSize());
}
} // namespace

bool Scene::init() {
    fillScreen(this);
    return true;
}

bool Layer::init() {
    fillScreen(this);
    return true;
}

bool ColorLayer::init(Color4 color) {
    Size s = Stage::get().getVisibleSize();
    return init(color, s.width, s.height);
}

// Layer::init() comes first, since it sets the full visible size that the given size must replace.
bool ColorLayer::init(Color4 color, float width, float height) {
    Layer::init();
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    Color3 c = getColor();
    renderer.fillRect({0, 0, size_.width, size_.height}, world, {c.r, c.g, c.b, opacity});
}

} // namespace stage
