#pragma once

#include "stage/actions/Interval.h"
#include "stage/base/Geometry.h"

#include <cstdint>

namespace stage {

// Fades the node's opacity (0-255) to a value.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float seconds, uint8_t opacity) { return make<FadeTo>(seconds, opacity); }
    bool init(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, end_ = 255;
};

// Fades to full opacity from wherever the node stands.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds) { return make<FadeIn>(seconds); }
    bool init(float seconds) { return FadeTo::init(seconds, 255); }
};

// Fades to nothing.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds) { return make<FadeOut>(seconds); }
    bool init(float seconds) { return FadeTo::init(seconds, 0); }
};

// Changes the node's colour (which multiplies its texture) to another.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float seconds, Color3 color) { return make<TintTo>(seconds, color); }
    bool init(float seconds, Color3 color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3 start_, end_;
};

// Hides and shows the node `times` times over the duration. The node's own visibility comes
// back at the end, and also when the blink is stopped half-way.
class Blink : public IntervalAction {
public:
    static Blink* create(float seconds, unsigned times) { return make<Blink>(seconds, times); }
    bool init(float seconds, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    unsigned times_ = 1;
    bool wasVisible_ = true;
};

} // namespace stage
