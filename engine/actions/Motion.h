#pragma once

#include "stage/actions/Interval.h"
#include "stage/base/Geometry.h"

namespace stage {

// Moves the node in a straight line to a point.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float seconds, Vec2 to) { return make<MoveTo>(seconds, to); }
    bool init(float seconds, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

// Moves the node by an offset. Moves that overlap on one node add up: each one carries along
// whatever else moved the node meanwhile, so two drops by 100 end 200 lower.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float seconds, Vec2 delta) { return make<MoveBy>(seconds, delta); }
    bool init(float seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Sets the position start + offset, shifted by any move made by others since the last update.
    void placeAt(Vec2 offset);
    Vec2 delta_;

private:
    Vec2 start_, last_;
};

// Hops by an offset in a number of parabolic jumps of the given height; adds up like MoveBy.
class JumpBy : public MoveBy {
public:
    static JumpBy* create(float seconds, Vec2 delta, float height, unsigned jumps) {
        return make<JumpBy>(seconds, delta, height, jumps);
    }
    bool init(float seconds, Vec2 delta, float height, unsigned jumps);
    void update(float t) override;

private:
    float height_ = 0;
    unsigned jumps_ = 1;
};

// Follows a cubic Bezier curve from where the node stands, pulled by two control points, to an end.
class BezierTo : public IntervalAction {
public:
    static BezierTo* create(float seconds, Vec2 control1, Vec2 control2, Vec2 end) {
        return make<BezierTo>(seconds, control1, control2, end);
    }
    bool init(float seconds, Vec2 control1, Vec2 control2, Vec2 end);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, c1_, c2_, end_;
};

// Scales to a factor, the same on both axes or one per axis.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float seconds, float scale) { return make<ScaleTo>(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float sx, float sy) { return make<ScaleTo>(seconds, sx, sy); }
    bool init(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float factor) { return make<ScaleBy>(seconds, factor, factor); }
    static ScaleBy* create(float seconds, float fx, float fy) { return make<ScaleBy>(seconds, fx, fy); }
    bool init(float seconds, float fx, float fy);
    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1, factorY_ = 1;
};

// Turns to an angle (degrees, clockwise) the short way round; ends at exactly that angle.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float seconds, float degrees) { return make<RotateTo>(seconds, degrees); }
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, turn_ = 0, end_ = 0;
};

// Turns by an angle (degrees, clockwise; negative turns the other way).
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float seconds, float degrees) { return make<RotateBy>(seconds, degrees); }
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, turn_ = 0;
};

} // namespace stage
