#pragma once

#include "stage/base/Geometry.h"

#include <string>

namespace stage {
class Sprite;
}

// The visible part of the design space. The view is always 480 units wide; its height follows the
// window's aspect. Every screen reads W and H through here.
namespace View {

stage::Size size();
float width();
float height();
// A screen's backdrop: the picture, for stretching to the view's height. From a set denser than
// the screen it is decoded straight to the size it is drawn at.
stage::Sprite* backdrop(const std::string& file);

} // namespace View
