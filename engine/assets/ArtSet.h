#pragma once

namespace stage {

// Chooses the set of pictures for a screen of this many pixels per design unit (see
// Files::chooseArtFor). When the set changes, textures and fonts read from the old one are no
// longer handed out: what is on screen keeps them, and what is loaded from then on comes from the
// new set. Sheets already loaded keep their frames until their screen unloads them.
void useArtFor(float pixelsPerUnit);

} // namespace stage
