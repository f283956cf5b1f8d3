#pragma once

namespace stage {

// Chooses the set of pictures for a screen of this many pixels per design unit (see
// Files::chooseArtFor). When the set changes, textures and fonts read from the old one are no
// longer handed out: what is on screen keeps them, and what is loaded from then on comes from the
// new set. Sheets already loaded keep their frames and pages until their screen unloads them; a
// sheet loaded while its page is still in use comes from the page's set.
void useArtFor(float pixelsPerUnit);

} // namespace stage
