#pragma once

#include "stage/actions/Action.h"

#include <vector>

namespace stage {

// Base of the actions made of other actions. Once stopped (the node's actions were stopped,
// perhaps by a callback inside) a composite does no more in the step that was running.
class CompositeAction : public Action {
public:
    void stop() override;

protected:
    // Stops the parts that have started and not finished.
    virtual void stopRunningParts() = 0;
    bool stopped_ = false;
};

// Runs its parts one after another; null parts (a failed create) are left out with a warning. A part that
// ends part-way through a step hands the rest of that step to the next part, so a long frame can finish
// several parts at once.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::vector<Action*> parts) { return make<Sequence>(std::move(parts)); }
    template <class... A> static Sequence* create(A*... parts) {
        return make<Sequence>(std::vector<Action*>{parts...});
    }
    bool init(std::vector<Action*> parts);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return current_ >= parts_.size(); }

protected:
    void stopRunningParts() override;

private:
    std::vector<RefPtr<Action>> parts_;
    size_t current_ = 0;
};

// Runs its parts side by side; done when the longest is. Null parts are left out.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::vector<Action*> parts) { return make<Spawn>(std::move(parts)); }
    template <class... A> static Spawn* create(A*... parts) {
        return make<Spawn>(std::vector<Action*>{parts...});
    }
    bool init(std::vector<Action*> parts);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return running_ == 0; }

protected:
    void stopRunningParts() override;

private:
    struct Part {
        RefPtr<Action> action;
        bool finished = false;
    };
    std::vector<Part> parts_;
    size_t running_ = 0;
};

// Runs an action `times` times, or for ever with kForever. Each round starts afresh (a "to"
// action takes its start again) and gets the time the round before did not use. Repeated for
// ever, a round that takes no time at all (a lone callback) runs once a step.
class Repeat : public CompositeAction {
public:
    static constexpr unsigned kForever = static_cast<unsigned>(-1);

    static Repeat* create(Action* action, unsigned times) { return make<Repeat>(action, times); }
    bool init(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return times_ != kForever && round_ >= times_; }
    Action* getInner() const { return inner_.get(); }

protected:
    void stopRunningParts() override;

private:
    RefPtr<Action> inner_;
    unsigned times_ = 1;
    unsigned round_ = 0;
};

// Runs an action again and again until it is stopped.
class RepeatForever : public Repeat {
public:
    static RepeatForever* create(Action* action) { return make<RepeatForever>(action); }
    bool init(Action* action) { return Repeat::init(action, kForever); }
};

} // namespace stage
