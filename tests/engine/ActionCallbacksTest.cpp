#include "ActionsFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace stage;

TEST_F(ActionsTest, NodeRemovesItselfFromItsOwnCallback) {
    bool gone = false;
    WatchedNode* n = WatchedNode::create(&gone);
    scene->addChild(n);
    frames(1); // the pool lets go: the scene holds the only reference now
    bool afterwards = false;
    start(n, Sequence::create(DelayTime::create(0.1f), CallFunc::create([&](Node* self) {
                                  self->removeFromParent();
                                  self->setPosition(5, 5); // still alive until the callback returns
                              }),
                              CallFunc::create([&] { afterwards = true; })));
    frames(1, 0.1f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(afterwards); // removal stopped the rest of the sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, RemoveSelfEndsTheNode) {
    bool gone = false;
    WatchedNode* n = WatchedNode::create(&gone);
    scene->addChild(n);
    start(n, Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()));
    frames(1, 0.1f);
    EXPECT_FALSE(gone);
    frames(1, 0.1f);
    EXPECT_TRUE(gone);
}

// A callback that stops every action of its node stops them at once, whatever holds the callback
// and whatever else runs on the node; nothing after it moves the node in that frame or later.
TEST_F(ActionsTest, StopAllActionsInsideACallbackIsImmediate) {
    int stops = 0;
    auto stopAll = [&] {
        return CallFunc::create([&](Node* n) {
            ++stops;
            n->stopAllActions();
        });
    };
    auto nudge = [] { return MoveBy::create(0, {10, 0}); };
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    std::vector<Case> cases = {
        {"sequence", [&] { return Sequence::create(stopAll(), nudge()); }},
        {"spawn", [&] { return Spawn::create(stopAll(), nudge()); }},
        {"repeat", [&] { return Sequence::create(Repeat::create(stopAll(), 3), nudge()); }},
        {"repeat for ever", [&] { return RepeatForever::create(Sequence::create(stopAll(), nudge())); }},
        {"nested", [&] { return Sequence::create(Spawn::create(DelayTime::create(0), stopAll()), nudge()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stops = 0;
        Node* n = node();
        n->runAction(c.make());
        start(n, MoveBy::create(1, {0, 100})); // runs beside it, stepped after it
        frames(3);
        EXPECT_EQ(n->getPosition(), Vec2(100, 100));
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, ReplacingTheSceneFromACallbackDestroysTheOldSceneSafely) {
    bool gone = false;
    WatchedNode* n = WatchedNode::create(&gone);
    scene->addChild(n);
    frames(1);
    start(n, Sequence::create(CallFunc::create([] { Stage::get().replace(Scene::create()); }),
                              MoveBy::create(1, {100, 0})));
    frames(3); // the old scene goes on running through the fade, its move with it
    EXPECT_GT(n->getPositionX(), 0);
    EXPECT_FALSE(gone);
    frames(10);
    EXPECT_TRUE(gone);
}

TEST_F(ActionsTest, PausedAndRemovedNodesStandStill) {
    Node* paused = node();
    Node* removed = node();
    paused->runAction(MoveBy::create(1, {100, 0}));
    start(removed, MoveBy::create(1, {100, 0}));
    frames(1, 0.5f);
    RefPtr<Node> keep = removed;
    removed->removeFromParent(false);
    scene->pauseTree();
    frames(1, 0.5f);
    EXPECT_EQ(paused->getPositionX(), 150);
    scene->resumeTree();
    frames(1, 0.5f);
    EXPECT_EQ(paused->getPositionX(), 200);
    EXPECT_EQ(removed->getPositionX(), 150);
    scene->addChild(removed); // re-added without cleanup: the move carries on
    frames(1, 0.5f);
    EXPECT_EQ(removed->getPositionX(), 200);
}
