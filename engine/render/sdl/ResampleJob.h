#pragma once

#include "stage/assets/Image.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace stage {

class WorkerPool;

// An image resampled on a worker pool, so that a screen's pictures are brought to the screen's
// scale while frames go on. The source is read in place: whoever starts the job keeps it alive and
// unchanged until the job is taken or cancelled.
class ResampleJob {
public:
    static std::shared_ptr<ResampleJob> start(const Image& source, int width, int height, WorkerPool& pool);
    ResampleJob(const Image& source, int width, int height)
        : source_(source), width_(width), height_(height) {}

    // Whether result() would return without resampling or waiting.
    bool isDone() const;
    // The resampled pixels: at once when a worker has made them, after it when one is busy with
    // them, made here and now when none has started.
    const Image& result();
    // No worker starts it after this; returns once a worker that has started is done with the source.
    void cancel();

private:
    enum class State { Queued, Running, Done, Cancelled };
    void run(std::unique_lock<std::mutex>& lock);

    const Image& source_;
    const int width_, height_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    Image result_;
};

} // namespace stage
