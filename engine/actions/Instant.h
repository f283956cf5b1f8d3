#pragma once

#include "stage/actions/Interval.h"
#include "stage/base/Geometry.h"

#include <functional>

namespace stage {

// Calls back, with the node or without. The node stays alive until the callback returns, so the
// callback may remove the node, stop its actions or replace the scene.
class CallFunc : public InstantAction {
public:
    using Callback = std::function<void(Node*)>;
    static CallFunc* create(Callback callback) { return make<CallFunc>(std::move(callback)); }
    static CallFunc* create(std::function<void()> callback);
    bool init(Callback callback);

protected:
    void run() override;

private:
    Callback callback_;
};

// Takes the node out of its parent, stopping its actions and timers unless told not to.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true) { return make<RemoveSelf>(cleanup); }
    bool init(bool cleanup) {
        cleanup_ = cleanup;
        return true;
    }

protected:
    void run() override;

private:
    bool cleanup_ = true;
};

// Makes the node visible.
class Show : public InstantAction {
public:
    static Show* create() { return make<Show>(); }
    bool init() { return true; }

protected:
    void run() override;
};

// Makes the node invisible.
class Hide : public InstantAction {
public:
    static Hide* create() { return make<Hide>(); }
    bool init() { return true; }

protected:
    void run() override;
};

// Puts the node at a point.
class Place : public InstantAction {
public:
    static Place* create(Vec2 at) { return make<Place>(at); }
    bool init(Vec2 at) {
        at_ = at;
        return true;
    }

protected:
    void run() override;

private:
    Vec2 at_;
};

} // namespace stage
