#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <semaphore.h>
#endif

namespace stage {

// A few threads for work the frame should not wait for (decoding pictures, say). Jobs start in the
// order they were given (those given with submitFirst() ahead of the rest); a job must not touch
// nodes, caches or the renderer, only its own data.
class WorkerPool {
public:
    // Threads start with the first job.
    explicit WorkerPool(unsigned threads);
    // Jobs no thread has started are dropped (their captures released); running ones finish first.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process's pool: one thread per spare core, at most four.
    static WorkerPool& shared();
    // The same once it has been made and until it is destroyed at exit; null otherwise.
    static WorkerPool* sharedIfRunning();

    void submit(std::function<void()> job);
    // Ahead of every job waiting but those submitted so before it: for short work that lets memory
    // go, which should not wait for the decodes queued before it while the next screen's pictures
    // pile up.
    void submitFirst(std::function<void()> job);
    // Called between the rows of a long job (a decode, a resample): on a worker thread, about every
    // quarter of a millisecond, it lets a thread waiting for this core have it. The system may put a
    // woken worker on the frame's core, and there, priority or not, a worker can keep the core from
    // the frame for a whole scheduling tick (4 ms). Elsewhere it does nothing.
    static void giveWay();
    // Runs on each worker thread as it ends: a backend whose library keeps per-thread data frees
    // it here. Set once, before the first job.
    static void setThreadEnd(void (*hook)());
    unsigned threadCount() const { return count_; }

private:
    void work();
    void workUntilStopped();
    void queue(std::function<void()> job, bool first);
    // One token per job queued (and one per thread at shutdown). Giving one never blocks the
    // giver: glibc's condition variable can hold a notifier until the threads it woke before have
    // run, and the frame that queued a few pictures in a row stalled for milliseconds on it.
    void post(unsigned tokens);
    void awaitToken();

    const unsigned count_;
    std::mutex mutex_;
#if defined(__linux__)
    sem_t tokens_;
#else
    std::condition_variable wake_;
    unsigned tokens_ = 0;
#endif
    std::deque<std::function<void()>> queue_;
    size_t firsts_ = 0; // jobs at the front of the queue submitted first
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace stage
