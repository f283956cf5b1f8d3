#include "stage/actions/Interval.h"
#include "stage/base/Log.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
// Sixty frames of 1/60 s add up to a hair under one second in floats; that still is one second.
constexpr float kSlack = 1e-4f;
} // namespace

bool IntervalAction::initDuration(float seconds) {
    if (!(seconds >= 0) || std::isinf(seconds)) {
        logError("action: invalid duration " + std::to_string(seconds));
        return false;
    }
    duration_ = seconds;
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (!(dt > 0)) dt = 0;
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kSlack >= duration_) {
        done_ = true;
        update(1);
        return std::max(0.0f, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return 0;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!(dt > 0)) dt = 0;
    if (!done_) {
        done_ = true;
        run();
    }
    return dt;
}

} // namespace stage
