#pragma once

#include "stage/actions/Action.h"
#include "stage/actions/FrameTarget.h"
#include "stage/assets/Texture.h"
#include "stage/base/Ref.h"

#include <limits>
#include <string>
#include <vector>

namespace stage {

// Flips a node through a list of frames, `delay` seconds each, `loops` times or for ever. The
// first frame shows on the first step. It restores nothing: the last frame shown stays. The node
// must be a FrameTarget (a sprite); on any other node the animation only passes its time.
class Animate : public Action {
public:
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    static Animate* create(std::vector<std::string> frames, float delay, unsigned loops = 1) {
        return make<Animate>(std::move(frames), delay, loops);
    }
    bool init(std::vector<std::string> frames, float delay, unsigned loops);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    bool isForever() const { return loops_ == kForever; }
    const std::vector<std::string>& getFrames() const { return frames_; }
    float getDelay() const { return delay_; }

private:
    void show(size_t index);

    std::vector<std::string> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    FrameTarget* shower_ = nullptr;
    double elapsed_ = 0;
    size_t shown_ = 0;
    bool anyShown_ = false;
    bool done_ = false;
    std::vector<RefPtr<Texture>> files_; // the frames drawn from files of their own
};

} // namespace stage
