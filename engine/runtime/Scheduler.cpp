/*
 * Keeps two lists, per-frame updates and timers, each walked once by its run method. Nodes are
 * held as raw pointers, so a target must be unscheduled before it is destroyed. Callbacks may
 * change either list while it is walked, so removal only marks an entry, and the run method erases
 * marked entries after its loop.
 */
#include "stage/runtime/Scheduler.h"

#include <algorithm>

namespace stage {

namespace {
bool active(const Node* n) {
    return n && n->isRunning() && !n->isPaused();
}
} // namespace

void Scheduler::scheduleUpdate(Node* target) {
    if (std::find(updates_.begin(), updates_.end(), target) == updates_.end()) updates_.push_back(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto it = std::find(updates_.begin(), updates_.end(), target);
    // Nulling the slot keeps the indexes of a running runUpdates() steady.
    if (it != updates_.end()) *it = nullptr, updatesDirty_ = true;
}

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(Node* target, TimerCallback callback, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    if (Timer* existing = find(target, key)) {
        // A live timer under the same key takes only the new interval; callback, repeat and delay
        // are ignored.
        existing->interval = interval;
        return;
    }
    // Repeat counts the firings after the first, so 0 fires once and 2 fires three times.
    unsigned firings = repeat == kRepeatForever ? kRepeatForever : repeat + 1;
    timers_.push_back({target, key, std::move(callback), interval, delay, 0, firings, delay > 0});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->dead = true;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; });
}

void Scheduler::runUpdates(float dt) {
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Node* node = updates_[i];
        if (!active(node)) continue;
        // Keeps the node alive should its own update release it.
        RefPtr<Node> keep = node;
        node->update(dt);
    }
    if (updatesDirty_) {
        std::erase(updates_, nullptr);
        updatesDirty_ = false;
    }
}

void Scheduler::runTimers(float dt) {
    ++timerDepth_;
    // Timers added by a callback start counting on the next frame.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        if (timers_[i].dead || !active(timers_[i].target)) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        // A little slack so that sixty frames of 1/60 s make a full second.
        float due = t.inDelay ? t.delay : t.interval;
        if (t.elapsed + 1e-4f < due) continue;
        float elapsed = t.elapsed;
        // Overshoot is not carried over: with interval 0.5 and dt 0.2 it fires at 0.6, then counts
        // from 0.
        t.elapsed = 0;
        t.inDelay = false;
        // Marked before the call, so the callback can schedule the same key afresh.
        if (t.remaining != kRepeatForever && --t.remaining == 0) t.dead = true;
        RefPtr<Node> keep = t.target;
        TimerCallback callback = t.callback; // the vector may grow during the call
        callback(elapsed);
    }
    // Only the outermost run erases, since a nested one would shift the indexes of the loop around
    // it.
    if (--timerDepth_ == 0) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::clear() {
    updates_.clear();
    timers_.clear();
}

} // namespace stage
