#include "stage/assets/ArtSet.h"
#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/Texture.h"

namespace stage {

void useArtFor(float pixelsPerUnit) {
    if (!Files::get().chooseArtFor(pixelsPerUnit)) return;
    // The pages of loaded sheets stay: what asks for them gets the texture their frames show.
    TextureCache::get().removeOtherDensities(float(Files::get().artDensity()),
                                             FrameCache::get().loadedPages());
    BitmapFontCache::get().clear();
}

} // namespace stage
