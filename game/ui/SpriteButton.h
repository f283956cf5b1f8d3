#pragma once

#include <functional>

namespace stage {
class Node;
struct Touch;
} // namespace stage

// The game's one hit test: whether the touch lies inside the node's bounding box, both taken in the
// node's parent's space, so a node inside a moved or scaled layer is hit where it is drawn. A missing
// or detached node is never hit.
bool isInSprite(const stage::Touch* touch, const stage::Node* node);

// Plain sprites used as buttons: a touch that begins on one plays the button sound and grows it to
// 1.1, a touch that ends shrinks it back to 1.0 and, when it ends on it, then runs its action.
namespace SpriteButton {

// Plays the button sound and grows the button to 1.1 in 0.05 s.
void press(stage::Node* button);
// Shrinks the button back; the action (when given) runs once it is back to size.
void release(stage::Node* button, std::function<void()> action);

} // namespace SpriteButton
