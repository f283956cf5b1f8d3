/*
 * Reads the system's time of day as microseconds since the Unix epoch.
 */
#include "stage/runtime/Clock.h"

#include <sys/time.h>

namespace stage {

int64_t SystemClock::nowMicros() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1'000'000 + tv.tv_usec;
}

} // namespace stage
