#pragma once

// HistoryGame: the base of every single-player mini-game. It runs the part of a level that all
// eighteen share, so a mini-game file holds only its own play.
//
// Writing a level:
//   1. Derive from HistoryGame; give a public `static T* create() { return stage::make<T>(); }`.
//   2. In `bool init() override`, take `GameParams p = registeredParams()` (level number,
//      multiplier, warning, hint and prompt come from LevelTable through the class number the
//      game was registered with), fill in what is yours (background, sheets to unload and load,
//      the game batch, z-orders that differ from level 1, the touch gate and touch mode, other
//      prompt images) and `return initGame(p);`.
//   3. Override `scoreCounter()` (your count of successes; the score is it times the multiplier)
//      and the hooks you need:
//        buildGame()      your nodes, after the background, batches and display are built;
//        startGame()      your play begins: the go sign has just left the screen;
//        canPlay()        whether your touches count now (default: after the go sign);
//        touchBegan/Moved/Ended   (TouchMode::OneByOne) your touches one at a time;
//        touchesBegan/Moved/Ended (TouchMode::AllAtOnce) every touch of one event together;
//                         the pause button never reaches either. Ended comes for every touch the
//                         game took that ends off the pause button, also one the gate turned away
//                         when it began;
//        resumed(bool)    the pause layer or the continue dialog handed play back;
//        timedOut()       the clock reached zero, just before the continue dialog opens;
//        releaseArr()     let go of retained node lists (Retained<T>) when the level is left.
//   4. Register it in ScreenList.cpp: `HistoryGame::registerGame<T>(c)` with its class number.
//
// What the base does for you: sets Gamelevel/Gamenode, reads the level's thresholds, target and
// time, clears the continue counters, loads your sheets, builds the display (time, score, bar
// with star and crown marks, pause button, hurry-up hint), shows the first-play prompt, plays
// ready-go, runs the wall-clock countdown with its warning, lights stars and the crown, opens the
// pause layer from the pause button and the back key, and hands over to the continue dialog at
// time-out. The play toolkit below holds what several levels do alike: time bonuses (addTime),
// the rising bonus picture, the blinking verdict, slide times that shrink to a floor, random
// draws, frame sizes, and wall-clock anchors for extra clocks (oldtime1..3, with
// WallClock::elapsed), which the overlays reset to 0 before play resumes.
//
// Overlays (pause layer, continue dialog): pauseDelegate() stops the whole game tree;
// resumeGame() clears oldtime..oldtime3, starts the tree again and tells the level through
// resumed(), with true when play comes back after a time-out. The continue dialog reads
// getScore(), getLevelNumber(), getTargetCopy() and sets times and timedaojishi; the results
// layer reads the same and getGamelevelNum(), getgameCrownNum().

#include "level/LevelTable.h"
#include "level/PlayKit.h"
#include "state/LevelData.h"
#include "state/SaveSlots.h"
#include "ui/Screens.h"
#include "ui/SpriteButton.h"
#include "ui/View.h"

#include "stage/runtime/Input.h"
#include "stage/scene/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace stage {
class Audio;
class BitmapLabel;
class NineSlice;
class Sprite;
class SpriteBatch;
} // namespace stage

// Z-orders of the shared display on the game layer; the defaults are level 1's.
struct HudOrder {
    int hudBatch = 3, secondBatch = 3;
    int timeLabel = 4, caption = 4, scoreLabel = 5, hint = 4;
    int pauseButton = 5; // inside the HUD batch
    int barBack = 4, barFill = 5, marks = 6, litMarks = 7;
};

// An image file behind the play, stretched vertically to the visible height.
struct Backdrop {
    std::string image;       // empty: the level draws its own
    bool fromCorner = false; // anchored at its lower-left corner at (0, 0); else centred on screen
    int z = 1;
    int tag = -1;
};

// A sprite batch of the level's own pieces on the game layer.
struct BatchSpec {
    std::string image; // empty: no game batch
    int z = 2;
    int tag = -1;
};

// Which touches the level's gate (canPlay, the time at 0, the engine paused) turns away.
enum class TouchGate {
    GameTouches, // only the game's; the pause button works from the first frame
    PausePress,  // the pause button too gives no press feedback, but releasing on it still pauses
    WholeTouch,  // the touch is not taken at all, so the pause button does nothing either
};

// How the level hears touches: each finger alone, or every finger of one event together.
enum class TouchMode { OneByOne, AllAtOnce };

struct GameParams {
    LevelEntry entry{};
    std::vector<std::string> promptImages{"prompt1_1.png", "prompt1_2.png"};
    float promptFrameSeconds = 0.2f; // how long each prompt image shows
    // The touch that dismisses the prompt may land anywhere, the pause button too (which then
    // gives no press while the prompt is up; releasing on it still pauses).
    bool promptAnywhere = false;
    Backdrop background;
    std::vector<std::string> unloadSheets, loadSheets;
    BatchSpec gameBatch;
    HudOrder z;
    TouchGate gate = TouchGate::GameTouches;
    TouchMode touchMode = TouchMode::OneByOne;
    // All at once: a finger pressing the pause button takes its whole event, so the other fingers
    // of that event reach no touchesBegan (their ends still come).
    bool pauseTakesEvent = false;

    // The table's values for level 1..18; the rest is left at its defaults.
    static GameParams forLevel(int level);
    // The same, found by class number 1..18.
    static GameParams forClass(int classNumber);
};

class HistoryGame : public stage::Layer, public SlotWriter {
public:
    // Tags of the shared display.
    static constexpr int kTagTimeLabel = 20, kTagCaption = 233, kTagScoreLabel = 234, kTagHint = 123456;
    static constexpr int kTagPauseButton = 110, kTagBarBack = 999, kTagBarFill = 1000;
    static constexpr int kTagFirstStarMark = 1001, kTagCrownMark = 1006, kTagPrompt = 654;
    static constexpr int kTagHudBatch = 9999, kTagSecondBatch = 10000;

    // A new scene holding only the mini-game, built as class `classNumber`; null (logged) when
    // the game cannot be built.
    template <class Game> static stage::Scene* createScene(int classNumber) {
        ClassScope scope(classNumber);
        return wrapInScene(Game::create());
    }
    // Enters the game in the screen table under its class number.
    template <class Game> static void registerGame(int classNumber) {
        Screens::addGame(classNumber, [classNumber] { return createScene<Game>(classNumber); });
    }
    static stage::Scene* wrapInScene(HistoryGame* game);

    // Lets go of node lists a level keeps; the layers that leave the level call it.
    virtual void releaseArr() {}
    virtual float getTimes() const { return times_; }
    virtual void setTimes(float ticks) { times_ = ticks; }
    virtual bool getFail() const { return fail_; }
    virtual void setFail(bool on) { fail_ = on; }
    virtual int getGamelevelNum() const { return gamelevelNum_; }
    virtual void setGamelevelNum(int stars) { gamelevelNum_ = stars; }
    virtual bool getTimedaojishi() const { return timedaojishi_; }
    virtual void setTimedaojishi(bool on) { timedaojishi_ = on; }
    virtual long getOldtime() const { return oldtime_[0]; }
    virtual void setOldtime(long ms) { oldtime_[0] = ms; }
    virtual long getOldtime1() const { return oldtime_[1]; }
    virtual void setOldtime1(long ms) { oldtime_[1] = ms; }
    virtual long getOldtime2() const { return oldtime_[2]; }
    virtual void setOldtime2(long ms) { oldtime_[2] = ms; }
    virtual long getOldtime3() const { return oldtime_[3]; }
    virtual void setOldtime3(long ms) { oldtime_[3] = ms; }
    virtual int getgameCrownNum() const { return gameCrownNum_; }
    virtual void setgameCrownNum(int crown) { gameCrownNum_ = crown; }

    // What the continue dialog and the results layer are handed.
    int getScore() const;
    int getLevelNumber() const { return params_.entry.level; }
    int getClassNumber() const { return params_.entry.classNumber; }
    int getTargetCopy() const { return levelParams_.target; }
    const LevelParams& getLevelParams() const { return levelParams_; }
    const GameParams& getParams() const { return params_; }
    bool isStarted() const { return started_; }

    // The overlays stop play (schedulers, actions, listeners of the whole tree) and hand it
    // back; resuming clears every millisecond anchor so the time away is not charged.
    void pauseDelegate();
    void resumeGame();

    // The shared cycle.
    void readyGo();
    void deleready(stage::Node* ready);
    void delego(stage::Node* go);
    void countdownTime(float dt);
    void updateStarNum(float dt);
    // Seconds and sixtieths: 570 ticks read "09:30".
    static std::string stringForObjectValue(int ticks);
    // Wall-clock milliseconds, cut to 32 bits as the clocks have always stored them.
    static int32_t millisecondNow();
    void gamewin(float dt);
    void onPausecall();
    void promptimage();
    void promptboolcall(float dt);
    void oneffect(float dt);
    // Stops the ten-second warning (and its repeater).
    void stopWarning();

protected:
    HistoryGame();
    // The parameters of the class this game was registered and built as.
    GameParams registeredParams() const { return GameParams::forClass(classNumber_); }
    bool initGame(const GameParams& params);

    virtual int scoreCounter() const = 0;
    virtual void buildGame() {}
    virtual void startGame() {}
    virtual bool canPlay() const { return started_; }
    virtual void touchBegan(stage::Touch*) {}
    virtual void touchMoved(stage::Touch*) {}
    virtual void touchEnded(stage::Touch*) {}
    virtual void touchesBegan(const std::vector<stage::Touch*>&) {}
    virtual void touchesMoved(const std::vector<stage::Touch*>&) {}
    virtual void touchesEnded(const std::vector<stage::Touch*>&) {}
    virtual void resumed(bool afterTimeOut) { (void)afterTimeOut; }
    virtual void timedOut() {}

    // The warning may sound again the next time the clock is at ten seconds or less.
    void rearmWarning();
    // Background music on when the player has it on, else paused.
    void startMusic();

    // --- The play toolkit ---
    // The game's sounds and music.
    static stage::Audio& audio();
    // When a time bonus lets the ten-second warning sound again.
    enum class Rearm {
        AtTenOrMore, // the time is now 600 ticks or more (most levels)
        AboveTen,    // the time is now above 600 ticks
    };
    // Adds ticks to the clock; when the new time passes the rule, the warning is stopped and may
    // sound again.
    void addTime(float ticks, Rearm rule = Rearm::AtTenOrMore);
    // The rising bonus picture: frame `frame` at (W/2, 3H/4) in `parent` (the game batch when
    // null) fades out over 0.8 s while moving up 50, is removed, and then `done` runs.
    stage::Sprite* riseBonus(const std::string& frame, stage::Node* parent = nullptr, int z = 100,
                             std::function<void()> done = {});
    // A verdict sprite that blinks `blinks` times over `seconds` at `at` (the screen's centre when
    // unset) in `parent` (the game batch when null), is removed, and then `done` runs. With no
    // frame or parent, `done` runs at once so the level never stalls.
    struct Verdict {
        int z = 10;
        int tag = -1;
        float seconds = 0.5f;
        int blinks = 3;
        std::optional<stage::Vec2> at{};
    };
    stage::Sprite* blinkVerdict(const std::string& frame, stage::Node* parent, const Verdict& how,
                                std::function<void()> done);
    stage::SpriteBatch* hudBatch() const { return hudBatch_; }
    stage::SpriteBatch* secondBatch() const { return secondBatch_; }
    stage::SpriteBatch* gameBatch() const { return gameBatch_; }
    stage::Node* pauseButton() const { return pauseButton_; }

private:
    // Which class the next game built is; set around the factory's create().
    struct ClassScope {
        explicit ClassScope(int classNumber);
        ~ClassScope();
        int previous;
    };
    static int buildingClass_;
    int classNumber_ = 0;
    std::set<int> takenTouches_; // all at once: the fingers the level took when they began

    void readLevel();
    void addListeners();
    void swapSheets();
    void buildBackdrop();
    void buildHud();
    void buildBar();
    void lightMarks(int score);
    // Where a score sits along the bar: score * 190 / target, in whole units.
    int barOffset(int score) const;
    void startWarning();
    bool gateOpen() const;
    bool onTouchBegan(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void onTouchesBegan(const std::vector<stage::Touch*>& touches);
    void onTouchesMoved(const std::vector<stage::Touch*>& touches);
    void onTouchesEnded(const std::vector<stage::Touch*>& touches);
    void releasePauseButton();
    void onKey(stage::Key key);
    void pressPauseButton();
    void dismissPrompt();

    GameParams params_;
    LevelParams levelParams_;
    float times_ = 0;
    bool fail_ = false;
    int gamelevelNum_ = 0;
    bool timedaojishi_ = true;
    std::array<long, 4> oldtime_{};
    int gameCrownNum_ = 0;

    std::array<bool, 5> starLit_{};
    bool crownLit_ = false;
    bool started_ = false;
    bool handedOver_ = false; // the clock reached zero and the continue dialog was asked for
    int warningId_ = 0;
    int promptCount_ = 0;
    bool promptLocked_ = true;

    stage::SpriteBatch* hudBatch_ = nullptr;
    stage::SpriteBatch* secondBatch_ = nullptr;
    stage::SpriteBatch* gameBatch_ = nullptr;
    stage::BitmapLabel* timeLabel_ = nullptr;
    stage::BitmapLabel* scoreLabel_ = nullptr;
    stage::Node* hint_ = nullptr;
    stage::Node* pauseButton_ = nullptr;
    stage::NineSlice* barFill_ = nullptr;
    std::array<stage::Node*, 5> starMarks_{};
    stage::Node* crownMark_ = nullptr;
    stage::Node* prompt_ = nullptr;
};
