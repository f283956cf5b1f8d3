#include "stage/actions/Instant.h"
#include "stage/base/Log.h"
#include "stage/scene/Node.h"

namespace stage {

CallFunc* CallFunc::create(std::function<void()> callback) {
    if (!callback) return make<CallFunc>(Callback{});
    return make<CallFunc>([callback = std::move(callback)](Node*) { callback(); });
}

bool CallFunc::init(Callback callback) {
    if (!callback) {
        logError("CallFunc: no callback");
        return false;
    }
    callback_ = std::move(callback);
    return true;
}

void CallFunc::run() {
    // The callback may drop the last other reference to this action or its node (removing the
    // node, stopping its actions); both, and so the closure being run, must outlive the call.
    RefPtr<Action> self(this);
    RefPtr<Node> keep(target_);
    callback_(target_);
}

void RemoveSelf::run() {
    target_->removeFromParent(cleanup_);
}

void Show::run() {
    target_->setVisible(true);
}

void Hide::run() {
    target_->setVisible(false);
}

void Place::run() {
    target_->setPosition(at_);
}

} // namespace stage
