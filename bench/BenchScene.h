#pragma once

#include "stage/scene/Node.h"

namespace bench {

// Fills root with the benchmark's 300 drawn nodes: sprites rotated, scaled, tinted and faded, some
// in two batches, and bitmap and system-font labels. Returns how many were added.
int buildScene(stage::Node* root);
// Points the resource folder at the fixtures; false when the sheet cannot be loaded.
bool loadResources();
// The per-frame work of a game: every tenth node of the tree turns, every seventh drifts.
void animate(stage::Node* root, float dt);

} // namespace bench
