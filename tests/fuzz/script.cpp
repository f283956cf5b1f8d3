// A headless script: the parser alone, so no input runs the game.
#include "FuzzSupport.h"

#include "stage/platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int line = 0;
    std::string error;
    stage::parseScript(fuzz::text(data, size), line, error);
    return fuzz::done();
}
