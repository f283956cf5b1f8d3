/*
 * Pauses running levels and follows each way out of the pause layer: continue, restart, leave and
 * the two sound switches. Pausing stops the game node and clears the running level and game from
 * the model; continuing puts both back, and restarting or leaving changes the screen after a fade.
 * Several things can ask for a pause, such as the back key, the pause button and a return from the
 * background, yet only one layer may be up at a time. The two-player games use the same layer but
 * go to screens of their own.
 */
#include "level/PlayFixture.h"

#include "games/HistoryGame01.h"
#include "level/HistoryGame00.h"
#include "level/ProbeGame.h"
#include "menus/GamePauseLayer.h"

#include "stage/assets/FrameCache.h"

using namespace stage;

namespace {

class PauseLayerTest : public PlayFixture {
protected:
    // Music and sound are on before a test begins, so the first tap on a switch turns it off.
    void SetUp() override {
        PlayFixture::SetUp();
        DataModel::getInstance()->setMusicing_off(1);
        DataModel::getInstance()->setSounding_off(1);
    }
    // The back key opens the pause layer when a level is running and continues the level when the
    // layer is up, so further presses alternate.
    HistoryGame01* playAndPause() {
        auto* game = dynamic_cast<HistoryGame01*>(playClass(1));
        key(Key::Back);
        return game;
    }
    GamePauseLayer* pauseLayer() const { return dynamic_cast<GamePauseLayer*>(overlay()); }
    // Looks only inside the pause layer, so a node of the game below with the same tag is not
    // taken for a button; gives null when no pause layer is up.
    Node* button(int tag) const { return pauseLayer() ? findTag(tag, pauseLayer()) : nullptr; }
    ProbeGame* playProbeAndPause(int level) {
        // The parameters are static and have to be in place before createScene builds the game.
        ProbeGame::params = GameParams::forLevel(level);
        runScene(
            HistoryGame::createScene<ProbeGame>(LevelTable::classOfLevel(ProbeGame::params.entry.level)));
        // Only once the ready-go is over does the back key find a level in play.
        frames(kReadyGoFrames);
        key(Key::Back);
        return running<ProbeGame>();
    }
    int pauseLayers() const {
        int n = 0;
        for (const auto& child : scene()->getChildren())
            n += dynamic_cast<GamePauseLayer*>(child.get()) != nullptr;
        return n;
    }
};

TEST_F(PauseLayerTest, PausingStopsPlayAndHandsTheModelOver) {
    HistoryGame01* game = playAndPause();
    ASSERT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(game->isPaused());
    // The model must not point at a game that stands still; continuing sets the level and the node
    // again.
    EXPECT_EQ(DataModel::getInstance()->getTimeover(), 1);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 0);
    EXPECT_EQ(DataModel::getInstance()->getGamenode(), nullptr);
    EXPECT_EQ(audioCalls().back().call, "stopAllEffects");
    for (int tag : {GamePauseLayer::kTagContinue, GamePauseLayer::kTagRestart, GamePauseLayer::kTagLeave,
                    GamePauseLayer::kTagMusic, GamePauseLayer::kTagSound})
        EXPECT_NE(button(tag), nullptr) << tag;
    const int washes = game->getWashes();
    // A tap on the playing field must not reach the paused game, so the number of washes stays the
    // same.
    tap(80, 200);
    EXPECT_EQ(game->getWashes(), washes);
}

TEST_F(PauseLayerTest, ContinueWithEightSecondsLeftRestartsTheWarningAndKeepsTheRedTime) {
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(playClass(1));
    advance(22); // 8 s left: the warning has sounded at 10, 9 and 8 s
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 3);
    key(Key::Back);
    // The time left is counted in frames; the one frame played after continuing takes 1 from it.
    const float left = game->getTimes();
    clearRecords();
    // Five seconds on the pause layer must cost no playing time.
    advance(5);
    tapNode(button(GamePauseLayer::kTagContinue));
    EXPECT_EQ(pauseLayers(), 0);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 1);
    EXPECT_EQ(DataModel::getInstance()->getGamenode(), game);
    EXPECT_EQ(DataModel::getInstance()->getTimeover(), 1);
    frames(1);
    EXPECT_NEAR(game->getTimes(), left - 1, 0.1);
    // The records were cleared during the pause, so this is the warning started again on
    // continuing.
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
}

TEST_F(PauseLayerTest, TheBackKeyContinuesOnceAndDoesNotPauseAgain) {
    HistoryGame01* game = playAndPause();
    key(Key::Menu);
    EXPECT_EQ(pauseLayers(), 1);
    key(Key::Back);
    EXPECT_EQ(pauseLayers(), 0);
    EXPECT_FALSE(game->isPaused());
    // Leaves time for a pause that the same key press might have set off in the game.
    frames(10);
    EXPECT_EQ(pauseLayers(), 0);
}

TEST_F(PauseLayerTest, ThereIsNeverASecondPauseLayer) {
    playAndPause();
    key(Key::Back); // continues
    key(Key::Back); // pauses again
    ASSERT_EQ(pauseLayers(), 1);
    // Coming back from the background asks for a pause as well, and so does the pause button
    // tapped below; neither may add a layer to the one that is up.
    background();
    foreground();
    frames(2);
    EXPECT_EQ(pauseLayers(), 1);
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_EQ(pauseLayers(), 1);
}

TEST_F(PauseLayerTest, TwoFingersLiftedOnContinueTogetherResumeOnce) {
    ProbeGame* game = playProbeAndPause(2);
    Vec2 at = centreOf(button(GamePauseLayer::kTagContinue));
    // Both fingers go down in one event and are lifted in one event, so the second still arrives
    // after the first has made the game resume.
    Stage::get().queueDesignTouches(TouchPhase::Began, {{0, at}, {1, at}});
    frames(1);
    Stage::get().queueDesignTouches(TouchPhase::Ended, {{0, at}, {1, at}});
    frames(1);
    EXPECT_EQ(game->resumes.size(), 1u);
    EXPECT_EQ(pauseLayers(), 0);
}

TEST_F(PauseLayerTest, ComingBackFromTheBackgroundPausesARunningLevelOnce) {
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(playClass(1));
    frames(60);
    background();
    // The clock moves 600 frames, ten seconds, while the app is away, without a frame being run.
    dynamic_cast<VirtualClock&>(Stage::get().clock()).advanceFrames(600);
    foreground();
    frames(1);
    EXPECT_EQ(pauseLayers(), 1);
    EXPECT_TRUE(game->isPaused());
    tapNode(button(GamePauseLayer::kTagContinue));
    frames(1);
    // Ten seconds away and a little play: far more than 29 s are left.
    EXPECT_GT(game->getTimes(), 60 * 27);
}

TEST_F(PauseLayerTest, RestartStartsTheLevelAfresh) {
    playClass(1);
    advance(3);
    key(Key::Back);
    tapNode(button(GamePauseLayer::kTagRestart));
    // The class number is stored at the tap, before the fade, so that the intro can find it there.
    EXPECT_EQ(DataModel::getInstance()->getGameNum(), 1);
    frames(12);
    // Restarting goes through the level's intro, whose play button starts a new game.
    ASSERT_NE(running<HistoryGame00>(), nullptr);
    // The intro gets time to settle before its play button, tag 101, is tapped.
    advance(1.5f);
    tapNode(findTag(101));
    frames(12);
    auto* fresh = running<HistoryGame01>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isStarted()) << "a new game starts with its own ready-go";
    EXPECT_EQ(DataModel::getInstance()->getGamenode(), fresh);
}

TEST_F(PauseLayerTest, RestartOnALevelPlayedByAnotherClassNamesThatClass) {
    Scene* intro = nullptr;
    Screens::add(Screen::Intro, [&] { return intro = Scene::create(); });
    playProbeAndPause(6);
    // Level 6 is played by class 2, and restarting has to pass on the class, not the level.
    tapNode(button(GamePauseLayer::kTagRestart));
    EXPECT_EQ(DataModel::getInstance()->getGameNum(), 2);
    frames(12);
    EXPECT_EQ(scene(), intro);
}

TEST_F(PauseLayerTest, LeaveUnloadsTheLevelSheetsAndOpensThePager) {
    Scene* pager = nullptr;
    Screens::add(Screen::Pager, [&] { return pager = Scene::create(); });
    playAndPause();
    tapNode(button(GamePauseLayer::kTagLeave));
    // The sheets are gone right after the tap, before the fade has brought up the pager.
    EXPECT_FALSE(FrameCache::get().isSheetLoaded("gameres1.plist"));
    EXPECT_FALSE(FrameCache::get().isSheetLoaded("menuimage2.plist"));
    frames(12);
    EXPECT_EQ(scene(), pager);
}

// The two-player games are plain layers; their pause leads back to them and to their menu.
TEST_F(PauseLayerTest, TheTwoPlayerGamesRestartThemselvesAndLeaveToTheirMenu) {
    Scene* versusMenu = nullptr;
    Screens::add(Screen::VersusMenu, [&] { return versusMenu = Scene::create(); });
    for (int level : {19, 20}) {
        Scene* again = nullptr;
        Screens::addGame(level, [&] { return again = Scene::create(); });
        for (int tag :
             {GamePauseLayer::kTagRestart, GamePauseLayer::kTagLeave, GamePauseLayer::kTagContinue}) {
            // Leaving takes this sheet out of the cache, so it is loaded anew for each round.
            FrameCache::get().loadSheet("menuimage2.plist"); // as the two-player menu does
            Scene* versus = Scene::create();
            // A bare layer is enough: the pause is made from a node and a level number and does
            // not need one of the level classes.
            Layer* game = Layer::create();
            versus->addChild(game);
            runScene(versus);
            game->getParent()->addChild(Screens::createPause(game, level), 10);
            frames(1);
            EXPECT_TRUE(game->isPaused());
            tapNode(button(tag));
            frames(12);
            if (tag == GamePauseLayer::kTagRestart) {
                // Restart leads straight to a new game of the same level, here with no intro in
                // between.
                EXPECT_EQ(scene(), again) << level;
            } else if (tag == GamePauseLayer::kTagLeave) {
                EXPECT_EQ(scene(), versusMenu) << level;
            } else {
                EXPECT_FALSE(game->isPaused()) << level;
                // Continuing changes no scene; it sets the layer going and puts its level, 19 or
                // 20, back into the model.
                EXPECT_EQ(DataModel::getInstance()->getGamelevel(), level);
            }
        }
    }
}

TEST_F(PauseLayerTest, TheSwitchesAreKeptInTheModelAndTheirSlots) {
    playAndPause();
    struct Case {
        int tag;
        const char* slot;
        const char* call;
    };
    const Case cases[] = {{GamePauseLayer::kTagMusic, "MyGame23", "stopMusic"},
                          {GamePauseLayer::kTagSound, "MyGame24", "setEffectsVolume"}};
    for (const Case& c : cases) {
        clearRecords();
        tapNode(button(c.tag));
        EXPECT_EQ(store().getText(c.slot), "0") << c.slot;
        EXPECT_NE(button(c.tag)->getChildByTag(GamePauseLayer::kTagOffMark), nullptr) << c.slot;
        bool called = false;
        // Music is stopped outright, while effects are silenced through their volume; a volume
        // call that leaves them audible does not count.
        for (const auto& a : audioCalls())
            called |= a.call == c.call && (a.volume == -1 || a.volume == 0);
        EXPECT_TRUE(called) << c.call;
        tapNode(button(c.tag));
        EXPECT_EQ(store().getText(c.slot), "1") << c.slot;
        EXPECT_EQ(button(c.tag)->getChildByTag(GamePauseLayer::kTagOffMark), nullptr) << c.slot;
    }
    // One switch is left off and the other on, so mixing up the two slots would show when they are
    // read back.
    tapNode(button(GamePauseLayer::kTagMusic));
    EXPECT_EQ(DataModel::getInstance()->getMusicing_off(), 0);
    EXPECT_EQ(DataModel::getInstance()->getSounding_off(), 1);
    // A new pause layer starts with the music switch off.
    tapNode(button(GamePauseLayer::kTagContinue));
    key(Key::Back);
    EXPECT_NE(button(GamePauseLayer::kTagMusic)->getChildByTag(GamePauseLayer::kTagOffMark), nullptr);
    // The next start of the app reads the switches back from their slots.
    DataModel::reset();
    // The model is fetched anew after the reset, so these values come from the slots and not from
    // the object used before.
    EXPECT_EQ(DataModel::getInstance()->getMusicing_off(), 0);
    EXPECT_EQ(DataModel::getInstance()->getSounding_off(), 1);
}

} // namespace
