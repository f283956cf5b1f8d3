#include "stage/assets/ImageJob.h"
#include "stage/runtime/WorkerPool.h"

namespace stage {

std::shared_ptr<ImageJob> ImageJob::start(const std::string& path, WorkerPool& pool, Decoder decode) {
    auto job = std::make_shared<ImageJob>(path, std::move(decode));
    queue(job, pool);
    return job;
}

void ImageJob::queue(const std::shared_ptr<ImageJob>& job, WorkerPool& pool) {
    // The worker holds the job only weakly: a job nobody wants any more is not decoded.
    pool.submit([weak = std::weak_ptr<ImageJob>(job)] {
        if (auto job = weak.lock()) {
            std::unique_lock lock(job->mutex_);
            job->run(lock);
        }
    });
}

std::shared_ptr<ImageJob> ImageJob::start(const std::string& path) {
    return start(path, WorkerPool::shared());
}

bool ImageJob::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ != State::Queued && state_ != State::Running;
}

size_t ImageJob::heldBytes() const {
    std::lock_guard lock(mutex_);
    return image_.rgba.size();
}

void ImageJob::run(std::unique_lock<std::mutex>& lock) {
    if (state_ == State::Queued) {
        state_ = State::Running;
        lock.unlock();
        Image image;
        std::string why;
        const bool ok = decode_(path_, image, why);
        // Told here, on the worker, while the pixels are still in its cache: asking later would
        // read them all again on the frame that first draws them.
        const bool opaque = ok && image.isOpaque();
        lock.lock();
        ok_ = ok;
        opaque_ = opaque;
        image_ = std::move(image);
        why_ = std::move(why);
        state_ = State::Done;
        done_.notify_all();
    }
    done_.wait(lock, [this] { return state_ != State::Running; });
}

bool ImageJob::finish(std::string& why) {
    std::unique_lock lock(mutex_);
    run(lock);
    return ready(why);
}

bool ImageJob::ready(std::string& why) const {
    if (state_ == State::Taken) {
        why = "the pixels of " + path_ + " were handed over already";
        return false;
    }
    if (!ok_) why = why_;
    return ok_;
}

bool ImageJob::take(Image& out, std::string& why, bool* opaque) {
    std::unique_lock lock(mutex_);
    run(lock);
    const bool ok = ready(why);
    if (opaque) *opaque = ok && opaque_;
    state_ = State::Taken;
    if (ok) out = std::move(image_);
    image_ = Image();
    return ok;
}

} // namespace stage
