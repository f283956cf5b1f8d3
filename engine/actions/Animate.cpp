#include "stage/actions/Animate.h"
#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

namespace {
// The same slack as timed actions: sixty steps of 1/60 s reach a full second.
constexpr double kSlack = 1e-4;
} // namespace

bool Animate::init(std::vector<std::string> frames, float delay, unsigned loops) {
    if (frames.empty()) {
        logError("Animate: no frames");
        return false;
    }
    if (!(delay > 0) || std::isinf(delay)) {
        logError("Animate: the delay per frame must be a positive number of seconds");
        return false;
    }
    if (loops == 0) {
        logError("Animate: the loop count must be at least one");
        return false;
    }
    frames_ = std::move(frames);
    delay_ = delay;
    loops_ = loops;
    return true;
}

void Animate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    shower_ = dynamic_cast<FrameTarget*>(target);
    if (!shower_)
        logError("Animate: node with tag " + std::to_string(target->getTag()) + " cannot show frame \"" +
                 frames_[0] + "\"");
    elapsed_ = 0;
    anyShown_ = done_ = false;
    // Pictures from files of their own start decoding on the workers now, all of them, so that
    // none is decoded (or brought to the screen's scale) on the frame that first shows it; the
    // animation holds them while it runs.
    // (A sheet's frames are in memory already.)
    if (!shower_ || !files_.empty()) return;
    TextureCache::DecodeAside aside;
    for (const std::string& frame : frames_)
        if (!FrameCache::get().findFrame(frame) && Files::get().resourceExists(frame))
            if (Texture* texture = TextureCache::get().load(frame, TextureCache::Sizing::ForScreen))
                files_.emplace_back(texture);
}

float Animate::step(float dt) {
    if (!(dt > 0)) dt = 0;
    if (done_) return dt;
    elapsed_ += dt;
    double loop = delay_ * double(frames_.size());
    if (!isForever()) {
        double total = loop * loops_;
        if (elapsed_ + kSlack >= total) {
            show(frames_.size() - 1);
            done_ = true;
            return float(std::max(0.0, elapsed_ - total));
        }
    } else if (elapsed_ >= loop) {
        elapsed_ = std::fmod(elapsed_, loop); // keeps the clock precise however long it runs
    }
    auto tick = size_t((elapsed_ + kSlack) / delay_);
    show(tick % frames_.size());
    return 0;
}

void Animate::show(size_t index) {
    if (anyShown_ && shown_ == index) return;
    anyShown_ = true;
    shown_ = index;
    if (shower_) shower_->showFrame(frames_[index]);
}

} // namespace stage
