/*
 * Drives touches and keys through the stage's queues and checks which listeners hear them, and in
 * what order. Input is only queued at first and reaches the listeners when a frame runs, so
 * frames(1) has to follow before a result is checked; px turns design coordinates into the window
 * pixels the touch queue takes. Probes append their name and the phase to a log that is compared
 * whole, so an extra event fails a test just as a missing or misplaced one does.
 */
#include "StageFixture.h"

using namespace stage;

namespace {

// A square node at (x, y) with a one-by-one listener that logs what it hears.
struct Probe {
    Node* node;
    TouchOneByOne* listener;
};

// The claim value is what the began handler returns, and it decides whether the listener hears the
// rest of the touch; swallow keeps a claimed touch from the listeners below. The handler does not
// compare the touch with the node's box, so a probe logs touches wherever they fall.
Probe addProbe(Node* parent, std::vector<std::string>& log, const std::string& name, bool claim, bool swallow,
               int z = 0) {
    Node* n = Node::create();
    n->setContentSize({100, 100});
    n->setPosition(240, 400);
    parent->addChild(n, z);
    auto* l = TouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The log is held by reference and must outlive the listener; name and claim are copied, as
    // they are gone once addProbe returns.
    l->onBegan = [&log, name, claim](Touch*) {
        log.push_back(name + ":began");
        return claim;
    };
    l->onMoved = [&log, name](Touch*) { log.push_back(name + ":moved"); };
    l->onEnded = [&log, name](Touch*) { log.push_back(name + ":ended"); };
    n->addListener(l);
    return {n, l};
}

} // namespace

class InputTest : public StageTest {
protected:
    // The handlers have run by the time this returns. The id ties the phases of one finger
    // together.
    void touch(TouchPhase phase, int id, float x, float y) {
        Stage::get().queueTouches(phase, {{id, px(x, y)}});
        frames(1);
    }
    std::vector<std::string> log;
};

TEST_F(InputTest, OneByOneClaimAndSwallowInTopmostFirstOrder) {
    struct Case {
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // In the third case the top probe would swallow but does not claim, so the touch still goes to
    // the bottom one, and the top one hears neither the move nor the end.
    std::vector<Case> cases = {
        {true, true, {"top:began", "top:moved", "top:ended"}},
        {true,
         false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {false, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const auto& c : cases) {
        // The cases share one scene, so probes left from the case before would log as well.
        scene->removeAllChildren();
        log.clear();
        addProbe(scene, log, "bottom", true, false, 0);
        addProbe(scene, log, "top", c.topClaims, c.topSwallows, 1);
        touch(TouchPhase::Began, 0, 240, 400);
        touch(TouchPhase::Moved, 0, 250, 400);
        touch(TouchPhase::Ended, 0, 250, 400);
        EXPECT_EQ(log, c.expected) << "claims " << c.topClaims << " swallows " << c.topSwallows;
    }
}

TEST_F(InputTest, LaterSiblingAndChildrenAreTopmost) {
    Probe a = addProbe(scene, log, "a", false, false);
    addProbe(scene, log, "b", false, false);
    addProbe(a.node, log, "a-child", false, false);
    addProbe(a.node, log, "a-under", false, false, -1);
    // All four decline, so the touch visits each and the log shows the full order. Sibling b was
    // added after a and comes before all of a's tree; within that tree a child at z 0 lies above
    // its parent and one at z -1 below it.
    touch(TouchPhase::Began, 0, 240, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a-child:began", "a:began", "a-under:began"}));
}

TEST_F(InputTest, AllAtOnceGetsOnlyUnswallowedTouchesAsOneList) {
    Node* layer = Node::create();
    scene->addChild(layer);
    auto* all = TouchAllAtOnce::create();
    std::vector<std::vector<int>> lists;
    all->onBegan = [&](const std::vector<Touch*>& ts) {
        std::vector<int> ids;
        for (Touch* t : ts)
            ids.push_back(t->id);
        lists.push_back(ids);
    };
    layer->addListener(all);
    // A swallowing button on the right half only.
    Node* button = Node::create();
    button->setContentSize({100, 100});
    button->setPosition(400, 400);
    scene->addChild(button, 5);
    auto* one = TouchOneByOne::create();
    one->setSwallowTouches(true);
    // Claims, and so swallows, only what falls inside the button; other touches go on to the
    // layer.
    one->onBegan = [button](Touch* t) { return button->boundingBox().contains(t->getLocation()); };
    button->addListener(one);

    // Touch 2 lands on the button. Touches 1 and 3 reach the layer in a single call, in the order
    // they were queued.
    Stage::get().queueTouches(TouchPhase::Began, {{1, px(100, 400)}, {2, px(400, 400)}, {3, px(200, 100)}});
    frames(1);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<int>{1, 3}));
}

TEST_F(InputTest, PausedAndNotRunningNodesHearNothing) {
    Probe paused = addProbe(scene, log, "paused", true, false);
    Node* parent = Node::create();
    scene->addChild(parent);
    Probe child = addProbe(parent, log, "child-of-paused", true, false);
    // Pausing the parent has to silence the child's listener too, though the child itself is never
    // paused directly.
    parent->pauseTree();
    paused.node->pauseTree();
    Node* loose = Node::create(); // never added to the scene
    auto* l = TouchOneByOne::create();
    l->onBegan = [this](Touch*) {
        log.push_back("loose:began");
        return true;
    };
    loose->addListener(l);
    touch(TouchPhase::Began, 0, 240, 400);
    EXPECT_TRUE(log.empty());
    parent->resumeTree();
    // A new id, because touch 0 began and was never ended. The first probe is still paused and the
    // loose node still outside the scene, so one listener answers.
    touch(TouchPhase::Began, 1, 240, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"child-of-paused:began"}));
    (void)child;
}

TEST_F(InputTest, KeysReachEveryKeyListenerTopmostFirst) {
    std::vector<std::string> heard;
    for (const char* name : {"lower", "upper"}) {
        Node* n = Node::create();
        scene->addChild(n);
        auto* k = KeyListener::create();
        k->onReleased = [&heard, name](Key key) {
            heard.push_back(std::string(name) + (key == Key::Back ? ":back" : ":menu"));
        };
        n->addListener(k);
    }
    // Both keys wait for the same frame. The first goes to both listeners before the second
    // starts, and the upper listener does not keep it from the lower.
    Stage::get().queueKey(Key::Back);
    Stage::get().queueKey(Key::Menu);
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"upper:back", "lower:back", "upper:menu", "lower:menu"}));
}

// Named keys come both ways to onKey only: a game's player keys never read as back.
TEST_F(InputTest, NamedKeysReachOnKeyAndNeverTheBackStream) {
    std::vector<std::string> heard;
    Node* n = Node::create();
    scene->addChild(n);
    auto* k = KeyListener::create();
    k->onReleased = [&heard](Key) { heard.push_back("released"); };
    k->onKey = [&heard](const KeyEvent& e) {
        heard.push_back(e.name + (e.phase == KeyPhase::Pressed ? ":down" : ":up"));
    };
    n->addListener(k);
    Stage::get().queueKeyEvent(KeyPhase::Pressed, "a");
    Stage::get().queueKeyEvent(KeyPhase::Pressed, "l");
    Stage::get().queueKeyEvent(KeyPhase::Released, "a");
    // A key event with an empty name is dropped: the expected list has no entry for it.
    Stage::get().queueKeyEvent(KeyPhase::Released, "");
    frames(1);
    n->pauseTree();
    // This release comes while the node is paused, so l:up is not heard.
    Stage::get().queueKeyEvent(KeyPhase::Released, "l");
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:down", "l:down", "a:up"}));
    n->resumeTree();
    // Shows that onReleased does work here, so its silence during the named keys means something.
    Stage::get().queueKey(Key::Back);
    frames(1);
    EXPECT_EQ(heard.back(), "released");
}

TEST_F(InputTest, HandlerMayRemoveItsOwnNode) {
    Probe p = addProbe(scene, log, "self", true, true);
    // Takes the place of the probe's own handler, so the log ends in "removing" and has no
    // "self:ended".
    p.listener->onEnded = [this, node = p.node](Touch*) {
        log.push_back("removing");
        node->removeFromParent();
    };
    touch(TouchPhase::Began, 0, 240, 400);
    touch(TouchPhase::Ended, 0, 240, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"self:began", "removing"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(InputTest, WindowPixelsBecomeDesignUnitsWithYUp) {
    Vec2 got;
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = TouchOneByOne::create();
    l->onBegan = [&](Touch* t) {
        got = t->getLocation();
        return false;
    };
    n->addListener(l);
    // At 4/3 units a pixel, 180 becomes x 240. Pixel rows count down from the top, so 640 is the
    // bottom edge, where y is 0.
    Stage::get().queueTouches(TouchPhase::Began, {{0, {180, 640}}});
    frames(1);
    EXPECT_NEAR(got.x, 240, 1e-3);
    EXPECT_NEAR(got.y, 0, 1e-3);
}
