#pragma once

#include "stage/actions/Interval.h"

namespace stage {

// Runs another timed action on a bent clock: progress t becomes curve(t), still from 0 to 1,
// over the inner action's duration.
class EaseAction : public IntervalAction {
public:
    bool init(IntervalAction* inner, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    IntervalAction* getInner() const { return inner_.get(); }

protected:
    virtual float curve(float t) const = 0;
    float rate_ = 1;

private:
    RefPtr<IntervalAction> inner_;
};

// Starts fast and slows into the end: t^(1/rate).
class EaseOut : public EaseAction {
public:
    static EaseOut* create(IntervalAction* inner, float rate) { return make<EaseOut>(inner, rate); }

protected:
    float curve(float t) const override;
};

// Starts slowly and speeds up: t^rate.
class EaseIn : public EaseAction {
public:
    static EaseIn* create(IntervalAction* inner, float rate) { return make<EaseIn>(inner, rate); }

protected:
    float curve(float t) const override;
};

} // namespace stage
