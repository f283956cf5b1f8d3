#include "stage/assets/ArtSet.h"
#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/assets/Texture.h"

namespace stage {

void useArtFor(float pixelsPerUnit) {
    if (!Files::get().chooseArtFor(pixelsPerUnit)) return;
    TextureCache::get().removeOtherDensities(float(Files::get().artDensity()));
    BitmapFontCache::get().clear();
}

} // namespace stage
