#pragma once

#include "stage/scene/Node.h"

#include <string>
#include <vector>

namespace stage {

// Per-frame updates and interval/one-shot timers of nodes. A timer fires at most once per frame
// with the time elapsed since it last fired; nodes that are paused or not running stand still.
class Scheduler {
public:
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, TimerCallback callback, const std::string& key, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void runUpdates(float dt);
    void runTimers(float dt);
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        TimerCallback callback;
        float interval;
        float delay;
        float elapsed = 0;
        unsigned remaining; // firings left; kRepeatForever never runs out
        bool inDelay;
        bool dead = false;
    };
    Timer* find(const Node* target, const std::string& key);
    std::vector<Node*> updates_;
    std::vector<Timer> timers_;
    bool updatesDirty_ = false;
    int timerDepth_ = 0;
};

} // namespace stage
