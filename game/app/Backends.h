#pragma once

#include <string>

// The services the game runs on, chosen once at start-up. The game binary, the test harness and
// the JVM probe all start the game through these, so they run it the same way.
namespace Backends {

// The system-font names the screens use, drawn with the bundled fonts.
void mapFonts();
// The saves: "store.db" in the given folder. False when no store could be had (the game still
// runs, it just keeps nothing).
bool openStore(const std::string& dataDir);
// Headless play: the view for a window of that many pixels, a clock that moves exactly 1/60 s a
// frame, and silent audio that records every call (and logs a sound that is not a resource).
void useHeadless(int width, int height);

} // namespace Backends
