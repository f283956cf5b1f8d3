/*
 * Supplies the hit test and the two animations of a sprite button. Nothing is remembered between
 * calls, so the caller must track which button is down and pair press() with release().
 */
#include "level/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Node.h"

namespace SpriteButton {

bool isInSprite(const stage::Node* node, const stage::Touch* touch) {
    if (!node || !touch) return false;
    stage::Vec2 at = touch->getLocation();
    if (const stage::Node* parent = node->getParent()) at = parent->convertToNodeSpace(at);
    return node->boundingBox().contains(at);
}

void press(stage::Node* button) {
    if (!button) return;
    stage::Stage::get().audio().playEffect("button_music.mp3");
    button->runAction(stage::ScaleTo::create(0.05f, 1.1f));
}

void release(stage::Node* button, std::function<void()> action) {
    // Without a button the action is dropped too, not run at once.
    if (!button) return;
    stage::Action* shrink = stage::ScaleTo::create(0.05f, 1.0f);
    if (action)
        button->runAction(stage::Sequence::create(shrink, stage::CallFunc::create(std::move(action))));
    else
        button->runAction(shrink);
}

} // namespace SpriteButton
