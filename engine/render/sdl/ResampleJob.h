#pragma once

#include "stage/assets/Image.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace stage {

class WorkerPool;

// Pixels for a renderer's copy made on a worker pool (an image resampled to the screen's scale, a
// piece of one, a picture decoded again from its file), so that a screen's pictures are made ready
// while frames go on. A source image is read in place: whoever starts the job keeps it alive and
// unchanged until the job is taken or cancelled.
class ResampleJob {
public:
    static std::shared_ptr<ResampleJob> start(const Image& source, int width, int height, WorkerPool& pool);
    // The same for any work that yields an image (it must not touch what the main thread changes).
    static std::shared_ptr<ResampleJob> start(std::function<Image()> work, WorkerPool& pool);
    explicit ResampleJob(std::function<Image()> work) : work_(std::move(work)) {}

    // Whether result() would return without resampling or waiting.
    bool isDone() const;
    // The resampled pixels: at once when a worker has made them, after it when one is busy with
    // them, made here and now when none has started.
    const Image& result();
    // Moves the pixels out once result() has returned them.
    Image takeResult();
    // No worker starts it after this; returns once a worker that has started is done with the source.
    void cancel();

private:
    enum class State { Queued, Running, Done, Cancelled };
    void run(std::unique_lock<std::mutex>& lock);

    std::function<Image()> work_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    Image result_;
};

} // namespace stage
