#pragma once

#include "stage/base/Geometry.h"

namespace stage {
class Node;
class Sprite;
struct Touch;
} // namespace stage

// Parts the main menu and its panels are built from.
namespace menuparts {

// A sheet frame placed in a parent; null (the missing frame is logged) when there is no such frame.
stage::Sprite* addFrame(stage::Node* parent, const char* frame, stage::Vec2 at, int z, int tag = -1);

// The menus' buttons are plain sprites: a touch hits one inside its bounding box, and the button
// answers with a small grow and the button sound.

// Whether the touch lies on the node where it is drawn now (its bounding box, taken in its parent's
// coordinates). A missing node is never hit.
bool isInSprite(const stage::Touch* touch, const stage::Node* node);
// A touch began on the button: it grows to 1.1 in 0.05 s and the button sound plays.
void pressButton(stage::Node* button);
// A touch ended on the button: it goes back to 1.0 in 0.05 s.
void releaseButton(stage::Node* button);

} // namespace menuparts
