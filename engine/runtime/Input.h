#pragma once

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stage {

class Node;

// One finger. Locations are in design units, world space.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

enum class Key { Back, Menu, Other };

// An ordinary key going down or up, named in lower case as the platform names it ("a", "l",
// "space", "left shift"). A key held down is pressed once, however long it is held.
enum class KeyPhase { Pressed, Released };
struct KeyEvent {
    KeyPhase phase = KeyPhase::Pressed;
    std::string name;
};

// A listener belongs to the node it is added to and hears events only while that node runs
// unpaused. Listeners of the node drawn last hear first.
class Listener : public Ref {
public:
    Node* getOwner() const { return owner_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    friend class Node;
    Node* owner_ = nullptr;
    bool enabled_ = true;
};

// Sees each touch alone. began() claims the touch; only a claimer hears moved/ended for it, and a
// swallowing claimer hides the touch from every listener after it.
class TouchOneByOne : public Listener {
public:
    static TouchOneByOne* create();
    bool init() { return true; }
    std::function<bool(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void(Touch*)> onCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class InputDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

// Sees, per event, the list of touches that no one-by-one listener swallowed.
class TouchAllAtOnce : public Listener {
public:
    static TouchAllAtOnce* create();
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&)> onBegan;
    std::function<void(const std::vector<Touch*>&)> onMoved;
    std::function<void(const std::vector<Touch*>&)> onEnded;
    std::function<void(const std::vector<Touch*>&)> onCancelled;
};

// Keys reach every key listener, topmost first, with no swallowing. onReleased hears the back and
// menu keys (and Other from scripts) as they are let go; onKey hears ordinary keys by name, both
// ways. The two are separate streams: a named key never counts as back.
class KeyListener : public Listener {
public:
    static KeyListener* create();
    bool init() { return true; }
    std::function<void(Key)> onReleased;
    std::function<void(const KeyEvent&)> onKey;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Delivers touches and keys to the listeners of a scene tree.
class InputDispatcher {
public:
    // One event of one phase for several fingers (locations already in design units).
    void dispatchTouches(Node* scene, TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points);
    void dispatchKey(Node* scene, Key key);
    void dispatchKeyEvent(Node* scene, const KeyEvent& event);
    // Forgets every finger (a scene change or cancel).
    void reset();
    // Fingers currently down, by id.
    const std::vector<Touch>& activeTouches() const { return touches_; }

private:
    std::vector<RefPtr<Listener>> collect(Node* scene) const;
    Touch* touchFor(int id, Vec2 location, TouchPhase phase);
    std::vector<Touch> touches_;
};

} // namespace stage
