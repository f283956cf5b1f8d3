/*
 * Lowers the calling thread's scheduling on Linux and does nothing elsewhere.
 */
#include "stage/base/Background.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace stage {

void runInBackground() {
#if defined(__linux__)
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    // Linux keeps nice values per thread, so passing the thread id leaves the process's other
    // threads alone.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#endif
}

} // namespace stage
