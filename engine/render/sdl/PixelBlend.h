#pragma once

#include "stage/base/Geometry.h"

#include <cstdint>

namespace stage {

// Blends one colour at a constant alpha over rows of ARGB8888 pixels, with the very arithmetic
// SDL's software renderer uses to blend an opaque picture given an alpha of its own: each channel
// becomes d + (s - d) * a / 256, rounded down, and the pixel comes out opaque. A fade's fill over
// the whole frame then costs a fraction of what going through SDL does, and looks the same.
void blendColourOver(uint32_t* pixels, int pitchBytes, int width, int height, Color4 colour);

} // namespace stage
