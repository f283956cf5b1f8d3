// levelData.xml as the writable copy: every lookup the game makes of it.
#include "FuzzSupport.h"

#include "state/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place("levelData.xml", data, size);
    LevelData& file = LevelData::get();
    file.forget();
    for (const char* key : {"addTimeNumMax", "targetStarNum", "pinglunTimes", "adTime1", "none"})
        file.globalInt(key);
    file.globalText("versionCode");
    const float base = file.targetBase();
    for (int level = 0; level <= 19; ++level)
        file.level(level, base);
    return fuzz::done();
}
