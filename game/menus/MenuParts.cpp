/*
 * Turns a sheet frame into a placed child sprite, and leaves the parent untouched when the frame
 * is missing.
 */
#include "menus/MenuParts.h"

#include "stage/scene/Sprite.h"

namespace menuparts {

stage::Sprite* addFrame(stage::Node* parent, const char* frame, stage::Vec2 at, int z, int tag) {
    stage::Sprite* sprite = stage::Sprite::createWithFrame(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}

} // namespace menuparts
