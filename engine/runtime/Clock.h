#pragma once

#include <cstdint>

namespace stage {

// Wall-clock time. Level clocks read it in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMicros() const = 0;
    int64_t nowMillis() const { return nowMicros() / 1000; }
    // Called once per frame by the stage; only a virtual clock moves on it.
    virtual void frameDone() {}
};

// The system's time of day.
class SystemClock : public Clock {
public:
    int64_t nowMicros() const override;
};

// Advances exactly 1/60 s per frame from a fixed start, so headless runs repeat exactly.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t startMicros = 1'700'000'000'000'000) : start_(startMicros) {}
    int64_t nowMicros() const override { return start_ + frames_ * 1'000'000 / 60; }
    void frameDone() override { ++frames_; }
    // Moves time on without frames (the app in the background).
    void advanceFrames(int64_t n) { frames_ += n; }

private:
    int64_t start_;
    int64_t frames_ = 0;
};

} // namespace stage
