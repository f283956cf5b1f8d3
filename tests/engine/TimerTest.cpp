/*
 * Steps the stage by a fixed number of frames and counts how often scheduled callbacks run. Timers
 * hang on nodes in the fixture's scene, so a node has to be in the scene before its frames count.
 * Expected counts follow from 60 frames making one second, unless a test passes its own frame
 * length.
 */
#include "StageFixture.h"

using namespace stage;

class TimerTest : public StageTest {
protected:
    Node* node() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(TimerTest, IntervalRepeatOnceAndDelay) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int framesRun;
        int expectedFirings;
    };
    // 60 frames per second throughout.
    std::vector<Case> cases = {
        {0.0f, kRepeatForever, 0, 10, 10},   // every frame
        {0.5f, kRepeatForever, 0, 60, 2},    // every half second
        {0.5f, 2, 0, 240, 3},                // repeat 2 = three firings
        {0.0f, 0, 1.0f, 120, 1},             // once after a second
        {1.0f, kRepeatForever, 0.5f, 90, 2}, // at 0.5 s, then at 1.5 s
    };
    for (const auto& c : cases) {
        Node* n = node();
        int fired = 0;
        n->schedule([&](float) { ++fired; }, "t", c.interval, c.repeat, c.delay);
        frames(c.framesRun);
        EXPECT_EQ(fired, c.expectedFirings) << "interval " << c.interval << " repeat " << c.repeat;
        // The callback holds a reference to this pass's counter, so its node must leave the scene
        // before the next case runs frames.
        n->removeFromParent();
    }
}

TEST_F(TimerTest, FiresOncePerFrameWithElapsedSinceLastFiring) {
    Node* n = node();
    std::vector<float> seen;
    n->schedule([&](float dt) { seen.push_back(dt); }, "t", 0.1f);
    frames(1, 0.35f); // a long frame fires once, not three times
    // Four frames of 0.025 s add up to the 0.1 s interval, counted afresh from the long frame.
    frames(4, 0.025f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.35f);
    EXPECT_NEAR(seen[1], 0.1f, 1e-5);
}

TEST_F(TimerTest, SchedulingAgainOnlyChangesTheInterval) {
    Node* n = node();
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, "t", 1.0f);
    frames(30);
    // The key is already taken, so the first callback stays, along with the half second it has
    // waited.
    n->schedule([&](float) { ++second; }, "t", 0.25f);
    frames(30);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 2); // due at 0.5 s under the new interval, then again at 0.75 s
}

TEST_F(TimerTest, UnscheduleInsideTheCallbackAndPausedNodesStandStill) {
    Node* n = node();
    int fired = 0;
    n->schedule(
        [&](float) {
            ++fired;
            n->unschedule("t");
        },
        "t");
    frames(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(n->isScheduled("t"));

    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "p", 0.5f);
    n->pauseTree();
    frames(60);
    EXPECT_EQ(ticks, 0);
    n->resumeTree();
    // The 60 paused frames spanned two intervals without a tick; these 30 make up one.
    frames(30);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, UpdateRunsEveryFrameWhileRunning) {
    struct Counter : Node {
        int n = 0;
        void update(float) override { ++n; }
    };
    RefPtr<Counter> c = make<Counter>();
    c->scheduleUpdate();
    frames(3); // not in the scene yet
    scene->addChild(c.get());
    frames(3);
    c->unscheduleUpdate();
    frames(3);
    // Nine frames ran, but only the middle three had the node both in the scene and scheduled.
    EXPECT_EQ(c->n, 3);
}
