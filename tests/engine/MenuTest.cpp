/*
 * Checks how a menu turns touches into button presses, and which touches it leaves to a listener
 * below. A touch is queued in design coordinates and handled in the frame that follows; button
 * callbacks write to pressed and the scene's own listener writes to heardBelow, so the two lists
 * together show whether the menu kept a touch or let it pass. The menu is added at z 1, above the
 * scene that carries the listener, and is therefore asked first.
 */
#include "AssetFixture.h"

#include "stage/scene/Menu.h"

using namespace stage;

// Two buttons side by side over a listener that hears whatever the menu lets through.
class MenuTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
        auto* below = TouchOneByOne::create();
        // Claims what it gets, so that a touch the menu lets through shows up as both began and
        // ended.
        below->onBegan = [this](Touch*) {
            heardBelow.push_back("began");
            return true;
        };
        below->onEnded = [this](Touch*) { heardBelow.push_back("ended"); };
        scene->addListener(below);
        left = ImageButton::createWithFrames("red.png", "green.png",
                                             [this](ImageButton*) { pressed.push_back("left"); });
        right = ImageButton::createWithFrames("blue.png", "",
                                              [this](ImageButton*) { pressed.push_back("right"); });
        left->setPosition(200, 400);
        right->setPosition(280, 400);
        // The touch area has to follow the scale: the tap at (214, 414) is 14 units off the
        // centre, inside the scaled half width of 16 but outside the unscaled 8.
        left->setScale(2);
        right->setScale(2);
        menu = Menu::create({left, right});
        scene->addChild(menu, 1);
    }
    void touch(TouchPhase phase, float x, float y) {
        Stage::get().queueTouches(phase, {{0, px(x, y)}});
        frames(1);
    }

    ImageButton *left = nullptr, *right = nullptr;
    Menu* menu = nullptr;
    std::vector<std::string> pressed, heardBelow;
};

// The button where the touch began is the only one that can be pressed, and the place of release
// decides whether it is. Sliding off and back still counts; ending on the other button presses
// neither.
TEST_F(MenuTest, ReleaseInsideThePressedButtonRunsItsCallback) {
    struct Step {
        TouchPhase phase;
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> pressed;
    };
    // Buttons are 32 units wide on screen: left spans x 184..216, right 264..296.
    std::vector<Case> cases = {
        {"tap", {{TouchPhase::Began, 200, 400}, {TouchPhase::Ended, 200, 400}}, {"left"}},
        {"tap near the edge of the scaled button",
         {{TouchPhase::Began, 214, 414}, {TouchPhase::Ended, 214, 414}},
         {"left"}},
        {"slide off and release outside",
         {{TouchPhase::Began, 200, 400}, {TouchPhase::Moved, 240, 400}, {TouchPhase::Ended, 240, 400}},
         {}},
        {"slide off and back",
         {{TouchPhase::Began, 280, 400},
          {TouchPhase::Moved, 240, 400},
          {TouchPhase::Moved, 285, 405},
          {TouchPhase::Ended, 285, 405}},
         {"right"}},
        {"press one, release on the other",
         {{TouchPhase::Began, 200, 400}, {TouchPhase::Moved, 280, 400}, {TouchPhase::Ended, 280, 400}},
         {}},
        {"cancelled", {{TouchPhase::Began, 200, 400}, {TouchPhase::Cancelled, 200, 400}}, {}},
    };
    // The buttons carry over from case to case, so each case must finish its touch and leave
    // neither button selected.
    for (const auto& c : cases) {
        pressed.clear();
        for (const Step& s : c.steps)
            touch(s.phase, s.x, s.y);
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_TRUE(heardBelow.empty()) << c.what << ": a touch that began on a button is swallowed";
        EXPECT_FALSE(left->isSelected() || right->isSelected()) << c.what;
    }
}

TEST_F(MenuTest, PressedButtonShowsItsSelectedLook) {
    touch(TouchPhase::Began, 200, 400);
    EXPECT_TRUE(left->isSelected());
    EXPECT_EQ(left->describeFrame(), "green.png");
    // The finger is still down but has left the button, so the normal look returns before the
    // release.
    touch(TouchPhase::Moved, 100, 400);
    EXPECT_EQ(left->getFrameName(), "red.png");
    touch(TouchPhase::Ended, 100, 400);
    touch(TouchPhase::Began, 280, 400);
    EXPECT_EQ(right->getFrameName(), "blue.png") << "no selected frame: the normal one serves for both";
}

TEST_F(MenuTest, TouchesMissingEveryLiveButtonPassThrough) {
    struct Case {
        const char* what;
        // Runs inside the loop, just before the touch, not when the list is built.
        std::function<void()> arrange;
        float x;
    };
    std::vector<Case> cases = {
        {"between the buttons", [] {}, 240},
        {"on a hidden button", [this] { left->setVisible(false); }, 200},
        {"on a disabled button", [this] { left->setEnabled(false); }, 200},
        {"on a hidden menu", [this] { menu->setVisible(false); }, 200},
        {"on a disabled menu", [this] { menu->setEnabled(false); }, 200},
        {"on a paused menu", [this] { menu->pauseTree(); }, 200},
    };
    for (const auto& c : cases) {
        c.arrange();
        heardBelow.clear();
        touch(TouchPhase::Began, c.x, 400);
        touch(TouchPhase::Ended, c.x, 400);
        EXPECT_EQ(heardBelow, (std::vector<std::string>{"began", "ended"})) << c.what;
        EXPECT_TRUE(pressed.empty()) << c.what;
        // Undoes whatever arrange changed, so that each case differs from a live menu in one thing
        // only.
        left->setVisible(true);
        left->setEnabled(true);
        menu->setVisible(true);
        menu->setEnabled(true);
        menu->resumeTree();
    }
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // Removes the menu while it is still handling the release, which is when losing its last owner
    // would matter.
    left->setCallback([this](ImageButton* b) {
        pressed.push_back("left");
        menu->removeFromParent();
        EXPECT_EQ(b->getParent(), menu) << "the menu lives on until the callback returns";
    });
    touch(TouchPhase::Began, 200, 400);
    touch(TouchPhase::Ended, 200, 400);
    EXPECT_EQ(pressed, std::vector<std::string>{"left"});
    // The menu was the scene's only child; the listener below is attached to the scene itself and
    // does not count.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
