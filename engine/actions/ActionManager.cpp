/*
 * Keeps a flat list of node and action pairs and advances them from step(). Removing marks an
 * entry and stops its action but leaves it in place; step() erases marked entries after its loop,
 * so an action can remove itself or others mid-step without shifting the list.
 */
#include "stage/actions/Action.h"
#include "stage/scene/Node.h"

#include <algorithm>

namespace stage {

void ActionManager::add(Action* action, Node* target, uint64_t frame) {
    entries_.push_back({target, action, frame});
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action && !e.removed) {
            // Marked before stop(), so a stop() that leads back into a removal skips this entry
            // instead of stopping it twice.
            e.removed = true;
            e.action->stop();
        }
}

void ActionManager::removeAllFrom(const Node* target) {
    for (auto& e : entries_)
        if (e.target.get() == target && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
}

void ActionManager::removeByTag(const Node* target, int tag) {
    for (auto& e : entries_)
        if (e.target.get() == target && !e.removed && e.action->getTag() == tag) {
            e.removed = true;
            e.action->stop();
            return;
        }
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    for (const auto& e : entries_)
        if (e.target.get() == target && !e.removed && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::countFor(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.target.get() == target && !e.removed; });
}

void ActionManager::step(float dt, uint64_t frame) {
    stepping_ = true;
    // Index loop: callbacks inside actions may add entries, which wait for the next frame.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        // An entry added in frame 7 is skipped by step(dt, 7) and first runs in step(dt, 8).
        if (entries_[i].removed || entries_[i].addedFrame >= frame) continue;
        Node* target = entries_[i].target.get();
        if (!target->isRunning() || target->isPaused()) continue;
        // Adding from inside the action can reallocate entries_, so local references hold both
        // objects and the entry is indexed afresh afterwards.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> keep = entries_[i].target;
        action->step(dt);
        if (action->isDone() && !entries_[i].removed) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    stepping_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::clear() {
    // The list is emptied first, so a stop() that reaches back here finds no entries.
    auto old = std::move(entries_);
    entries_.clear();
    for (auto& e : old)
        if (!e.removed) e.action->stop();
}

} // namespace stage
