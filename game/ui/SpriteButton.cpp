/*
 * Hit-tests touches against nodes and gives sprites the feel of buttons. press and release belong
 * in pairs: the first enlarges the sprite, and the second restores its size.
 */
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Node.h"

bool isInSprite(const stage::Touch* touch, const stage::Node* node) {
    if (!node || !touch) return false;
    const stage::Node* parent = node->getParent();
    if (!parent) return false;
    return node->boundingBox().contains(parent->convertToNodeSpace(touch->getLocation()));
}

namespace SpriteButton {

void press(stage::Node* button) {
    if (!button) return;
    stage::Stage::get().audio().playEffect("button_music.mp3");
    button->runAction(stage::ScaleTo::create(0.05f, 1.1f));
}

void release(stage::Node* button, std::function<void()> action) {
    if (!button) return;
    stage::Action* shrink = stage::ScaleTo::create(0.05f, 1.0f);
    // Only a non-empty action is queued behind the 0.05 s shrink; an empty one leaves just the
    // shrink.
    if (action)
        button->runAction(stage::Sequence::create(shrink, stage::CallFunc::create(std::move(action))));
    else
        button->runAction(shrink);
}

} // namespace SpriteButton
