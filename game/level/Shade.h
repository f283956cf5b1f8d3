#pragma once

#include <cstdint>

namespace stage {
class ColorLayer;
}

// A black layer over the whole screen, as dark as alpha, that keeps every touch from what lies
// beneath: the back of the notices and popups over a level.
stage::ColorLayer* swallowingShade(uint8_t alpha);
