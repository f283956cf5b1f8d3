/*
 * Makes an image once, on whichever thread claims the job first: a pool worker or the caller of
 * result(). The state, guarded by one mutex, settles who does the work, and result() and cancel()
 * wait while it is Running.
 */
#include "stage/render/sdl/ResampleJob.h"
#include "stage/runtime/WorkerPool.h"

namespace stage {

std::shared_ptr<ResampleJob> ResampleJob::start(const Image& source, int width, int height,
                                                WorkerPool& pool) {
    return start([&source, width, height] { return source.resampled(width, height); }, pool);
}

std::shared_ptr<ResampleJob> ResampleJob::start(std::function<Image()> work, WorkerPool& pool) {
    auto job = std::make_shared<ResampleJob>(std::move(work));
    // A job dropped before a worker reaches it is skipped.
    pool.submit([weak = std::weak_ptr<ResampleJob>(job)] {
        if (auto job = weak.lock()) {
            std::unique_lock lock(job->mutex_);
            job->run(lock);
        }
    });
    return job;
}

bool ResampleJob::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

// Takes the lock held and returns with it held. Running is set before unlocking, so a second
// caller returns at once instead of repeating the work, and isDone() need not wait for it.
void ResampleJob::run(std::unique_lock<std::mutex>& lock) {
    if (state_ != State::Queued) return;
    state_ = State::Running;
    lock.unlock();
    Image image = work_();
    lock.lock();
    result_ = std::move(image);
    state_ = State::Done;
    done_.notify_all();
}

const Image& ResampleJob::result() {
    std::unique_lock lock(mutex_);
    run(lock);
    // Cancelled passes too, leaving result_ as it was default-constructed.
    done_.wait(lock, [this] { return state_ != State::Running; });
    return result_;
}

Image ResampleJob::takeResult() {
    std::lock_guard lock(mutex_);
    return state_ == State::Done ? std::move(result_) : Image();
}

void ResampleJob::cancel() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Queued) state_ = State::Cancelled;
    done_.wait(lock, [this] { return state_ != State::Running; });
}

} // namespace stage
