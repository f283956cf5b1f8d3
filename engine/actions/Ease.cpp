/*
 * Drives an inner timed action through update() alone, bending the progress with a power curve.
 * The wrapper keeps the clock, using the inner action's duration.
 */
#include "stage/actions/Ease.h"
#include "stage/base/Log.h"

#include <cmath>

namespace stage {

bool EaseAction::init(IntervalAction* inner, float rate) {
    if (!inner) {
        logError("ease: no action to ease");
        return false;
    }
    if (!(rate > 0) || std::isinf(rate)) {
        logError("ease: the rate must be a positive number, not " + std::to_string(rate));
        return false;
    }
    inner_ = inner;
    rate_ = rate;
    return initDuration(inner->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // The end passes exactly 1; before it, a rate of 2 turns 0.25 into 0.5 for EaseOut and 0.0625
    // for EaseIn.
    inner_->update(t >= 1 ? 1 : curve(t));
}

void EaseAction::stop() {
    inner_->stop();
}

float EaseOut::curve(float t) const {
    return std::pow(t, 1 / rate_);
}

float EaseIn::curve(float t) const {
    return std::pow(t, rate_);
}

} // namespace stage
