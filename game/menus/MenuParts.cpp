#include "menus/MenuParts.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Input.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

namespace menuparts {

bool isInSprite(const stage::Touch* touch, const stage::Node* node) {
    if (!touch || !node) return false;
    stage::Vec2 at = touch->getLocation();
    if (const stage::Node* parent = node->getParent()) at = parent->convertToNodeSpace(at);
    return node->boundingBox().contains(at);
}

void pressButton(stage::Node* button) {
    button->runAction(stage::ScaleTo::create(0.05f, 1.1f));
    stage::Stage::get().audio().playEffect("button_music.mp3");
}

void releaseButton(stage::Node* button) {
    button->runAction(stage::ScaleTo::create(0.05f, 1.0f));
}

stage::Sprite* addFrame(stage::Node* parent, const char* frame, stage::Vec2 at, int z, int tag) {
    stage::Sprite* sprite = stage::Sprite::createWithFrame(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}

} // namespace menuparts
