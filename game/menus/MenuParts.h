#pragma once

#include "stage/base/Geometry.h"

namespace stage {
class Node;
class Sprite;
} // namespace stage

// Parts the main menu and its panels are built from.
namespace menuparts {

// A sheet frame placed in a parent; null (the missing frame is logged) when there is no such frame.
stage::Sprite* addFrame(stage::Node* parent, const char* frame, stage::Vec2 at, int z, int tag = -1);

} // namespace menuparts
