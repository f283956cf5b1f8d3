#pragma once

#include <functional>

namespace stage {
class Node;
struct Touch;
} // namespace stage

// Plain sprites used as buttons: a touch that begins on one plays the button sound and grows it to
// 1.1, a touch that ends shrinks it back to 1.0 and, when it ends on it, then runs its action.
namespace SpriteButton {

// Whether the touch lies inside the node's bounding box, both taken in the node's parent's
// space. A missing node is never hit.
bool isInSprite(const stage::Node* node, const stage::Touch* touch);
void press(stage::Node* button);
// Shrinks the button back; the action (when given) runs once it is back to size.
void release(stage::Node* button, std::function<void()> action);

} // namespace SpriteButton
