#pragma once

#include "stage/assets/Image.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace stage {

class WorkerPool;

// One image file being decoded on a worker pool. Whoever needs the pixels takes them: at once when
// the worker is done, after it when it is busy with them, or by decoding them there and then when
// no worker has started (a full queue, a pool shut down). The file is decoded once either way.
class ImageJob {
public:
    using Decoder = std::function<bool(const std::string& path, Image& out, std::string& why)>;

    // Queues the decoding of the file at path (a full path: workers look nothing up).
    static std::shared_ptr<ImageJob> start(const std::string& path, WorkerPool& pool,
                                           Decoder decode = decodeImageFile);
    static std::shared_ptr<ImageJob> start(const std::string& path);
    // Queues a job made but not queued yet (see TextureCache::DecodeWhenDrawn).
    static void queue(const std::shared_ptr<ImageJob>& job, WorkerPool& pool);

    const std::string& path() const { return path_; }
    // Whether take() would return without decoding or waiting.
    bool isDone() const;
    // The bytes of decoded pixels waiting here to be taken.
    size_t heldBytes() const;
    // The pixels, or false with `why`. They are handed over once; a second take() fails. `opaque`
    // (when given) tells whether every pixel is opaque, found where they were decoded.
    bool take(Image& out, std::string& why, bool* opaque = nullptr);
    // Decodes here unless a worker has started (then waits for it) and tells whether the pixels
    // are there to take, or why not; they stay in the job.
    bool finish(std::string& why);

    ImageJob(std::string path, Decoder decode) : path_(std::move(path)), decode_(std::move(decode)) {}

private:
    enum class State { Queued, Running, Done, Taken };
    // Decodes unless someone else has started; returns with the state at Done or later.
    void run(std::unique_lock<std::mutex>& lock);
    // Done with pixels that are still here; else why not. Called under the lock.
    bool ready(std::string& why) const;

    const std::string path_;
    const Decoder decode_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    bool ok_ = false;
    bool opaque_ = false;
    Image image_;
    std::string why_;
};

} // namespace stage
