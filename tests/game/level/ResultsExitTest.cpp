/*
 * Drives the results screen through its ways out: retry to the level's intro, next, close and the
 * Back key to the pager, and the rating prompt or two-player notice that can come in between. A
 * test sets the model and saved keys first, because showing the results already updates counts
 * such as plays and crowns. It then waits for the buttons, since the exits do not respond earlier,
 * and checks which layer or scene is running.
 */
#include "level/ResultsFixture.h"

#include "level/HistoryGame00.h"
#include "versus/VsmodelLayer.h"

#include "stage/assets/FrameCache.h"

using namespace stage;

namespace {

using ResultsExitTest = ResultsFixture;

// The intro is chosen by class, so the level has to be translated: level 2 must open class 3, and
// level 6 class 2. Level 9, whose class is also 9, would not reveal a mix-up of the two.
TEST_F(ResultsExitTest, RetryOpensTheIntroOfTheLevelsClass) {
    struct Case {
        int level, classNumber;
    };
    for (Case c : {Case{2, 3}, Case{6, 2}, Case{9, 9}}) {
        SCOPED_TRACE(c.level);
        GameLayer* layer = showResults(c.level, 1);
        untilButtons(layer);
        press(button(102));
        EXPECT_EQ(DataModel::getInstance()->getGameNum(), c.classNumber);
        HistoryGame00* intro = running<HistoryGame00>();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->getClassNumber(), c.classNumber);
        EXPECT_NE(withFrame("levelprompt" + std::to_string(c.classNumber) + ".png"), nullptr);
    }
}

TEST_F(ResultsExitTest, RetryKeepsTheHostTimeOnlyWhenTheSpacingHasPassed) {
    // The spacing is 3 minutes of the host's clock, in seconds.
    struct Case {
        int now;
        const char* stored;
        const char* after;
    };
    for (Case c : {Case{0, "0", "0"}, Case{5000, "0", "5000"}, Case{5100, "5000", "5000"},
                   Case{5180, "5000", "5180"}}) {
        SCOPED_TRACE(c.now);
        GameKeys::setLevelTime(4, c.stored);
        GameLayer* layer = showResults(4, 1);
        // A case with now at 0 stands for a host that never answered; retry must then leave the
        // stored time alone.
        if (c.now) hostSays("JavaReturnCode", {2, std::to_string(c.now)});
        untilButtons(layer);
        press(button(102));
        EXPECT_EQ(GameKeys::levelTime(4), c.after);
    }
}

TEST_F(ResultsExitTest, NextAndCloseLeaveForThePagerAndGiveBackTheLevelsSheets) {
    struct Case {
        const char* name;
        int level, counter, course;
        bool close;
    };
    for (Case c : {Case{"next after level 6", 6, 2, 1, false}, Case{"next after level 12", 12, 20, 2, false},
                   Case{"close after level 3", 3, 2, 0, true}}) {
        SCOPED_TRACE(c.name);
        DataModel::getInstance()->setLiaochengNum(0);
        // With 18 levels unlocked already, these results cannot unlock another one. Next selects
        // the course of the following level: 6 leads to level 7 in course 1, and 12 to level 13 in
        // course 2.
        DataModel::getInstance()->setUnboxlocknum(18);
        // No game has run before these results, so a level sheet is loaded by hand to make its
        // release visible.
        FrameCache::get().loadSheet("gameres1.plist");
        GameLayer* layer = showResults(c.level, c.counter);
        Node* close = withFrame("overclose.png", layer);
        tapOn(close); // not before the buttons are in
        frames(2);
        EXPECT_EQ(running<GameLayer>(), layer);
        untilButtons(layer);
        if (c.close)
            tapOn(close);
        else
            press(button(103));
        frames(2);
        EXPECT_EQ(sceneTag(), kPagerTag);
        EXPECT_EQ(DataModel::getInstance()->getLiaochengNum(), c.course);
        EXPECT_FALSE(FrameCache::get().isSheetLoaded("gameres1.plist"));
        EXPECT_FALSE(FrameCache::get().isSheetLoaded("menuimage2.plist"));
    }
}

TEST_F(ResultsExitTest, TheRatingPromptTakesTheFirstQualifyingNextOnly) {
    // The count rises when the results are shown, so 7 is the last value at which the prompt is
    // still to come.
    GameKeys::setGamePlayTimes(7); // these results make it 8, the packaged threshold
    DataModel::getInstance()->setUnboxlocknum(5);
    GameLayer* layer = showResults(2, 2);
    untilButtons(layer);
    press(button(103));
    EXPECT_TRUE(GameKeys::isPinglunShowed());
    Node* prompt = findTag(10055, layer);
    ASSERT_NE(prompt, nullptr);
    // The prompt takes the place of leaving: the results layer is still the running one beneath
    // it.
    EXPECT_EQ(running<GameLayer>(), layer);
    frames(12);
    // Clears earlier host calls so that the check below sees only the command sent by this tap.
    clearRecords();
    tapOn(withFrame("LiJiPingLun.png", prompt));
    EXPECT_EQ(commands(4), (std::vector<std::string>{""}));
    EXPECT_EQ(findTag(10055, layer), nullptr);
    // The rating button only removes the prompt, so a second press of next is needed to leave.
    press(button(103));
    frames(2);
    EXPECT_EQ(sceneTag(), kPagerTag);

    // The prompt has been marked as shown, so the same results now go straight to the pager.
    layer = showResults(2, 2);
    untilButtons(layer);
    press(button(103));
    frames(2);
    EXPECT_EQ(sceneTag(), kPagerTag);
}

TEST_F(ResultsExitTest, TheRatingPromptsCloseLeavesForThePager) {
    // 20 is well past the threshold of 8, which shows that the prompt needs at least that many
    // plays, not exactly that many.
    GameKeys::setGamePlayTimes(20);
    DataModel::getInstance()->setUnboxlocknum(5);
    GameLayer* layer = showResults(2, 2);
    untilButtons(layer);
    press(button(103));
    frames(12);
    tapOn(withFrame("close.png", findTag(10055, layer)));
    frames(2);
    EXPECT_EQ(sceneTag(), kPagerTag);
}

TEST_F(ResultsExitTest, TheTwoPlayerNoticeShowsOnceOnTheSecondCrown) {
    DataModel* model = DataModel::getInstance();
    model->setCrownNumAll(1);
    model->setCrownNum1(1);
    // A counter of 6 earns the crown on level 2, taking the overall count from 1 to 2, the value
    // that brings up the notice.
    GameLayer* layer = showResults(2, 6);
    untilButtons(layer);
    EXPECT_EQ(model->getCrownNumAll(), 2);
    Node* notice = findTag(99, layer);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(GameKeys::haveVSUnlockShow());
    press(button(102)); // the notice is in front of the buttons
    EXPECT_EQ(running<GameLayer>(), layer);
    tapOn(withFrame("overclose.png", notice));
    EXPECT_EQ(findTag(99, layer), nullptr);

    // The third crown brings no notice; its button would lead on to two-player mode.
    layer = showResults(6, 6);
    untilButtons(layer);
    EXPECT_EQ(model->getCrownNumAll(), 3);
    EXPECT_EQ(findTag(99, layer), nullptr);
}

TEST_F(ResultsExitTest, TheNoticesButtonOpensTheTwoPlayerMenu) {
    // Only the overall count is set here; the notice appears without any single level being marked
    // as crowned.
    DataModel::getInstance()->setCrownNumAll(1);
    GameLayer* layer = showResults(2, 6);
    untilButtons(layer);
    tapOn(withFrame("vsmodelButton.png", findTag(99, layer)));
    frames(12);
    EXPECT_NE(running<VsmodelLayer>(), nullptr);
}

TEST_F(ResultsExitTest, TheBackKeyLeavesOnlyOnceTheButtonsAreShown) {
    DataModel* model = DataModel::getInstance();
    GameLayer* layer = showResults(2, 2);
    // Back is ignored while the buttons are still coming in, just like a tap on close.
    key(Key::Back);
    frames(2);
    EXPECT_EQ(running<GameLayer>(), layer);
    untilButtons(layer);
    key(Key::Menu);
    // While this flag is false the results screen ignores Back even though its buttons are shown;
    // setting it to true again lets the next release through.
    model->setMenucaidan(false); // a settings layer took this release
    key(Key::Back);
    frames(2);
    EXPECT_EQ(running<GameLayer>(), layer);
    model->setMenucaidan(true);
    key(Key::Back);
    frames(2);
    EXPECT_EQ(sceneTag(), kPagerTag);
    EXPECT_EQ(model->getTimeover(), 0);
}

} // namespace
