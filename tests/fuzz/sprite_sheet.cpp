// A sprite sheet's property list over the test sheet's picture.
#include "FuzzSupport.h"

#include "stage/assets/FrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place("fuzz.plist", data, size);
    stage::FrameCache& cache = stage::FrameCache::get();
    if (cache.loadSheet("fuzz.plist")) cache.unloadSheet("fuzz.plist");
    return fuzz::done();
}
