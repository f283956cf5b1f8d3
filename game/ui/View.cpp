#include "ui/View.h"

#include "stage/assets/Texture.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

namespace View {

stage::Size size() {
    return stage::Stage::get().getVisibleSize();
}

float width() {
    return size().width;
}

float height() {
    return size().height;
}

stage::Sprite* backdrop(const std::string& file) {
    // Cached now at that size, the texture is what creating the sprite finds.
    stage::TextureCache::get().loadBackdrop(file, height());
    return stage::Sprite::create(file);
}

} // namespace View
