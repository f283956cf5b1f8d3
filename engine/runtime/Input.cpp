/*
 * Turns raw finger and key events into calls on the listeners of a scene tree. Each dispatch takes
 * a fresh list of listeners from the tree, topmost first, and checks each one again just before
 * calling it, since an earlier callback may have paused or disabled it. Touches first pass through
 * the finger table, which supplies their start and previous locations, then the one-by-one
 * listeners, and what those leave goes to the all-at-once listeners as one list.
 */
#include "stage/runtime/Input.h"
#include "stage/scene/Node.h"

#include <algorithm>

namespace stage {

TouchOneByOne* TouchOneByOne::create() {
    return make<TouchOneByOne>();
}
TouchAllAtOnce* TouchAllAtOnce::create() {
    return make<TouchAllAtOnce>();
}
KeyListener* KeyListener::create() {
    return make<KeyListener>();
}

namespace {
bool hears(const Listener* l) {
    const Node* owner = l->getOwner();
    return l->isEnabled() && owner && owner->isRunning() && !owner->isPaused();
}
} // namespace

std::vector<RefPtr<Listener>> InputDispatcher::collect(Node* scene) const {
    std::vector<RefPtr<Listener>> out;
    if (!scene) return out;
    scene->walkInDrawOrder([&](Node* n) {
        for (const auto& l : n->getListeners())
            out.push_back(l);
    });
    // Topmost node first; a node's own listeners keep the order they were added in.
    std::vector<RefPtr<Listener>> ordered;
    ordered.reserve(out.size());
    // Walks back over runs of listeners with the same owner, copying each run forwards: A1 A2 B1
    // in draw order comes out as B1 A1 A2.
    for (size_t end = out.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && out[begin - 1]->getOwner() == out[end - 1]->getOwner())
            --begin;
        ordered.insert(ordered.end(), out.begin() + begin, out.begin() + end);
        end = begin;
    }
    return ordered;
}

// The pointer returned points into touches_, so the next finger added or erased may invalidate it;
// the caller copies the touch at once.
Touch* InputDispatcher::touchFor(int id, Vec2 location, TouchPhase phase) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    if (phase == TouchPhase::Began) {
        // A second Began for an id starts the finger afresh, so one id never has two entries.
        if (it != touches_.end()) touches_.erase(it);
        touches_.push_back({id, location, location, location});
        return &touches_.back();
    }
    if (it == touches_.end()) return nullptr; // a finger we never saw go down
    it->previousLocation = it->location;
    it->location = location;
    return &*it;
}

void InputDispatcher::dispatchTouches(Node* scene, TouchPhase phase,
                                      const std::vector<std::pair<int, Vec2>>& points) {
    RefPtr<Node> keepScene = scene;
    std::vector<Touch> batch;
    for (const auto& [id, location] : points)
        if (Touch* t = touchFor(id, location, phase)) batch.push_back(*t);
    // Lifted fingers leave the table before any callback runs; the callbacks get the copies in
    // batch, which last only until this dispatch returns.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        std::erase_if(touches_, [&](const Touch& t) {
            return std::any_of(batch.begin(), batch.end(), [&](const Touch& b) { return b.id == t.id; });
        });
    if (batch.empty()) return;

    auto listeners = collect(scene);
    std::vector<Touch*> unswallowed;
    for (Touch& touch : batch) {
        bool swallowed = false;
        for (const auto& l : listeners) {
            auto* one = dynamic_cast<TouchOneByOne*>(l.get());
            if (!one) continue;
            bool claimedBefore = one->claimed_.count(touch.id) > 0;
            if (phase != TouchPhase::Began) {
                if (!claimedBefore) continue;
                // The claim ends even if the listener is paused or disabled and misses the call,
                // so it cannot carry over to a later touch with the same id.
                if (phase != TouchPhase::Moved) one->claimed_.erase(touch.id);
                if (!hears(one)) continue;
                if (phase == TouchPhase::Moved && one->onMoved) one->onMoved(&touch);
                if (phase == TouchPhase::Ended && one->onEnded) one->onEnded(&touch);
                if (phase == TouchPhase::Cancelled && one->onCancelled) one->onCancelled(&touch);
            } else {
                if (!hears(one) || !one->onBegan || !one->onBegan(&touch)) continue;
                one->claimed_.insert(touch.id);
            }
            // Reached only by a listener that has just claimed the touch or claimed it earlier and
            // still hears, so a paused claimer hides nothing.
            if (one->isSwallowTouches()) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) unswallowed.push_back(&touch);
    }
    // With every touch swallowed, all-at-once listeners get no call rather than an empty list.
    if (unswallowed.empty()) return;
    for (const auto& l : listeners) {
        auto* all = dynamic_cast<TouchAllAtOnce*>(l.get());
        if (!all || !hears(all)) continue;
        const auto& fn = phase == TouchPhase::Began   ? all->onBegan
                         : phase == TouchPhase::Moved ? all->onMoved
                         : phase == TouchPhase::Ended ? all->onEnded
                                                      : all->onCancelled;
        if (fn) fn(unswallowed);
    }
}

void InputDispatcher::dispatchKey(Node* scene, Key key) {
    RefPtr<Node> keepScene = scene;
    // The list holds references, so a listener removed by a callback stays alive until the loop
    // ends.
    for (const auto& l : collect(scene)) {
        auto* k = dynamic_cast<KeyListener*>(l.get());
        if (k && hears(k) && k->onReleased) k->onReleased(key);
    }
}

void InputDispatcher::dispatchKeyEvent(Node* scene, const KeyEvent& event) {
    RefPtr<Node> keepScene = scene;
    for (const auto& l : collect(scene)) {
        auto* k = dynamic_cast<KeyListener*>(l.get());
        if (k && hears(k) && k->onKey) k->onKey(event);
    }
}

void InputDispatcher::reset() {
    touches_.clear();
}

} // namespace stage
