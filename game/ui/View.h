#pragma once

#include "stage/base/Geometry.h"

// The visible part of the design space. The view is always 480 units wide; its height follows the
// window's aspect. Every screen reads W and H through here.
namespace View {

stage::Size size();
float width();
float height();

} // namespace View
