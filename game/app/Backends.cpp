/*
 * Puts the game's surroundings in place before it starts: fonts are mapped, then the store, window
 * size, clock and audio go into the one Stage. The store and audio are built here and moved into
 * the stage.
 */
#include "app/Backends.h"

#include "stage/assets/Files.h"
#include "stage/assets/SystemFont.h"
#include "stage/audio/null/NullAudio.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

#include <filesystem>
#include <memory>

namespace Backends {

void mapFonts() {
    auto& fonts = stage::SystemFonts::get();
    fonts.setBundledFont("DejaVuSans.ttf");
    for (const char* bold : {"HiraKakuProN-W6", "Helvetica-Bold"})
        fonts.mapFont(bold, "DejaVuSans-Bold.ttf");
    fonts.mapFont("STHeitiK-Light", "DejaVuSans.ttf");
}

bool openStore(const std::string& dataDir) {
    auto store = std::make_unique<stage::KeyValueStore>();
    bool ok = store->open((std::filesystem::path(dataDir) / "store.db").string());
    // Handed over even when open() fails, since the store then still answers reads and keeps
    // writes in memory; only the returned flag tells the caller.
    stage::Stage::get().setStore(std::move(store));
    return ok;
}

void useHeadless(int width, int height) {
    stage::Stage& stage = stage::Stage::get();
    stage.setWindowPixels(width, height);
    stage.setClock(std::make_unique<stage::VirtualClock>());
    auto audio = std::make_unique<stage::NullAudio>([] { return stage::Stage::get().getFrameCount(); });
    audio->fileExists = [](const std::string& f) { return stage::Files::get().resourceExists(f); };
    stage.setAudio(std::move(audio));
}

} // namespace Backends
