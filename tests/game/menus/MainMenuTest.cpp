/*
 * Drives the main menu from start-up on: the totals it shows, its four buttons, the exit dialog
 * and the app's trip to the background and back. Tests that need stored progress or switches write
 * them before boot(), because the menu is built from what start-up finds. Touches, keys and app
 * events then act on the running scene, and results are read from its nodes, the model, the store
 * and the recorded audio and host calls. Effects that take time need an advance() before they are
 * checked.
 */
#include "menus/MenuFixture.h"

#include "menus/GameAboutLayer.h"
#include "menus/GameSetupLayer.h"

#include "stage/assets/FrameCache.h"
#include "stage/audio/null/NullAudio.h"

#include <climits>

using stage::Key;
using stage::Stage;

TEST_F(MenuTest, AFreshInstallationShowsEmptyTotalsAndStartsTheMusic) {
    boot();
    ASSERT_NE(menu(), nullptr);
    for (int tag : {Orderloom::kPlay, Orderloom::kSetup, Orderloom::kAbout, Orderloom::kVersus})
        EXPECT_NE(findTag(tag), nullptr) << tag;
    // In drawing order the labels pair a total with its maximum: 0 of 90, then 0 of 18.
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "90", "0", "18"}));
    EXPECT_EQ(store().getText("MyGame18"), "1");
    EXPECT_EQ(DataModel::getInstance()->getUnboxlocknum(), 1);
    EXPECT_EQ(countCalls("playMusic"), 1);
    // With effects on, start-up leaves their volume alone; a call here would mean the muting path
    // ran.
    EXPECT_EQ(countCalls("setEffectsVolume"), 0);
    // back() on an empty vector is undefined, so the test must stop here if the host heard
    // nothing.
    ASSERT_FALSE(hostCalls().empty());
    EXPECT_EQ(hostCalls().back().method, "JavaCmd");
    EXPECT_EQ(hostCalls().back().args, (std::vector<stage::HostArg>{3, std::string()}));
    for (const char* sheet : {"menuimage1.plist", "menuimage3.plist", "menuimage4.plist"})
        EXPECT_TRUE(stage::FrameCache::get().isSheetLoaded(sheet)) << sheet;
}

TEST_F(MenuTest, ALaterStartShowsTheStoredTotalsAndWritesNothing) {
    // The numbers agree with each other: slots 0 to 2 add up to 12, slots 6 and 7 to 7, and slot
    // 12 holds 4, which are the values of slots 20, 21 and 22. Both ways the first label comes to
    // 23.
    storeSlots({{0, 5},
                {1, 5},
                {2, 2},
                {6, 5},
                {7, 2},
                {12, 4},
                {20, 12},
                {21, 7},
                {22, 4},
                {84, 4},
                {23, 1},
                {24, 1},
                {18, 9}});
    // The whole store is copied, so an added key fails the comparison just as a changed value
    // does. The half second before it gives late writes time to show.
    auto before = store().all();
    boot();
    advance(0.5f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"23", "90", "4", "18"}));
    EXPECT_EQ(store().all(), before);
}

TEST_F(MenuTest, SlotsFarOutOfRangeShowTheLargestTotalsWithoutOverflow) {
    std::vector<std::pair<int, int>> slots{{84, INT_MAX}, {23, 1}, {24, 1}, {18, 9}};
    // Slots 18 and 19 are left out: 18 already has its own value above, and a second entry would
    // overwrite it with INT_MAX. Adding just two of these values overflows an int, so the stored
    // numbers have to be limited before they are summed.
    for (int slot = 0; slot <= 22; ++slot)
        if (slot != 18 && slot != 19) slots.push_back({slot, INT_MAX});
    storeSlots(slots);
    boot();
    advance(0.5f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"90", "90", "18", "18"}));
}

TEST_F(MenuTest, TheSwitchesDecideWhetherMusicStartsAndEffectsSound) {
    // The first pair is what the store holds, the rest what one start must record. With music off,
    // start-up is expected to call pauseMusic once instead of playMusic.
    struct Case {
        int music, sound;
        int plays, pauses;
        bool muted;
    };
    for (Case c :
         {Case{1, 1, 1, 0, false}, Case{0, 1, 0, 1, false}, Case{1, 0, 1, 0, true}, Case{0, 0, 0, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
        // Starting afresh keeps the calls of the previous case out of the counts below.
        restart();
        storeSlots({{23, c.music}, {24, c.sound}});
        boot();
        EXPECT_EQ(countCalls("playMusic"), c.plays);
        EXPECT_EQ(countCalls("pauseMusic"), c.pauses);
        bool muted = false;
        // A zero volume anywhere in the record counts as muted, whatever calls follow it.
        for (const auto& call : audioCalls())
            muted |= call.call == "setEffectsVolume" && call.volume == 0;
        EXPECT_EQ(muted, c.muted);
    }
}

TEST_F(MenuTest, ButtonsGrowWithASoundAndActWhenLetGo) {
    struct Case {
        int tag;
        std::string opens;
        // Evaluated at the time of the call, so the same check can say no while the finger is down
        // and yes after release.
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {Orderloom::kSetup, "settings", [this] { return running<GameSetupLayer>() != nullptr; }},
        {Orderloom::kAbout, "about", [this] { return running<GameAboutLayer>() != nullptr; }},
        {Orderloom::kPlay, "pager", [this] { return scene()->getName() == "pager"; }},
        {Orderloom::kVersus, "two-player menu", [this] { return scene()->getName() == "versus"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        restart();
        boot();
        // Named empty scenes stand in for the two real screens; the other two buttons open panels,
        // which are found by their type.
        offerScreen(Screen::Pager, "pager");
        offerScreen(Screen::VersusMenu, "versus");
        clearRecords();
        // The reference keeps the button alive for the scale check after release, even if its
        // scene has been replaced by then.
        stage::RefPtr<stage::Node> b = findTag(c.tag);
        stage::Vec2 at = centreOf(b.get());
        down(0, at.x, at.y);
        advance(0.1f);
        EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
        EXPECT_TRUE(played("button_music.mp3"));
        EXPECT_FALSE(c.opened());
        up(0, at.x, at.y);
        advance(0.1f);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        advance(0.5f);
        EXPECT_TRUE(c.opened());
    }
}

TEST_F(MenuTest, PlayOpensThePagerOnItsFirstCourse) {
    boot();
    offerScreen(Screen::Pager, "pager");
    // Pretends the player last stood on the third course (numbers start at 0), so that the 0 below
    // can come from nothing but the tap.
    DataModel::getInstance()->setLiaochengNum(2);
    tapNode(findTag(Orderloom::kPlay));
    EXPECT_EQ(DataModel::getInstance()->getLiaochengNum(), 0);
    advance(0.5f);
    EXPECT_EQ(scene()->getName(), "pager");
}

TEST_F(MenuTest, AScreenNotInThisBuildLeavesTheMenuWhereItIs) {
    boot();
    // With no screens registered the button has nowhere to go: the change must fail with a warning
    // and keep the running scene.
    Screens::clear();
    tapNode(findTag(Orderloom::kVersus));
    advance(0.5f);
    EXPECT_NE(menu(), nullptr);
    EXPECT_FALSE(loggedWarnings().empty());
}

TEST_F(MenuTest, TheBackKeyOpensTheExitDialogAndASecondOneClosesIt) {
    boot();
    key(Key::Menu);
    EXPECT_EQ(exitDialog(), nullptr);
    key(Key::Back);
    ASSERT_NE(exitDialog(), nullptr);
    EXPECT_FALSE(menu()->isExitClosed());
    EXPECT_EQ(exitDialog()->getLocalZOrder(), 10);
    advance(0.3f);
    EXPECT_FLOAT_EQ(exitDialog()->getScale(), 1.0f);
    key(Key::Back);
    EXPECT_EQ(exitDialog(), nullptr);
    EXPECT_TRUE(menu()->isExitClosed());
    // Longer than the half second that a confirmed exit takes, so a quit set off by the second
    // Back would show up here.
    advance(1);
    EXPECT_FALSE(Stage::get().isEnded());
}

TEST_F(MenuTest, WhileTheExitDialogIsOpenTheMenuButtonsAreDead) {
    boot();
    offerScreen(Screen::Pager, "pager");
    offerScreen(Screen::VersusMenu, "versus");
    key(Key::Back);
    advance(0.3f);
    clearRecords();
    // A panel or dialog opened by a dead button would be a further child of the menu and change
    // this count.
    size_t children = menu()->getChildrenCount();
    for (int tag : {Orderloom::kPlay, Orderloom::kSetup, Orderloom::kAbout, Orderloom::kVersus}) {
        // Looked up again on each round, since a button that did work could have replaced the
        // scene and left an old pointer dangling.
        stage::Node* b = findTag(tag);
        ASSERT_NE(b, nullptr) << "the menu is gone after pressing " << tag;
        stage::Vec2 at = centreOf(b);
        down(0, at.x, at.y);
        frames(3);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << tag;
        up(0, at.x, at.y);
    }
    advance(0.5f);
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getChildrenCount(), children);
    EXPECT_FALSE(played("button_music.mp3"));
}

TEST_F(MenuTest, ConfirmingTheExitStopsTheMusicAndQuitsHalfASecondLater) {
    boot();
    key(Key::Back);
    advance(0.3f);
    clearRecords();
    // The dialog's buttons are found by the picture they show.
    stage::Node* sure = firstOf([](stage::Node* n) { return n->describeFrame() == "sure.png"; });
    tapNode(sure);
    EXPECT_EQ(exitDialog(), nullptr);
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(countCalls("stopMusic"), 1);
    // The two waits bracket the delay: at 0.4 s the game still runs, at 0.6 s it has ended.
    advance(0.4f);
    EXPECT_FALSE(Stage::get().isEnded());
    advance(0.2f);
    EXPECT_TRUE(Stage::get().isEnded());
}

TEST_F(MenuTest, CancellingTheExitGivesTheButtonsBack) {
    boot();
    key(Key::Back);
    advance(0.3f);
    clearRecords();
    tapNode(firstOf([](stage::Node* n) { return n->describeFrame() == "cancel.png"; }));
    EXPECT_EQ(exitDialog(), nullptr);
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(countCalls("stopMusic"), 0);
    // A working settings button shows that closing the dialog also lifted the block on the menu.
    tapNode(findTag(Orderloom::kSetup));
    EXPECT_NE(running<GameSetupLayer>(), nullptr);
    advance(1);
    EXPECT_FALSE(Stage::get().isEnded());
}

TEST_F(MenuTest, BackOnTheMenuNoGameIsInPlayAndTheAppReturningOpensNothing) {
    int pauses = 0;
    boot();
    // Counts the pause screens asked for; with no game in play, returning to the app must ask for
    // none.
    Screens::setPauseFactory([&](stage::Node*, int) {
        ++pauses;
        return stage::Node::create();
    });
    // Coming back from a level that left itself in the model.
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(4);
    model->setGamenode(stage::Node::create());
    ASSERT_TRUE(Screens::goTo(Screen::MainMenu));
    advance(0.5f);
    EXPECT_EQ(model->getGamelevel(), 0);
    EXPECT_EQ(model->getGamenode(), nullptr);
    // Still the one start from boot(): the second menu finds the music playing and leaves it
    // running.
    EXPECT_EQ(countCalls("playMusic"), 1);

    size_t children = menu()->getChildrenCount();
    background();
    frames(3);
    foreground();
    advance(0.5f);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(menu()->getChildrenCount(), children);
    EXPECT_EQ(countCalls("pauseMusic"), 1);
    EXPECT_EQ(countCalls("resumeMusic"), 1);
}
