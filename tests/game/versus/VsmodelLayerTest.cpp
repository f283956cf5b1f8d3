/*
 * Drives the two-player menu through taps, keys and direct calls, and checks its lock, its notice
 * and the screens it leads to. Most tests start with openMenu, which sets the crowns owned and
 * needed and runs a new menu scene. Then press taps a button and plays the fade, and running tells
 * which screen is up. Below the needed crowns the lower button opens the notice, otherwise the
 * race's screen.
 */
#include "versus/VersusFixture.h"

#include "menus/Orderloom.h"
#include "menus/ScrollViewScene.h"
#include "state/GameKeys.h"
#include "versus/VSHistoryGame1.h"
#include "versus/VSHistoryGame2.h"
#include "versus/VsmodelLayer.h"

#include "stage/scene/Menu.h"

using namespace stage;

namespace {

class VersusMenuTest : public VersusFixture {
protected:
    // Both crown counts are set before the scene is created, so the new layer starts from them.
    // Don't use the returned pointer once another screen has replaced this one.
    VsmodelLayer* openMenu(int crowns, int needed = 10) {
        writeCrownsNeeded(needed);
        DataModel::getInstance()->setCrownNumAll(crowns);
        Stage::get().run(VsmodelLayer::createScene());
        frames(1);
        return running<VsmodelLayer>();
    }
    // Presses an image button and lets the fade to the next screen finish.
    void press(const Node* button) {
        tapNode(button);
        frames(12);
    }
    Node* noticeButton(const char* frame) const {
        return firstOf([frame](Node* n) {
            auto* b = dynamic_cast<ImageButton*>(n);
            return b && b->getFrameName() == frame;
        });
    }
};

TEST_F(VersusMenuTest, TheRaceStaysLockedBelowTheCrownsTheLevelFileAsksFor) {
    VsmodelLayer* menu = openMenu(9);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->getChildByTag(VsmodelLayer::kTagLock), nullptr);
    EXPECT_EQ(menu->lowerButton()->getColor(), (Color3{80, 80, 80}));
    // Two seconds outlast the fade of an opened lock, which is over within 1.05 seconds in the
    // next test.
    advance(2);
    EXPECT_NE(menu->getChildByTag(VsmodelLayer::kTagLock), nullptr) << "a lock that is still needed stays";
    EXPECT_TRUE(GameKeys::isFirstVsUnlock());
    press(menu->lowerButton());
    EXPECT_EQ(running<VsmodelLayer>(), menu);
    EXPECT_TRUE(menu->isNoticeOpen());
    EXPECT_NE(menu->getChildByTag(VsmodelLayer::kTagNotice), nullptr);
}

TEST_F(VersusMenuTest, TheOpenedLockGrowsAndFadesOnceThenTheRaceIsOpenAtOnce) {
    VsmodelLayer* menu = openMenu(10);
    Node* lock = menu->getChildByTag(VsmodelLayer::kTagLock);
    ASSERT_NE(lock, nullptr);
    // The flag drops as the menu opens, before the lock has faded, so the second openMenu below
    // shows no lock.
    EXPECT_FALSE(GameKeys::isFirstVsUnlock());
    advance(0.5f);
    EXPECT_NEAR(lock->getScale(), 2.0f, 0.05f);
    EXPECT_EQ(menu->lowerButton()->getColor(), (Color3{80, 80, 80}));
    advance(0.55f);
    // Looked up by tag again: 0.5 + 0.55 = 1.05 seconds in, the node has left the menu and the old
    // pointer may dangle.
    EXPECT_EQ(menu->getChildByTag(VsmodelLayer::kTagLock), nullptr);
    EXPECT_EQ(menu->lowerButton()->getColor(), (Color3{255, 255, 255}));

    menu = openMenu(10);
    EXPECT_EQ(menu->getChildByTag(VsmodelLayer::kTagLock), nullptr);
    EXPECT_EQ(menu->lowerButton()->getColor(), (Color3{255, 255, 255}));
    press(menu->lowerButton());
    EXPECT_NE(running<VSHistoryGame1>(), nullptr);
}

TEST_F(VersusMenuTest, TheTugOfWarOpensWithNoCrownAtAll) {
    VsmodelLayer* menu = openMenu(0);
    press(menu->upperButton());
    EXPECT_NE(running<VSHistoryGame2>(), nullptr);
    EXPECT_TRUE(played("button_music.mp3"));
}

TEST_F(VersusMenuTest, TheNoticesChallengeOpensThePagerOnTheCourseOfTheNextLevel) {
    struct Case {
        int next, page;
    };
    // The preset page 3 differs from the first three results, so level 8 giving 1 proves a write.
    // For level 19 the expected 3 is the preset itself, left standing.
    for (Case c : {Case{6, 0}, Case{8, 1}, Case{13, 2}, Case{19, 3}}) {
        SCOPED_TRACE(c.next);
        VsmodelLayer* menu = openMenu(9);
        DataModel::getInstance()->setUnboxlocknum(c.next);
        DataModel::getInstance()->setLiaochengNum(3); // stands when no course holds the level
        press(menu->lowerButton());
        press(noticeButton("TiaoZhanTanKuang.png"));
        EXPECT_EQ(DataModel::getInstance()->getLiaochengNum(), c.page);
        EXPECT_NE(dynamic_cast<ScrollViewScene*>(scene()), nullptr);
    }
}

TEST_F(VersusMenuTest, UnderTheNoticeOnlyTheBackKeyLeaves) {
    VsmodelLayer* menu = openMenu(9);
    press(menu->lowerButton());
    // The buttons lie under the notice's shade; what reaches them does nothing.
    menu->onBack();
    menu->onVS1();
    menu->onVS2();
    frames(12);
    EXPECT_EQ(running<VsmodelLayer>(), menu);
    EXPECT_TRUE(menu->isNoticeOpen());
    key(Key::Menu);
    frames(12);
    EXPECT_EQ(running<VsmodelLayer>(), menu);
    // The key must leave even though onBack did nothing under the same notice, so the two can't
    // share one unconditional check.
    key(Key::Back);
    frames(12);
    EXPECT_NE(running<Orderloom>(), nullptr);
}

TEST_F(VersusMenuTest, TheNoticeClosesAndTheBackButtonGivesTheSheetsBack) {
    VsmodelLayer* menu = openMenu(9);
    press(menu->lowerButton());
    press(noticeButton("overclose.png"));
    EXPECT_FALSE(menu->isNoticeOpen());
    EXPECT_EQ(menu->getChildByTag(VsmodelLayer::kTagNotice), nullptr);
    press(menu->backButton());
    // SetUp loaded both sheets, so a false here means they were unloaded since.
    EXPECT_FALSE(FrameCache::get().isSheetLoaded("vsmodel.plist"));
    EXPECT_FALSE(FrameCache::get().isSheetLoaded("gameresVS.plist"));
    EXPECT_NE(running<Orderloom>(), nullptr);
}

TEST_F(VersusMenuTest, TheMainMenusTwoPlayerButtonOpensIt) {
    boot();
    tapNode(findTag(Orderloom::kVersus));
    frames(30);
    EXPECT_NE(running<VsmodelLayer>(), nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 0);
}

} // namespace
