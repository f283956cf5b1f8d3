#include "stage/runtime/WorkerPool.h"
#include "stage/base/Background.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stage {

WorkerPool::WorkerPool(unsigned threads) : count_(threads) {
#if defined(__linux__)
    sem_init(&tokens_, 0, 0);
#endif
}

#if defined(__linux__)
void WorkerPool::post(unsigned tokens) {
    for (unsigned i = 0; i < tokens; ++i)
        sem_post(&tokens_);
}

void WorkerPool::awaitToken() {
    while (sem_wait(&tokens_) != 0 && errno == EINTR) {
    }
}
#else
void WorkerPool::post(unsigned tokens) {
    {
        std::lock_guard lock(mutex_);
        tokens_ += tokens;
    }
    if (tokens == 1)
        wake_.notify_one();
    else
        wake_.notify_all();
}

void WorkerPool::awaitToken() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return tokens_ > 0; });
    --tokens_;
}
#endif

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
        firsts_ = 0;
    }
    post(unsigned(threads_.size()));
    dropped.clear(); // before waiting for the running jobs, which may be what a dropped one waits on
    for (std::thread& t : threads_)
        t.join();
#if defined(__linux__)
    sem_destroy(&tokens_);
#endif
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
    queue(std::move(job), false);
}

void WorkerPool::submitFirst(std::function<void()> job) {
    queue(std::move(job), true);
}

void WorkerPool::queue(std::function<void()> job, bool first) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || count_ == 0) return;
        if (first)
            queue_.insert(queue_.begin() + std::ptrdiff_t(firsts_++), std::move(job)); // in their order
        else
            queue_.push_back(std::move(job));
        while (threads_.size() < count_)
            threads_.emplace_back([this] { work(); });
    }
    post(1);
}

namespace {
std::atomic<void (*)()> threadEnd{nullptr};
thread_local bool onWorker = false;
thread_local std::chrono::steady_clock::time_point lastGivenWay;
} // namespace

void WorkerPool::giveWay() {
    if (!onWorker) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastGivenWay < std::chrono::microseconds(250)) return;
    lastGivenWay = now;
    std::this_thread::yield();
}

void WorkerPool::setThreadEnd(void (*hook)()) {
    threadEnd = hook;
}

void WorkerPool::work() {
    onWorker = true;
    runInBackground(); // a decode woken on the frame's core took the core from it
    workUntilStopped();
    if (void (*hook)() = threadEnd.load()) hook();
}

void WorkerPool::workUntilStopped() {
    for (;;) {
        awaitToken();
        std::function<void()> job;
        {
            // Tokens never outnumber the jobs queued: one taken means a job is there, or the end.
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (queue_.empty()) continue;
            job = std::move(queue_.front());
            queue_.pop_front();
            if (firsts_ > 0) --firsts_;
        }
        job();
    }
}

} // namespace stage
