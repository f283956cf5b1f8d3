#pragma once

#include "stage/base/Geometry.h"

namespace stage {
class Node;
}

// The burst of eighteen stars that celebrates a result: thrown from a corner of the screen along
// eased curves to land spread across its middle, fading as they go. The results layer throws it
// from both upper corners for a new best; the two-player games throw it from the winner's corner.
namespace StarBurst {

struct Corner {
    float x = 0, y = 0;     // where the stars start
    bool fromRight = false; // they travel leftwards from the right edge
    bool fromTop = true;    // their curves bend down from the top edge rather than up from the bottom
};

// Adds the eighteen stars (frames "star1.png" .. "star5.png", drawn by lrand48) to parent at
// z-order z; each removes itself when its fade of fadeSeconds ends. Nothing is added when the
// star frames are missing.
void fire(stage::Node* parent, int z, const Corner& corner, float fadeSeconds);

} // namespace StarBurst
