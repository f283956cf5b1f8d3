/*
 * Combines actions by passing unused time along: Sequence feeds it to the next part, Repeat to the
 * next round, and Spawn returns it once its last part ends. A part is started, stepped until
 * isDone(), then stopped, so stop() also follows a natural finish. startWithTarget() must come
 * before step(), because it resets the progress and the stopped_ flag.
 */
#include "stage/actions/Composite.h"
#include "stage/base/Log.h"

#include <algorithm>

namespace stage {

namespace {
std::vector<RefPtr<Action>> keepParts(const std::vector<Action*>& parts, const char* owner) {
    std::vector<RefPtr<Action>> kept;
    for (Action* part : parts)
        if (part)
            kept.emplace_back(part);
        else
            logWarning(std::string(owner) + ": leaving out a missing action");
    return kept;
}

float clampStep(float dt) {
    return dt > 0 ? dt : 0;
}
} // namespace

void CompositeAction::stop() {
    if (stopped_) return;
    // Set before the parts are stopped, so a nested stop() returns at once and a step() still on
    // the call stack sees it and quits.
    stopped_ = true;
    stopRunningParts();
}

bool Sequence::init(std::vector<Action*> parts) {
    parts_ = keepParts(parts, "Sequence");
    return true;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    current_ = 0;
    // Later parts start when their turn comes, so a "to" part starts from where the one before
    // left the node.
    if (!parts_.empty()) parts_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    float left = clampStep(dt);
    // With timed parts of 0.1 s and 0.5 s, a first step of 0.25 s ends the first and hands 0.15 s
    // to the second.
    while (current_ < parts_.size()) {
        Action* part = parts_[current_].get();
        left = part->step(left);
        if (stopped_) return 0;
        if (!part->isDone()) return 0;
        part->stop();
        if (++current_ < parts_.size()) parts_[current_]->startWithTarget(target_);
    }
    return left;
}

void Sequence::stopRunningParts() {
    // Earlier parts were stopped as they finished, and later ones have not started.
    if (current_ < parts_.size()) parts_[current_]->stop();
}

bool Spawn::init(std::vector<Action*> parts) {
    for (auto& part : keepParts(parts, "Spawn"))
        parts_.push_back({std::move(part)});
    return true;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    for (auto& part : parts_) {
        part.finished = false;
        part.action->startWithTarget(target);
    }
    running_ = parts_.size();
}

float Spawn::step(float dt) {
    dt = clampStep(dt);
    // What is left of the step once the last part ends is what that part did not use.
    float left = dt;
    for (auto& part : parts_) {
        if (part.finished) continue;
        float partLeft = part.action->step(dt);
        if (stopped_) return 0;
        if (!part.action->isDone()) continue;
        part.finished = true;
        --running_;
        part.action->stop();
        // Timed parts of 0.1 s and 0.25 s stepped by 0.3 s leave 0.2 s and 0.05 s; the smaller is
        // what remains after the longest part.
        left = std::min(left, partLeft);
    }
    return running_ == 0 ? left : 0;
}

void Spawn::stopRunningParts() {
    for (auto& part : parts_)
        if (!part.finished) part.action->stop();
}

bool Repeat::init(Action* action, unsigned times) {
    if (!action) {
        logError("Repeat: no action to repeat");
        return false;
    }
    inner_ = action;
    times_ = times;
    return true;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    round_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

float Repeat::step(float dt) {
    float left = clampStep(dt);
    while (!isDone()) {
        float before = left;
        left = inner_->step(left);
        if (stopped_ || !inner_->isDone()) return 0;
        inner_->stop();
        if (times_ != kForever) ++round_;
        if (isDone()) break;
        inner_->startWithTarget(target_);
        // An endless repeat whose round used no time would spin in this loop, so the new round
        // waits for the next step.
        if (times_ == kForever && left >= before) return 0;
    }
    return left;
}

void Repeat::stopRunningParts() {
    if (!isDone()) inner_->stop();
}

} // namespace stage
