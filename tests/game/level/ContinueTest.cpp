/*
 * Runs level 2 of the probe game out of time and checks what follows: a banner, then either the
 * results or a popup whose buttons lead to a countdown, a notice or the results. The helpers find
 * the dialog as the running GameshoufeiLayer and its buttons by frame name. The score, the
 * continues used (GameKeys) and the props and advertisement flag (DataModel) steer the outcome, so
 * a test sets them before the step that reads them. The banner's frames have to pass before a
 * popup button is tapped.
 */
#include "level/FrameworkFixture.h"

#include "level/GameLayer.h"
#include "level/GameshoufeiLayer.h"

#include "support/ScreenBox.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"

using namespace stage;

namespace {

constexpr int kBannerFrames = 75; // 1.2 s of banner and a little more

class ContinueTest : public FrameworkFixture {
protected:
    // Level 2 timed out with a score of 200 (one star), the banner gone.
    ProbeGame* timedOut(int counter = 1) {
        // The probe's score is counter times 200, so 1 gives 200 points and 4 gives 800. The
        // banner's frames run last because the popup is hidden until they have passed.
        ProbeGame* game = playLevel(2);
        timeOut(game, counter);
        frames(kBannerFrames);
        return game;
    }
    GameshoufeiLayer* dialog() const { return running<GameshoufeiLayer>(); }
    // Without the dialog this has to stop at null: withFrame() given a null root searches the
    // whole scene instead and could return a node outside the dialog.
    Node* popupButton(const char* frame) const { return dialog() ? withFrame(frame, dialog()) : nullptr; }
    // The countdown is a child of the scene, beside the dialog and not inside it, so it can show
    // while the dialog is hidden. It is known here by its z-order, 100.
    Node* countdownLayer() const {
        for (const auto& child : scene()->getChildren())
            if (child->getLocalZOrder() == 100) return child.get();
        return nullptr;
    }
};

TEST_F(ContinueTest, NoContinueLeftOrACrownGoesFromTheBannerToTheResults) {
    struct Case {
        const char* name;
        int used, counter;
    };
    // Three used equals the maximum the fixture sets, so none is left. In the second case none is
    // used, but 6 times 200 is 1200 points, the crown's score, and the crown by itself rules out a
    // continue.
    for (Case c : {Case{"all continues used", 3, 1}, Case{"crown earned", 0, 6}}) {
        SCOPED_TRACE(c.name);
        ProbeGame* game = playLevel(2);
        GameKeys::setAddTimeNum(c.used);
        // The host reports an advertisement the player asked for earlier in this play.
        DataModel::getInstance()->setIsLookAddSuccess(true);
        timeOut(game, c.counter);
        // The dialog opens in these cases too, since it carries the banner; it has to be gone once
        // the banner's frames have run.
        ASSERT_NE(dialog(), nullptr);
        EXPECT_NE(withFrame("timeout.png"), nullptr);
        EXPECT_TRUE(game->isPaused());
        EXPECT_EQ(DataModel::getInstance()->getTimeover(), 0);
        frames(kBannerFrames);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(withFrame("FuHuoTanKuang.png"), nullptr);
        GameLayer* results = running<GameLayer>();
        ASSERT_NE(results, nullptr);
        // The results join the scene that already holds the game rather than replacing it, so the
        // paused game is still there to be checked below.
        EXPECT_EQ(results->getParent(), game->getParent());
        EXPECT_EQ(GameKeys::addTimeNum(), 0);
        advance(3);
        EXPECT_EQ(countdownLayer(), nullptr);
        EXPECT_TRUE(game->isPaused());
    }
}

TEST_F(ContinueTest, ThePopupOffersTheAdvertisementOnlyWhenThereAreAdvertisements) {
    for (bool ads : {true, false}) {
        SCOPED_TRACE(ads);
        GameKeys::setHaveReviewAd(ads);
        DataModel::getInstance()->setPropNum(5);
        ProbeGame* game = playLevel(2);
        // One used out of the fixture's three gives the 2 in the labels checked below.
        GameKeys::setAddTimeNum(1);
        timeOut(game, 1);
        EXPECT_FALSE(findTag(10088, dialog())->isVisible()) << "the popup waits for the banner";
        frames(kBannerFrames);
        Node* popup = findTag(177, dialog());
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->getParent()->isVisible());
        const float pw = popup->getContentSize().width;
        Node* prop = popupButton("FuHuo.png");
        Node* free = popupButton("MianFeFuHuo.png");
        ASSERT_NE(prop, nullptr);
        EXPECT_NE(popupButton("overclose.png"), nullptr);
        EXPECT_EQ(free != nullptr, ads);
        // Two buttons sit evenly about the middle, each moved 5 units towards it; a lone prop
        // button takes the middle. For a popup 400 wide that is 105 and 295, or 200.
        EXPECT_FLOAT_EQ(prop->getPositionX(), ads ? pw * 0.75f - 5 : pw * 0.5f);
        if (free) {
            EXPECT_FLOAT_EQ(free->getPositionX(), pw * 0.25f + 5);
        }

        std::vector<std::string> labels;
        // The whole list is compared, so a fourth label in the dialog or a changed drawing order
        // fails the test as well.
        dialog()->walkInDrawOrder([&](Node* n) {
            if (auto* l = dynamic_cast<BitmapLabel*>(n)) labels.push_back(l->getString());
        });
        EXPECT_EQ(labels, (std::vector<std::string>{"2", "3", "5"})); // left, most, props
        // Changing the model while the popup is open shows that the badge follows the count within
        // a frame instead of keeping the one it opened with.
        DataModel::getInstance()->setPropNum(4);
        frames(1);
        auto* props =
            dynamic_cast<BitmapLabel*>(withFrame("toolnumshow.png", dialog())->getChildren()[0].get());
        EXPECT_EQ(props->getString(), "4");
    }
}

// The prop badge keeps its place near the top left at every height; what it paints must leave
// the play display's pause button and score readable, and carry the count.
TEST_F(ContinueTest, ThePropBadgeCoversNeitherThePauseButtonNorTheScore) {
    for (int h : {640, 720, 854, 1040}) {
        SCOPED_TRACE(h);
        // The size is set before the level starts, so the game and the dialog are both laid out
        // for it.
        Stage::get().setWindowPixels(480, h);
        ProbeGame* game = timedOut();
        Node* badge = withFrame("toolnumshow.png", dialog());
        ASSERT_NE(badge, nullptr);
        Rect painted = paintedBox(badge, assetsDir + "/toolnumshow.png");
        for (const char* piece : {"pausebutton.png", "FenShu.png"}) {
            Node* node = withFrame(piece, game);
            ASSERT_NE(node, nullptr) << piece;
            EXPECT_FALSE(painted.intersects(screenBox(node))) << piece;
        }
        EXPECT_TRUE(painted.contains(centreOf(badge->getChildren()[0].get())));
        EXPECT_FALSE(painted.intersects(screenBox(popupButton("FuHuoTanKuang.png"))));
    }
}

TEST_F(ContinueTest, WithoutPropsTheNoticeShowsAndNothingIsSpent) {
    DataModel::getInstance()->setPropNum(0);
    timedOut();
    tapOn(popupButton("FuHuo.png"));
    EXPECT_TRUE(played("button_music.mp3"));
    Node* notice = findTag(19988, dialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(withFrame("DaoJuBuZu.png", notice), nullptr);
    EXPECT_FALSE(findTag(10088, dialog())->isVisible());
    EXPECT_EQ(DataModel::getInstance()->getPropNum(), 0);
    EXPECT_EQ(GameKeys::addTimeNum(), 0);
    // An absent slot means that no prop count was written at all, which says more than finding a 0
    // there.
    EXPECT_EQ(slot(19), std::nullopt);

    // The popup has a close button with the same frame, so the search starts at the notice.
    tapOn(withFrame("overclose.png", notice));
    EXPECT_EQ(findTag(19988, dialog()), nullptr);
    EXPECT_TRUE(findTag(10088, dialog())->isVisible());
    EXPECT_EQ(countdownLayer(), nullptr);
}

TEST_F(ContinueTest, APropBuysFiveSecondsAfterTheCountdownAndTheDialogTimeIsNotCharged) {
    DataModel::getInstance()->setPropNum(2);
    ProbeGame* game = timedOut();
    advance(10); // the player thinks it over
    EXPECT_EQ(game->getTimes(), 0);
    // Sounds from before this point must not enter the counts at the end, which are about the
    // continue alone.
    clearRecords();
    tapOn(popupButton("FuHuo.png"));
    EXPECT_EQ(DataModel::getInstance()->getPropNum(), 1);
    EXPECT_EQ(slot(19), 1);
    EXPECT_EQ(GameKeys::addTimeNum(), 1);
    // The dialog is hidden, not removed: it stays until the countdown ends, which the loop below
    // waits for.
    EXPECT_FALSE(dialog()->isVisible());
    ASSERT_NE(countdownLayer(), nullptr);
    EXPECT_NE(withFrame("keepfives.png", countdownLayer()), nullptr);

    frames(66); // keepfives moves in and waits 1.0 s
    EXPECT_NE(withFrame("numthree.png", countdownLayer()), nullptr);
    // A numeral lasts about half a second, so steps of 30 frames land once in each.
    frames(30);
    EXPECT_NE(withFrame("numtwo.png", countdownLayer()), nullptr);
    EXPECT_TRUE(game->isPaused());
    frames(30);
    EXPECT_NE(withFrame("numone.png", countdownLayer()), nullptr);
    // Stopping on the frame the dialog goes lets the checks below read the clock before play has
    // used much of it; the bound of 60 keeps a dialog that stays open from hanging the test.
    for (int n = 0; n < 60 && dialog(); ++n)
        frames(1);
    EXPECT_EQ(effectsPlayed("doajishi_music.mp3"), 3);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(countdownLayer(), nullptr);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(DataModel::getInstance()->getTimeover(), 1);
    EXPECT_EQ(game->resumes, (std::vector<bool>{true}));
    // The clock counts sixtieths of a second, so five seconds are 300. Neither the ten seconds of
    // thought nor the countdown has been taken off; the second of play below brings it to 240.
    EXPECT_NEAR(game->getTimes(), 300, 1.5);
    frames(1);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
    advance(1);
    EXPECT_NEAR(game->getTimes(), 240, 1.5);
    EXPECT_EQ(timeLabel()->getString(), HistoryGame::stringForObjectValue(int(game->getTimes())));
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1); // the warning sounds again
}

TEST_F(ContinueTest, TheAdvertisementContinueComesOncePerPlayWhenTheHostReportsIt) {
    GameKeys::setHaveReviewAd(true);
    // 57 differs from the 41 in the level file, so the command's text shows which value was sent.
    GameKeys::setAdTime1(57);
    ProbeGame* game = timedOut();
    clearRecords();
    tapOn(popupButton("MianFeFuHuo.png"));
    EXPECT_EQ(commands(1), (std::vector<std::string>{"57"}));
    advance(2); // the host has not answered: the popup stays
    EXPECT_TRUE(findTag(10088, dialog())->isVisible());
    EXPECT_EQ(countdownLayer(), nullptr);

    hostSays("JavaReturnCode", {1, "x"});
    // The report's flag is cleared as it is used, while the other one stays set for the rest of
    // this play, in step with the greyed button at the next time-out.
    EXPECT_FALSE(DataModel::getInstance()->getIsLookAddSuccess());
    EXPECT_TRUE(GameKeys::haveLookAdSuccess());
    EXPECT_EQ(GameKeys::addTimeNum(), 1);
    ASSERT_NE(countdownLayer(), nullptr);
    hostSays("JavaReturnCode", {1, "x"}); // a second report adds nothing
    EXPECT_EQ(GameKeys::addTimeNum(), 1);
    // Covers the whole countdown: about 1.1 s for the opening sign and half a second for each of
    // three numerals, 2.6 s together.
    advance(3);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(game->isPaused());

    // The next time-out offers the advertisement greyed, and pressing it asks for nothing.
    timeOut(game, 1);
    frames(kBannerFrames);
    Node* free = popupButton("MianFeFuHuo.png");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getColor(), (Color3{150, 150, 150}));
    // Drops the 57 sent earlier, so the list stays empty unless this tap sends a command.
    clearRecords();
    tapOn(free);
    EXPECT_TRUE(commands(1).empty());
}

TEST_F(ContinueTest, TheAdvertisementIsNotAskedForAfterTwoContinues) {
    GameKeys::setHaveReviewAd(true);
    ProbeGame* game = playLevel(2);
    // Two of three leaves one continue, so the popup still opens with the button in it; the tap
    // must send no command even though this play has taken no advertisement.
    GameKeys::setAddTimeNum(2);
    timeOut(game, 1);
    frames(kBannerFrames);
    clearRecords();
    tapOn(popupButton("MianFeFuHuo.png"));
    EXPECT_TRUE(commands(1).empty());
}

TEST_F(ContinueTest, CloseOpensTheResultsWithThePlaysValues) {
    ProbeGame* game = timedOut(4); // 800: four stars
    // A value other than 0 makes the reset on closing visible.
    GameKeys::setAddTimeNum(1);
    clearRecords();
    tapOn(popupButton("overclose.png"));
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(GameKeys::addTimeNum(), 0);
    GameLayer* results = running<GameLayer>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->getParent(), game->getParent());
    EXPECT_EQ(results->getLocalZOrder(), 10);
    // Stars are kept by class, not by level: level 2 is class 3.
    EXPECT_EQ(DataModel::getInstance()->getLevelstar3(), 4);
    EXPECT_TRUE(game->isPaused());
}

} // namespace
