#include "level/FrameworkFixture.h"

#include "level/HistoryGame00.h"
#include "level/LevelTable.h"

#include "stage/assets/FrameCache.h"
#include "stage/scene/BitmapLabel.h"

using namespace stage;

namespace {

class IntroTest : public FrameworkFixture {
protected:
    HistoryGame00* openIntro(int classNumber) {
        // The intro takes its class from the model, so this comes before the scene is created.
        DataModel::getInstance()->setGameNum(classNumber);
        runScene(Screens::create(Screen::Intro));
        return running<HistoryGame00>();
    }
    // The picture slides in for 0.4 s, then the play button grows for 0.2 s.
    Node* playButton() {
        // 40 frames are 0.67 s at 60 a second, just over the 0.6 s that both moves take.
        frames(40);
        return findTag(101);
    }
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<BitmapLabel*>(findTag(tag));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(IntroTest, Level2ShowsThePictureAndBestScoreOfClass3) {
    // These best scores lie at slot 26 plus the class: 29 for class 3, 27 for class 1. The second
    // value would show up if the wrong slot were read.
    store().setText(slotKey(29), "4200");
    store().setText(slotKey(27), "900"); // class 1: not this level's
    // The texts went straight to the store, so the model has to load them before the intro shows
    // the score.
    DataModel::getInstance()->loadSlots();
    // Stands for a level played earlier; opening the intro has to clear it to 0.
    DataModel::getInstance()->setGamelevel(2);
    HistoryGame00* intro = openIntro(3);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 0);
    EXPECT_EQ(DataModel::getInstance()->getGamenode(), nullptr);
    EXPECT_TRUE(played("title_music.mp3"));

    Node* picture = withFrame("levelprompt3.png");
    ASSERT_NE(picture, nullptr);
    const float H = Stage::get().getVisibleSize().height;
    EXPECT_GT(picture->getPositionY(), H);
    EXPECT_EQ(findTag(101), nullptr); // the play button comes after the picture
    EXPECT_EQ(labelText(1100), "4200");

    Node* play = playButton();
    EXPECT_FLOAT_EQ(picture->getPositionY(), H * 8 / 12);
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
}

// The picture's frame ends above the best-score plate on every screen; only short screens shrink
// it, and the picture with it.
TEST_F(IntroTest, ThePictureClearsTheBestScoreAtEveryHeight) {
    for (int pixelsHigh : {640, 720, 854, 1040}) {
        SCOPED_TRACE(pixelsHigh);
        Stage::get().setWindowPixels(480, pixelsHigh);
        openIntro(1);
        // Called for its wait alone: the boxes below are measured after the slide has ended.
        playButton();
        Node* frame = withFrame("gametilebg.png");
        Node* picture = withFrame("levelprompt1.png");
        Node* plate = findTag(1199);
        ASSERT_TRUE(frame && picture && plate);
        // the frame's lowest 10 units are its shadow
        const float frameFoot = frame->boundingBox().minY() + 10 * frame->getScale();
        // The frame's foot may dip less than 2 units below the plate's top.
        EXPECT_GT(frameFoot, plate->boundingBox().maxY() - 2);
        EXPECT_FLOAT_EQ(picture->getScale(), frame->getScale());
        EXPECT_GE(frame->getScale(), 0.5f);
        if (pixelsHigh >= 854) {
            EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);
        }
    }
}

TEST_F(IntroTest, ThePropCountFollowsTheModel) {
    DataModel::getInstance()->setPropNum(3);
    openIntro(1);
    EXPECT_EQ(labelText(10087), "3");
    DataModel::getInstance()->setPropNum(7);
    frames(1);
    EXPECT_EQ(labelText(10087), "7");
}

TEST_F(IntroTest, TheFirstStartOfLevel6IsReportedOnce) {
    // Level 6 is class 2, so the probe is registered there and the tap has a game to start.
    HistoryGame::registerGame<ProbeGame>(2);
    ProbeGame::params = GameParams::forLevel(6);
    DataModel* model = DataModel::getInstance();
    // 1 marks the unlock as still to be reported. The first start sends it and sets the flag to 0,
    // so the second start finds nothing to send.
    model->setUnlockTrue6(1);
    model->setMusicing_off(1);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        openIntro(2);
        EXPECT_TRUE(Stage::get().audio().isMusicPlaying());
        clearRecords();
        // Set to 0 so that the 1 read after the tap must come from the start itself.
        model->setTimeover(0);
        tapOn(playButton());
        frames(2);
        ASSERT_NE(running<ProbeGame>(), nullptr);
        EXPECT_EQ(model->getGamelevel(), 6);
        EXPECT_EQ(model->getTimeover(), 1);
        EXPECT_EQ(model->getUnlockTrue6(), 0);
        EXPECT_EQ(hostCallsOf("talkingDataUnlock"), start == 1 ? 1 : 0);
        if (start == 1) {
            ASSERT_FALSE(hostCalls().empty());
            EXPECT_EQ(std::get<int>(hostCalls().front().args[0]), 6);
            EXPECT_EQ(slot(52), 0);
        }
        EXPECT_EQ(model->getProppropmpt(), 1);
        EXPECT_EQ(slot(45), 1);
        // Starting swaps the sheets: the intro's two are let go and the level's two are loaded.
        EXPECT_FALSE(FrameCache::get().isSheetLoaded("menuimage1.plist"));
        EXPECT_FALSE(FrameCache::get().isSheetLoaded("levelprompt.plist"));
        EXPECT_TRUE(FrameCache::get().isSheetLoaded("menuimage2.plist"));
        EXPECT_TRUE(FrameCache::get().isSheetLoaded("menuimage4.plist"));
        store().remove(slotKey(52));
    }
    EXPECT_EQ(slot(52), std::nullopt); // the second start wrote nothing
}

TEST_F(IntroTest, PlayStaysOnTheIntroWhenTheClassCannotStart) {
    // A build with the intro and no mini-game for class 3; 0 and 19 are no mini-game at all.
    Screens::clear();
    Screens::add(Screen::Intro, HistoryGame00::scene);
    for (int classNumber : {3, 0, 19}) {
        SCOPED_TRACE(classNumber);
        DataModel::getInstance()->setUnlockTrue2(1);
        HistoryGame00* intro = openIntro(classNumber);
        // Warnings add up over the loop, so the count before the tap is the base to compare with.
        size_t warnings = loggedWarnings().size();
        clearRecords();
        tapOn(playButton());
        frames(10);
        EXPECT_EQ(running<HistoryGame00>(), intro);
        EXPECT_GT(loggedWarnings().size(), warnings);
        EXPECT_EQ(hostCallsOf("talkingDataUnlock"), 0);
        // A failed start must leave the unlock waiting to be reported. The intro's own sheet has
        // to stay loaded too, since that screen is still showing.
        EXPECT_EQ(DataModel::getInstance()->getUnlockTrue2(), 1);
        EXPECT_TRUE(FrameCache::get().isSheetLoaded("menuimage1.plist"));
    }
}

TEST_F(IntroTest, BackAndTheBackKeyLeaveForThePagerEvenDuringTheSlide) {
    openIntro(1);
    key(Key::Back);
    frames(1);
    EXPECT_EQ(sceneTag(), kPagerTag);

    openIntro(1);
    frames(40);
    Node* back = findTag(103);
    ASSERT_NE(back, nullptr);
    // Press and release are sent apart so that both halves can be seen: the press sounds and grows
    // the button to 1.1, the release leaves for the pager.
    down(0, centreOf(back).x, centreOf(back).y);
    EXPECT_TRUE(played("button_music.mp3"));
    frames(3);
    EXPECT_FLOAT_EQ(back->getScale(), 1.1f);
    up(0, centreOf(back).x, centreOf(back).y);
    frames(1);
    EXPECT_EQ(sceneTag(), kPagerTag);
}

// The level's display decodes while the intro is read, so that the tap on play does not start it;
// leaving for the pager instead lets go of it.
TEST_F(IntroTest, TheLevelsDisplayDecodesWhileTheIntroIsReadAndIsLetGoOnTheWayBack) {
    HistoryGame::registerGame<ProbeGame>(1);
    ProbeGame::params = GameParams::forLevel(1);
    TextureCache& textures = TextureCache::get();
    LevelTable::unloadLevelSheets(); // as the results leave them
    openIntro(1);
    frames(2);
    EXPECT_FALSE(textures.isPreloading("menuimage2.png")) << "not while the picture comes down";
    playButton();
    EXPECT_TRUE(textures.isPreloading("menuimage2.png"));
    key(Key::Back);
    // Half a second lets the change to the pager finish before the checks that the preload was
    // dropped and its sheet not loaded.
    frames(30);
    ASSERT_EQ(sceneTag(), kPagerTag);
    EXPECT_FALSE(textures.isPreloading("menuimage2.png"));
    EXPECT_FALSE(FrameCache::get().isSheetLoaded("menuimage2.plist"));

    openIntro(1);
    tapOn(playButton());
    frames(2);
    ASSERT_NE(running<ProbeGame>(), nullptr);
    // Starting the level ends the preload as leaving does, so the loaded sheet is what tells the
    // two apart.
    EXPECT_TRUE(FrameCache::get().isSheetLoaded("menuimage2.plist"));
    EXPECT_FALSE(textures.isPreloading("menuimage2.png")) << "taken by the level";
}

} // namespace
