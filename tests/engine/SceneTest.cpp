#include "StageFixture.h"

#include "stage/actions/Actions.h"

#include <cstdlib>

using namespace stage;

namespace {
struct Tracked : Scene {
    static inline int alive = 0;
    bool entered = false, exited = false;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() override { return Scene::init(); }
    void onEnter() override {
        Scene::onEnter();
        entered = true;
    }
    void onExit() override {
        exited = true;
        Scene::onExit();
    }
};
} // namespace

TEST_F(StageTest, ReplaceFadesThenDestroysTheOldSceneWithNoInputMeanwhile) {
    Stage& stage = Stage::get();
    auto* first = make<Tracked>();
    stage.replace(first, 0);
    frames(1);
    ASSERT_EQ(stage.getRunningScene(), first);

    int touches = 0;
    for (Scene* s : {static_cast<Scene*>(first)}) {
        auto* l = TouchOneByOne::create();
        l->onBegan = [&](Touch*) { return ++touches, true; };
        s->addListener(l);
    }
    auto* second = make<Tracked>();
    auto* l2 = TouchOneByOne::create();
    l2->onBegan = [&](Touch*) { return ++touches, true; };
    second->addListener(l2);
    int secondTimer = 0;
    second->schedule([&](float) { ++secondTimer; }, "t");
    RefPtr<Tracked> watchFirst = first; // to look at it after the stage lets go

    stage.replace(second, 0.1f);
    frames(1);
    EXPECT_TRUE(second->entered);
    EXPECT_EQ(stage.getRunningScene(), second);
    EXPECT_FALSE(first->exited);
    EXPECT_EQ(secondTimer, 1) << "the new scene runs from the start of the fade";
    stage.queueTouches(TouchPhase::Began, {{0, px(10, 10)}});
    frames(4);
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(first->exited);
    frames(1); // 0.1 s have passed
    EXPECT_TRUE(first->exited);
    EXPECT_EQ(watchFirst->referenceCount(), 1) << "only the test still holds the old scene";
    stage.queueTouches(TouchPhase::Began, {{1, px(10, 10)}});
    frames(1);
    EXPECT_EQ(touches, 1);
}

TEST_F(StageTest, OldSceneIsDestroyedAtTheEndOfTheFade) {
    int before = Tracked::alive;
    Stage::get().replace(make<Tracked>(), 0);
    frames(1);
    Stage::get().replace(Scene::create(), 0.1f);
    frames(6);
    EXPECT_EQ(Tracked::alive, before);
}

TEST_F(StageTest, StoppedFramesRunNothing) {
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, "t");
    Stage::get().stopFrames();
    frames(5);
    Stage::get().startFrames();
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(StageTest, VisibleHeightFollowsTheWindowAspect) {
    Stage::get().setWindowPixels(1080, 2340);
    EXPECT_FLOAT_EQ(Stage::get().getVisibleSize().height, 1040);
    Stage::get().setWindowPixels(360, 640);
    EXPECT_NEAR(Stage::get().getVisibleSize().height, 853.333, 1e-3);
}

TEST_F(StageTest, NullChildIsIgnored) {
    scene->addChild(nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A process may end with a scene still running (a host that exits without tearing down): the stage
// goes with the other statics, and its scenes, whose nodes take their timers and actions off the
// stage's lists, must go before those lists do.
TEST_F(StageTest, TheProcessEndsCleanlyWithAScenesTimersAndActionsStillQueued) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no workers' threads forked away
    EXPECT_EXIT(
        {
            scene->scheduleOnce([](float) {}, 5.0f, "later");
            scene->addChild(Node::create());
            scene->getChildren().front()->runAction(MoveBy::create(5.0f, {10, 0}));
            frames(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
