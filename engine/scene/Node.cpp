/*
 * Implements the scene tree: linking and ordering children, composing transforms, passing enter
 * and exit down, and drawing. Parents hold counted references to their children, while parent_ and
 * a listener's owner_ are plain back pointers that must be cleared when the link ends. Adding or
 * reordering a child just marks the list dirty; the sort waits for the next ordered read or draw.
 * Timers and actions are kept by the Stage singleton's managers, to which the methods here
 * forward.
 */
#include "stage/scene/Node.h"
#include "stage/actions/Action.h"
#include "stage/base/Log.h"
#include "stage/runtime/Input.h"
#include "stage/runtime/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stage {

namespace {
// Shared by all nodes and only counted up, so among siblings of equal z the latest added or
// reordered sorts last.
uint64_t nextArrival = 0;
}

// Children and listeners may outlive this node through other references, so their back pointers
// are cleared to avoid dangling. The scheduler must likewise forget this address.
Node::~Node() {
    Stage::get().scheduler().unscheduleAll(this);
    for (auto& child : children_)
        child->parent_ = nullptr;
    for (auto& l : listeners_)
        l->owner_ = nullptr;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logWarning("addChild: ignoring a null child");
        return;
    }
    if (child->parent_) {
        logWarning("addChild: the node already has a parent");
        return;
    }
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival++;
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    childAdded(child);
    // Runs last, once the child is fully linked. Under a parent that is not running, the child
    // enters later through the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    // The list may hold the last reference, and the child is still used until it is erased. Its
    // onExit and cleanup run while parent_ is still set.
    RefPtr<Node> keep = child;
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    std::erase(children_, child);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
    // The list is moved out first, so callbacks that add or remove children do not disturb this
    // loop.
    auto old = std::move(children_);
    children_.clear();
    for (auto& child : old) {
        if (child->running_) child->onExit();
        if (cleanupChild) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh arrival number puts the child after its siblings of equal z, even when z itself is
    // unchanged.
    child->arrival_ = nextArrival++;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

// Returns the first match in the current list order. Untagged nodes carry -1, so asking for -1
// finds one of those.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Const because reading the children may trigger it, which is why the list and its flag are
// mutable.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
}

Transform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 at = position_;
    if (ignoreAnchor_) at += anchor;
    // Most nodes are never turned: they skip the sine and cosine, which a frame would otherwise
    // pay for every node of the scene.
    float c = 1, s = 0;
    if (rotation_ != 0) {
        const float rad = rotation_ * std::numbers::pi_v<float> / 180;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    // Clockwise rotation in a y-up space, scale about the anchor, then translate.
    Transform t{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
    // Chooses the translation that puts the anchor at the position: a 100x50 node anchored at its
    // centre, scaled by 2 and placed at (200, 100), has shifted (-100, -50) and a translation of
    // (100, 50).
    Vec2 shifted = t.apply({-anchor.x, -anchor.y});
    t.tx = at.x + shifted.x;
    t.ty = at.y + shifted.y;
    return t;
}

// Recomputed up the parent chain on each call, with each ancestor's transform applied on the left.
Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, size_.width, size_.height});
}

void Node::onEnter() {
    running_ = true;
    // Walks a copy because a child's onEnter may change the list. The test below skips children
    // removed meanwhile or already entered by addChild.
    auto kids = getChildren();
    for (auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

// Children leave before this node stops running, the reverse of onEnter.
void Node::onExit() {
    auto kids = getChildren();
    for (auto& child : kids)
        if (child->running_) child->onExit();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    auto kids = children_;
    for (auto& child : kids)
        child->cleanup();
}

void Node::scheduleUpdate() {
    Stage::get().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Stage::get().scheduler().unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Stage::get().scheduler().schedule(this, std::move(callback), key, interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    Stage::get().scheduler().schedule(this, std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Stage::get().scheduler().unschedule(this, key);
}
void Node::unscheduleAllTimers() {
    Stage::get().scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Stage::get().scheduler().isScheduled(this, key);
}

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarning("runAction: no action");
        return nullptr;
    }
    Stage& stage = Stage::get();
    stage.actions().add(action, this, stage.getFrameCount());
    return action;
}

void Node::stopAllActions() {
    Stage::get().actions().removeAllFrom(this);
}
void Node::stopAction(Action* action) {
    Stage::get().actions().remove(action);
}
void Node::stopActionByTag(int tag) {
    Stage::get().actions().removeByTag(this, tag);
}
Action* Node::getActionByTag(int tag) const {
    return Stage::get().actions().getByTag(this, tag);
}
size_t Node::getNumberOfRunningActions() const {
    return Stage::get().actions().countFor(this);
}

void Node::pauseTree() {
    paused_ = true;
    for (auto& child : children_)
        child->pauseTree();
}

// Clears the flag on each descendant, including any that were paused individually before
// pauseTree.
void Node::resumeTree() {
    paused_ = false;
    for (auto& child : children_)
        child->resumeTree();
}

void Node::addListener(Listener* listener) {
    if (!listener) return;
    if (listener->owner_) {
        logWarning("addListener: the listener already belongs to a node");
        return;
    }
    listener->owner_ = this;
    listeners_.push_back(listener);
}

void Node::removeListener(Listener* listener) {
    if (!listener || listener->owner_ != this) return;
    // Cleared before the erase, which may free the listener.
    listener->owner_ = nullptr;
    std::erase(listeners_, listener);
}

void Node::removeAllListeners() {
    for (auto& l : listeners_)
        l->owner_ = nullptr;
    listeners_.clear();
}

void Node::setStill(bool still) {
    static uint64_t lastStillId = 0;
    // Zero means not still, so ids start at 1. Each call with true takes a new id, and a picture
    // kept under the old one no longer matches.
    stillId_ = still ? ++lastStillId : 0;
}

void Node::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    // A kept picture stands for the whole subtree, so neither this node nor its children are
    // visited.
    if (stillId_ != 0 && renderer.drawKept(stillId_)) return;
    const bool keeping = stillId_ != 0 && renderer.beginKeeping(stillId_);
    Transform world = parentWorld * nodeToParentTransform();
    // Opacities multiply as fractions of 255: 128 under a parent at 128 gives 64.
    uint8_t shown = uint8_t(unsigned(opacity_) * parentOpacity / 255);
    // Without cascading, children start again from 255, so opacity passed down by ancestors stops
    // here too.
    uint8_t passDown = cascadeOpacity_ ? shown : 255;
    // Drawing never changes the tree, so the children are walked in place.
    sortChildren();
    const auto& kids = children_;
    size_t i = 0;
    // The index carries over to the second loop, so this node is drawn between its negative and
    // non-negative children.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->visit(renderer, world, passDown);
    draw(renderer, world, shown);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, world, passDown);
    if (keeping) renderer.endKeeping(stillId_);
}

// Unlike visit, this also reaches invisible nodes.
void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
    sortChildren();
    const auto& kids = children_;
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->walkInDrawOrder(fn);
    fn(this);
    for (; i < kids.size(); ++i)
        kids[i]->walkInDrawOrder(fn);
}

} // namespace stage
