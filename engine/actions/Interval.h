#pragma once

#include "stage/actions/Action.h"

namespace stage {

// An action that takes time. step() adds dt to the elapsed time and calls update() with the
// progress from 0 to 1; an action of no duration finishes on its first step with update(1).
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // Puts the target where the action stands at progress t (0 at the start, 1 at the end).
    virtual void update(float t) = 0;
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }

protected:
    bool initDuration(float seconds);

private:
    float duration_ = 0;
    float elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once: it runs on its first step and hands back all of dt.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    virtual void run() = 0;

private:
    bool done_ = false;
};

// Waits; in a sequence it spaces the steps around it.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float seconds) { return make<DelayTime>(seconds); }
    bool init(float seconds) { return initDuration(seconds); }
    void update(float) override {}
};

} // namespace stage
