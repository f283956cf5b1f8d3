/*
 * Timed changes of opacity, colour and visibility. Starting an action records the node's current
 * state, and each update works out a value from that record and the progress t. Blink also puts
 * the recorded visibility back when it finishes or is stopped.
 */
#include "stage/actions/Look.h"
#include "stage/base/Log.h"
#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

namespace {
// Works in float because b - a may be negative, and rounds to nearest: 0 to 255 at t = 0.5 is
// 127.5 and becomes 128.
uint8_t blend(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}
} // namespace

bool FadeTo::init(float seconds, uint8_t opacity) {
    end_ = opacity;
    return initDuration(seconds);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(blend(start_, end_, t));
}

bool TintTo::init(float seconds, Color3 color) {
    end_ = color;
    return initDuration(seconds);
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor({blend(start_.r, end_.r, t), blend(start_.g, end_.g, t), blend(start_.b, end_.b, t)});
}

bool Blink::init(float seconds, unsigned times) {
    if (times == 0) {
        logError("Blink: needs at least one blink");
        return false;
    }
    times_ = times;
    return initDuration(seconds);
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (t >= 1) {
        target_->setVisible(wasVisible_);
        return;
    }
    // Each blink is a hidden half followed by a shown half.
    float phase = std::fmod(t * float(times_), 1.0f);
    // With times_ = 2, t = 0.3 gives phase 0.6 and shows the node, while t = 0.6 gives 0.2 and
    // hides it.
    target_->setVisible(phase >= 0.5f);
}

void Blink::stop() {
    if (target_) target_->setVisible(wasVisible_);
}

} // namespace stage
