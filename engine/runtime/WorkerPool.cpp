#include "stage/runtime/WorkerPool.h"

#include <algorithm>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stage {

WorkerPool::WorkerPool(unsigned threads) : count_(threads) {}

namespace {
// The process's pool once it is made, until it is destroyed at exit (when statics that outlive it
// may still want to hand work to it).
std::atomic<const WorkerPool*> sharedPool{nullptr};
} // namespace

WorkerPool::~WorkerPool() {
    const WorkerPool* self = this;
    sharedPool.compare_exchange_strong(self, nullptr);
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    dropped.clear(); // before waiting for the running jobs, which may be what a dropped one waits on
    for (std::thread& t : threads_)
        t.join();
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool([] {
#if defined(__GLIBC__)
        // Pictures decoded here are large blocks freed on the main thread. With the allocator's
        // own sliding threshold each freed one moves the threshold up, and later ones stay in the
        // threads' heaps after they are freed; a fixed one maps each apart and gives it back.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
        return std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    }());
    static const bool known = (sharedPool = &pool, true);
    (void)known;
    return pool;
}

WorkerPool* WorkerPool::sharedIfRunning() {
    return const_cast<WorkerPool*>(sharedPool.load());
}

void WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || count_ == 0) return;
        queue_.push_back(std::move(job));
        while (threads_.size() < count_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

namespace {
std::atomic<void (*)()> threadEnd{nullptr};
} // namespace

void WorkerPool::setThreadEnd(void (*hook)()) {
    threadEnd = hook;
}

void WorkerPool::work() {
    workUntilStopped();
    if (void (*hook)() = threadEnd.load()) hook();
}

void WorkerPool::workUntilStopped() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

} // namespace stage
