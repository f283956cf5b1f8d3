#pragma once

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/runtime/Input.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace stage {

class Action;
class Renderer;

using TimerCallback = std::function<void(float)>;
constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

// The scene-graph node: a transform, a look (colour, opacity, visibility), children ordered by
// z-order then insertion, and the timers, actions and input listeners that belong to it.
class Node : public Ref {
public:
    static Node* create() { return make<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // Hierarchy. A parent keeps its children alive. Removal with cleanup stops the child's
    // actions and timers (the usual case); without cleanup they survive a later re-add.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // Geometry and look.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When set, position places the node's bottom-left corner; scale and rotation still turn
    // about the anchor. Layers and scenes work this way.
    void setIgnoreAnchorForPosition(bool on) { ignoreAnchor_ = on; }
    bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    virtual void setContentSize(Size s) { size_ = s; }
    Size getContentSize() const { return size_; }
    void setColor(Color3 c) { color_ = c; }
    Color3 getColor() const { return color_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // With cascading on, children are drawn with this node's opacity multiplied in.
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacity() const { return cascadeOpacity_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }

    // Transforms and coordinate conversion.
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The node's own rectangle mapped into its parent's coordinates.
    Rect boundingBox() const;

    // Lifecycle: enter when the node joins the running scene, exit when it leaves it.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and timers of this node and its descendants.
    virtual void cleanup();

    // Timers. Scheduling a key that is already scheduled only changes its interval.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}
    void schedule(TimerCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllTimers();
    bool isScheduled(const std::string& key) const;

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Pausing: a paused node's timers, actions and listeners stand still.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    void pauseTree();
    void resumeTree();
    bool isPaused() const { return paused_; }

    // Input listeners owned by this node.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void removeAllListeners();
    const std::vector<RefPtr<Listener>>& getListeners() const { return listeners_; }

    // Still: a part of the screen that has stopped (a level paused for good under its results) is
    // drawn once and kept by the renderer as a picture, then drawn from that picture; nothing in
    // it, nor where it stands, may change while it is still. Setting it still again takes a new
    // picture. A renderer keeps it only when it is the first thing drawn in its frame, unclipped
    // (the picture is then the whole frame, copied without blending); elsewhere it is drawn as
    // usual.
    void setStill(bool still);
    bool isStill() const { return stillId_ != 0; }

    // Drawing: visit children with z < 0, draw self, then the rest.
    virtual void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity);
    virtual void draw(Renderer&, const Transform&, uint8_t) {}
    // Walks the tree in drawing order (children with z < 0, self, the rest); fn must not change it.
    void walkInDrawOrder(const std::function<void(Node*)>& fn);

    // What a tree dump shows beyond geometry: the sheet frame or image file, a label's text.
    virtual std::string describeFrame() const { return {}; }
    virtual bool describeText(std::string&) const { return false; }

protected:
    virtual void childAdded(Node*) {}
    Vec2 anchor_{0.5f, 0.5f};
    Size size_;

private:
    void sortChildren() const;

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    std::vector<RefPtr<Listener>> listeners_;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    Color3 color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool paused_ = false;
    int z_ = 0;
    int tag_ = -1;
    uint64_t arrival_ = 0;
    uint64_t stillId_ = 0; // names the picture kept of it: a new one each time it is set still
    std::string name_;
};

} // namespace stage
