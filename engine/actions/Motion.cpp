/*
 * Timed changes of a node's position, scale and rotation. Init stores the goal, startWithTarget
 * reads where the node stands, and update places it between the two for progress t. Most actions
 * write a value worked out from the start alone, while MoveBy and JumpBy go through placeAt, which
 * also reads the node's position back so that other moves are kept.
 */
#include "stage/actions/Motion.h"
#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

namespace {
// Lands exactly on the end value: a + (b - a) * 1 can miss b by a rounding step.
float lerp(float a, float b, float t) {
    return t >= 1 ? b : a + (b - a) * t;
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
} // namespace

bool MoveTo::init(float seconds, Vec2 to) {
    end_ = to;
    return initDuration(seconds);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    target_->setPosition(lerp(start_, end_, t));
}

bool MoveBy::init(float seconds, Vec2 delta) {
    delta_ = delta;
    return initDuration(seconds);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = last_ = target->getPosition();
}

void MoveBy::placeAt(Vec2 offset) {
    // The node's distance from where this action last put it is what others moved it by. If last_
    // was (50, 0) and the node is now at (50, 30), start_ shifts by (0, 30) and every later
    // placement includes that.
    start_ += target_->getPosition() - last_;
    last_ = start_ + offset;
    target_->setPosition(last_);
}

void MoveBy::update(float t) {
    placeAt(delta_ * t);
}

bool JumpBy::init(float seconds, Vec2 delta, float height, unsigned jumps) {
    height_ = height;
    jumps_ = jumps;
    return MoveBy::init(seconds, delta);
}

void JumpBy::update(float t) {
    // The fraction of the current jump. A whole number of jumps gives 0 at t = 1, so the node
    // lands on the offset itself; zero jumps give a plain straight move.
    float hop = std::fmod(t * float(jumps_), 1.0f);
    // 4 * hop * (1 - hop) is 0 at both ends of a jump and 1 at hop = 0.5, so height_ is the peak
    // above the straight path.
    placeAt({delta_.x * t, delta_.y * t + height_ * 4 * hop * (1 - hop)});
}

bool BezierTo::init(float seconds, Vec2 control1, Vec2 control2, Vec2 end) {
    c1_ = control1, c2_ = control2, end_ = end;
    return initDuration(seconds);
}

void BezierTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    float u = 1 - t;
    target_->setPosition(start_ * (u * u * u) + c1_ * (3 * u * u * t) + c2_ * (3 * u * t * t) +
                         end_ * (t * t * t));
}

bool ScaleTo::init(float seconds, float sx, float sy) {
    endX_ = sx, endY_ = sy;
    return initDuration(seconds);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

bool ScaleBy::init(float seconds, float fx, float fy) {
    factorX_ = fx, factorY_ = fy;
    return initDuration(seconds);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, as it fills the start scale that the end is worked out from. A factor of 2
    // on a node at 1.5 ends at 3, and starting again from there ends at 6.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

bool RotateTo::init(float seconds, float degrees) {
    end_ = degrees;
    return initDuration(seconds);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
    // The remainder lies between -180 and 180, which makes it the short way: from 350 to 10 the
    // difference of -340 becomes a turn of 20.
    turn_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(float t) {
    // Turning from 350 by 20 would end at 370, so the last step sets the requested 10 instead.
    target_->setRotation(t >= 1 ? end_ : start_ + turn_ * t);
}

bool RotateBy::init(float seconds, float degrees) {
    turn_ = degrees;
    return initDuration(seconds);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    target_->setRotation(start_ + turn_ * t);
}

} // namespace stage
