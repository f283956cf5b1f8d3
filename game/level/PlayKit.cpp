#include "level/PlayKit.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"

#include <algorithm>
#include <cstdlib>

namespace Chance {

int below(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(lrand48() % n);
}

int between(int lowest, int highest) {
    if (highest < lowest) std::swap(lowest, highest);
    return lowest + below(highest - lowest + 1);
}

} // namespace Chance

stage::Size frameSize(const std::string& frame) {
    stage::SpriteFrame* f = stage::FrameCache::get().frame(frame);
    return f ? f->getOriginalSize() : stage::Size{};
}

namespace WallClock {

int32_t now() {
    return static_cast<int32_t>(stage::Stage::get().clock().nowMillis());
}

int32_t elapsed(long& anchor) {
    const int32_t at = now();
    int32_t gone = 0;
    if (anchor != 0) {
        // The stamps are 32-bit: take the difference modulo 2^32 so the wrap costs nothing, and
        // never give time back when the wall clock is set backwards.
        gone = static_cast<int32_t>(static_cast<uint32_t>(at) -
                                    static_cast<uint32_t>(static_cast<int32_t>(anchor)));
        if (gone < 0) gone = 0;
    }
    anchor = at;
    return gone;
}

} // namespace WallClock

float SlideTime::shrink() {
    value = static_cast<float>(std::max<double>(floor, static_cast<double>(value) - step));
    return value;
}
