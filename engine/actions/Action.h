#pragma once

#include "stage/base/Ref.h"

#include <cstdint>
#include <vector>

namespace stage {

class Node;

// Something that changes a node over time. step() advances it and returns the part of dt it did
// not need, so a sequence can hand that leftover to its next step in the same frame.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() {}
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// Runs every action of every node. An action added during a frame is first stepped on the next
// frame, so a touch that starts a move does not advance it by the frame it was started in.
class ActionManager {
public:
    void add(Action* action, Node* target, uint64_t frame);
    void remove(Action* action);
    void removeAllFrom(const Node* target);
    void removeByTag(const Node* target, int tag);
    Action* getByTag(const Node* target, int tag) const;
    size_t countFor(const Node* target) const;
    void step(float dt, uint64_t frame);
    void clear();

private:
    struct Entry {
        RefPtr<Node> target;
        RefPtr<Action> action;
        uint64_t addedFrame;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    bool stepping_ = false;
};

} // namespace stage
