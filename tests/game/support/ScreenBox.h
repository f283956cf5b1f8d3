#pragma once

// Where pieces stand on screen, for layout tests: a node's box in design units, and the part of it
// a plain picture actually paints (its file read from the base set, faint edges and shadows left
// out), for pictures drawn with empty room around what they show.
#include "stage/base/Geometry.h"
#include "stage/scene/Node.h"

#include <string>

stage::Rect screenBox(const stage::Node* node);
stage::Rect paintedBox(const stage::Node* node, const std::string& pictureFile);
