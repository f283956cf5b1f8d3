/*
 * Tests the settings and about panels that slide down over the main menu, and how they share
 * touches and the Back key with it. open() taps a menu button and waits out the slide; the tests
 * then close the panel by its button or by the key, or work its switches. Closing by the key
 * lowers a flag in the model, the gate, until the panel is gone, while closing by the button
 * leaves it up. Switch changes are followed into the audio calls, the model and the store.
 */
#include "menus/MenuFixture.h"

#include "menus/GameAboutLayer.h"
#include "menus/GameSetupLayer.h"

#include "stage/scene/Sprite.h"

using stage::Key;
using stage::Stage;

// Builds on MenuTest because a panel needs a running menu beneath it, and its tests also look for
// the exit dialog.
class PanelTest : public MenuTest {
protected:
    // Opens a panel from its menu button and waits until it has slid in.
    GamePanelLayer* open(int menuButton) {
        // The search goes by the panels' common base type, so one helper serves both; it yields
        // null if the tap opened nothing.
        tapNode(findTag(menuButton));
        auto* panel = dynamic_cast<GamePanelLayer*>(
            firstOf([](stage::Node* n) { return dynamic_cast<GamePanelLayer*>(n) != nullptr; }));
        advance(GamePanelLayer::kSlideSeconds);
        return panel;
    }
    // Null when the tag is missing or belongs to a node that is not a sprite.
    stage::Sprite* switchSprite(int tag) const { return dynamic_cast<stage::Sprite*>(findTag(tag)); }
    bool menucaidan() const { return DataModel::getInstance()->getMenucaidan(); }
};

TEST_F(PanelTest, APanelSlidesDownFromAboveTheScreenAndSwallowsTouches) {
    boot();
    const float H = Stage::get().getVisibleSize().height;
    tapNode(findTag(Orderloom::kSetup));
    GameSetupLayer* panel = running<GameSetupLayer>();
    ASSERT_NE(panel, nullptr);
    // The slide starts one full screen height up and ends at the origin, where the panel covers
    // the menu.
    EXPECT_EQ(panel->getPosition(), stage::Vec2(0, H));
    advance(GamePanelLayer::kSlideSeconds);
    EXPECT_EQ(panel->getPosition(), stage::Vec2(0, 0));
    // The about button lies beneath the settings panel.
    tapNode(findTag(Orderloom::kAbout));
    // Leaves time for a touch that got through to bring up the about panel.
    advance(0.5f);
    EXPECT_EQ(running<GameAboutLayer>(), nullptr);
}

TEST_F(PanelTest, TheBackButtonSlidesThePanelAwayWithoutTouchingTheGate) {
    for (int button : {Orderloom::kSetup, Orderloom::kAbout}) {
        SCOPED_TRACE(button);
        restart();
        boot();
        // Holds a reference because closing takes the panel out of the tree, and its parent is
        // still asked for afterwards.
        stage::RefPtr<GamePanelLayer> panel = open(button);
        ASSERT_NE(panel.get(), nullptr);
        clearRecords();
        tapNode(findTag(GamePanelLayer::kBackButton));
        EXPECT_TRUE(played("button_music.mp3"));
        // Checked both at the start of the slide and after it, since the button must not lower the
        // gate even for a while.
        EXPECT_TRUE(menucaidan());
        advance(GamePanelLayer::kSlideSeconds);
        EXPECT_EQ(panel->getParent(), nullptr);
        EXPECT_TRUE(menucaidan());
        // The menu's own buttons work again.
        tapNode(findTag(button));
        EXPECT_NE(firstOf([](stage::Node* n) { return dynamic_cast<GamePanelLayer*>(n) != nullptr; }),
                  nullptr);
    }
}

TEST_F(PanelTest, TheBackKeyClosesThePanelAndNotTheMenuBeneath) {
    for (int button : {Orderloom::kSetup, Orderloom::kAbout}) {
        SCOPED_TRACE(button);
        restart();
        boot();
        stage::RefPtr<GamePanelLayer> panel = open(button);
        key(Key::Back);
        EXPECT_EQ(exitDialog(), nullptr);
        // The key lowers the gate at once; it is back up when the slide has ended and the panel
        // has left the tree.
        EXPECT_FALSE(menucaidan());
        EXPECT_TRUE(panel->isClosing());
        // Pressed again while the panel slides away: nothing more happens.
        key(Key::Back);
        EXPECT_EQ(exitDialog(), nullptr);
        advance(GamePanelLayer::kSlideSeconds);
        EXPECT_EQ(panel->getParent(), nullptr);
        EXPECT_TRUE(menucaidan());
        // With the panel gone the same key reaches the menu again and opens the exit dialog.
        key(Key::Back);
        EXPECT_NE(exitDialog(), nullptr);
    }
}

TEST_F(PanelTest, ClosedByTheButtonThenTheKeyThePanelStillGoesOnceAndTheMenuStays) {
    boot();
    stage::RefPtr<GamePanelLayer> panel = open(Orderloom::kAbout);
    tapNode(findTag(GamePanelLayer::kBackButton));
    // The key follows 0.2 s after the button. Half a second after the button the panel must be
    // gone and the gate up, so the late key may neither restart the closing nor leave the gate
    // down.
    advance(0.2f);
    key(Key::Back);
    EXPECT_EQ(exitDialog(), nullptr);
    advance(0.3f);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_TRUE(menucaidan());
    EXPECT_NE(menu(), nullptr);
}

TEST_F(PanelTest, TappingTheMusicSwitchTwiceRestoresMusicSwitchAndSlot) {
    boot();
    open(Orderloom::kSetup);
    stage::Sprite* music = switchSprite(GameSetupLayer::kMusicSwitch);
    ASSERT_NE(music, nullptr);
    // The picture names run against the state: music that is on shows gamemusicoff.png, and music
    // that is off shows gamemusicon.png.
    EXPECT_EQ(music->getFrameName(), "gamemusicoff.png");
    clearRecords();
    tapNode(music);
    EXPECT_EQ(countCalls("stopMusic"), 1);
    EXPECT_EQ(music->getFrameName(), "gamemusicon.png");
    // Here too the name misleads: 0 means the music is off and 1 that it is on, and the stored
    // slot uses the same values.
    EXPECT_EQ(DataModel::getInstance()->getMusicing_off(), 0);
    EXPECT_EQ(store().getText("MyGame23"), "0");
    tapNode(music);
    EXPECT_EQ(countCalls("playMusic"), 1);
    EXPECT_EQ(music->getFrameName(), "gamemusicoff.png");
    EXPECT_EQ(DataModel::getInstance()->getMusicing_off(), 1);
    EXPECT_EQ(store().getText("MyGame23"), "1");
}

TEST_F(PanelTest, MutedEffectsStayMutedAndTheSwitchRemembersIt) {
    boot();
    open(Orderloom::kSetup);
    clearRecords();
    tapNode(switchSprite(GameSetupLayer::kSoundSwitch));
    ASSERT_FALSE(audioCalls().empty());
    EXPECT_EQ(audioCalls().back().call, "setEffectsVolume");
    EXPECT_EQ(audioCalls().back().volume, 0);
    EXPECT_EQ(store().getText("MyGame24"), "0");
    EXPECT_EQ(DataModel::getInstance()->getSounding_off(), 0);
    // The music switch is a different one.
    EXPECT_EQ(store().getText("MyGame23"), "1");

    // Closing and reopening shows that the switch takes its picture from the remembered setting.
    // Both switches use the same two pictures, so the muted one now differs from the music one.
    key(Key::Back);
    advance(GamePanelLayer::kSlideSeconds);
    open(Orderloom::kSetup);
    EXPECT_EQ(switchSprite(GameSetupLayer::kSoundSwitch)->getFrameName(), "gamemusicon.png");
    EXPECT_EQ(switchSprite(GameSetupLayer::kMusicSwitch)->getFrameName(), "gamemusicoff.png");
    clearRecords();
    tapNode(switchSprite(GameSetupLayer::kSoundSwitch));
    // Turning effects back on restores full volume, not just the stored value.
    EXPECT_EQ(audioCalls().back().volume, 1);
    EXPECT_EQ(store().getText("MyGame24"), "1");
}

TEST_F(PanelTest, TheAboutPanelShowsTheHostsVersion) {
    struct Case {
        // Versions the host sends after start-up and before the panel opens. The latest one
        // counts: 1.0 followed by 1.0.3 shows V1.0.3, and with none sent the bare V remains.
        std::vector<std::string> sent;
        std::string shown;
    };
    for (const Case& c : {Case{{}, "V"}, Case{{"1.0.2"}, "V1.0.2"}, Case{{"1.0", "1.0.3"}, "V1.0.3"}}) {
        SCOPED_TRACE(c.shown);
        restart();
        boot();
        for (const std::string& version : c.sent)
            hostSays("SendVersion", {0, version});
        open(Orderloom::kAbout);
        auto* label = dynamic_cast<stage::BitmapLabel*>(findTag(GameAboutLayer::kVersionLabel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
    }
}
