// The shared play cycle: ready-go, the wall-clock countdown and its warning, stars and crown, and
// the hand-over at time-out.
#include "level/HistoryGame.h"
#include "ui/View.h"

#include "ui/Screens.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/NineSlice.h"
#include "stage/scene/Sprite.h"

#include <cstdio>

using namespace stage;

namespace {
constexpr float kTicksPerSecond = 60;
constexpr float kWarningTicks = 600; // ten seconds
constexpr float kHintTicks = 300;    // five seconds
constexpr int kReadyGoZ = 10;
const char* const kWarningSound = "surplus_music.mp3";

// Pads to two digits but does not cut longer numbers: 7 gives "07" and 100 gives "100", so 6000
// ticks read "100:00".
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, n > 9 ? "%d" : "0%d", n);
    return text;
}
} // namespace

std::string HistoryGame::stringForObjectValue(int ticks) {
    return twoDigits(ticks / 60) + ":" + twoDigits(ticks % 60);
}

int32_t HistoryGame::millisecondNow() {
    return WallClock::now();
}

void HistoryGame::readyGo() {
    Stage::get().audio().playEffect("readygo_music.mp3", false);
    // Score, bar and marks are kept current from here on, while the countdown waits for delego().
    schedule([this](float dt) { updateStarNum(dt); }, "updateStarNum");
    Sprite* ready = Sprite::createWithFrame("ready.png");
    // The action at the end of the slide is what moves the cycle on. Without a sign to run it, the
    // next step is called directly, so startGame() is still reached.
    if (!ready || !hudBatch_) {
        deleready(nullptr);
        return;
    }
    const float W = View::width(), H = View::height();
    ready->setPosition(W + ready->getContentSize().width * 0.5f, H * 0.5f);
    hudBatch_->addChild(ready, kReadyGoZ);
    // The second move goes to where the sign already is, which holds it there for half a second.
    ready->runAction(Sequence::create(MoveTo::create(0.6f, {W * 0.5f, H * 0.5f}),
                                      MoveTo::create(0.5f, {W * 0.5f, H * 0.5f}),
                                      CallFunc::create([this](Node* n) { deleready(n); })));
}

void HistoryGame::deleready(Node* ready) {
    if (ready) ready->removeFromParent();
    Sprite* go = Sprite::createWithFrame("go.png");
    if (!go || !hudBatch_) {
        delego(nullptr);
        return;
    }
    const float W = View::width(), H = View::height();
    go->setPosition(W * 0.5f, H * 0.5f);
    hudBatch_->addChild(go, kReadyGoZ);
    // Holds for 0.3 s in the same way, then leaves to the left until its right edge is at 0.
    go->runAction(Sequence::create(MoveTo::create(0.3f, {W * 0.5f, H * 0.5f}),
                                   MoveTo::create(0.3f, {-go->getContentSize().width * 0.5f, H * 0.5f}),
                                   CallFunc::create([this](Node* n) { delego(n); })));
}

void HistoryGame::delego(Node* go) {
    if (go) go->removeFromParent();
    // Set before startGame(), so that canPlay() in its default form already answers true inside
    // it.
    started_ = true;
    schedule([this](float dt) { countdownTime(dt); }, "countdownTime");
    startGame();
}

void HistoryGame::countdownTime(float) {
    if (times_ > 0) {
        // Time is charged by the wall clock and not by the frame step, so slow frames cost their
        // real length: 50 ms takes 3 ticks. A zero or negative reading is skipped, so the clock
        // never gains time from it.
        const int32_t elapsed = WallClock::elapsed(oldtime_[0]);
        if (elapsed > 0)
            times_ = static_cast<float>(times_ - static_cast<double>(elapsed) * kTicksPerSecond / 1000);
    }
    // Tested separately from the block above, so the call that uses up the last ticks also ends
    // the game.
    if (times_ <= 0) {
        times_ = 0;
        if (timeLabel_) timeLabel_->setString("00:00");
        // This method stays scheduled at zero; without the flag each further call would open
        // another dialog.
        if (!handedOver_) {
            handedOver_ = true;
            logInfo("time out...");
            stopWarning();
            Stage::get().audio().playEffect("timeout_music.mp3", false);
            // Comes before gamewin(), which reads the score, so a count the level settles here
            // still reaches the dialog.
            timedOut();
            gamewin(0);
        }
    } else {
        if (timeLabel_) timeLabel_->setString(stringForObjectValue(static_cast<int>(times_)));
        // timedaojishi_ is true while the warning is armed, and clearing it makes the sound start
        // once and not on every call. Exactly 600 ticks already counts as warning time.
        if (times_ <= kWarningTicks && timedaojishi_) {
            timedaojishi_ = false;
            if (timeLabel_) timeLabel_->setColor({255, 0, 0});
            startWarning();
        } else if (times_ > kWarningTicks) {
            // A time bonus can lift the clock back over the limit, and the red has to go then.
            if (timeLabel_) timeLabel_->setColor({255, 255, 255});
        }
    }
    // The hint shows in the last five seconds only while the fifth star is still missing.
    if (hint_) hint_->setVisible(times_ <= kHintTicks && gamelevelNum_ <= 4);
}

void HistoryGame::startWarning() {
    Audio& audio = Stage::get().audio();
    // The loop kind leaves repeating to the audio engine; otherwise the sound plays once now and
    // oneffect() plays it again each second.
    if (params_.entry.warning == WarningKind::Loop) {
        warningId_ = audio.playEffect(kWarningSound, true);
        return;
    }
    warningId_ = audio.playEffect(kWarningSound, false);
    schedule([this](float dt) { oneffect(dt); }, "oneffect", 1.0f);
}

void HistoryGame::oneffect(float) {
    // Keeps the newest id, which is the one stopWarning() stops; earlier plays are not looped and
    // run out.
    warningId_ = Stage::get().audio().playEffect(kWarningSound, false);
}

void HistoryGame::stopWarning() {
    // An id of 0 means no warning sound is held, so this may be called when none was started.
    if (warningId_ != 0) Stage::get().audio().stopEffect(warningId_);
    warningId_ = 0;
    unschedule("oneffect");
}

void HistoryGame::rearmWarning() {
    // Raise the time before calling this: if the clock is still at 600 ticks or less, the next
    // countdownTime() starts the warning again.
    timedaojishi_ = true;
    stopWarning();
}

void HistoryGame::updateStarNum(float) {
    const int score = getScore();
    const int target = levelParams_.target;
    if (scoreLabel_) scoreLabel_->setString(std::to_string(score));
    if (score > 0 && barFill_) {
        barFill_->setVisible(true);
        float height = barFill_->getContentSize().height;
        // With a target of 1000, a score of 500 gives 95 + 10 = 105. From the target on the width
        // stays at 200, which is where 190 + 10 arrives.
        int width = score < target ? barOffset(score) + 10 : 200;
        barFill_->setPreferredSize({static_cast<float>(width), height});
    }
    lightMarks(score);
}

void HistoryGame::lightMarks(int score) {
    // The lit picture is laid over the dark mark, which stays. It goes on the game layer, so the
    // mark's position must be in that layer's coordinates.
    auto light = [this](Node* mark) {
        Sprite* lit =
            Sprite::createWithFrame(mark == crownMark_ ? "HuangGuan_Liang.png" : "XingXing_Liang.png");
        if (!lit) return;
        lit->setPosition(mark->getPosition());
        lit->setScale(0);
        lit->runAction(ScaleTo::create(0.2f, 1.0f));
        addChild(lit, params_.z.litMarks);
    };
    // One update can pass several thresholds: with 100, 200 and 300, a jump from 0 to 250 lights
    // two stars and leaves gamelevelNum_ at 2. A lit star is skipped from then on, so it stays lit
    // if the score falls.
    for (size_t i = 0; i < starLit_.size(); ++i) {
        if (score < levelParams_.stars[i] || starLit_[i]) continue;
        gamelevelNum_ = static_cast<int>(i) + 1;
        starLit_[i] = true;
        if (starMarks_[i]) light(starMarks_[i]);
    }
    // The crown depends on the target alone and not on how many stars are lit.
    if (score >= levelParams_.target && !crownLit_) {
        gameCrownNum_ = 1;
        crownLit_ = true;
        if (crownMark_) light(crownMark_);
    }
}

void HistoryGame::gamewin(float) {
    Node* dialog = Screens::createContinue(this, getScore(), getLevelNumber(), getTargetCopy());
    if (!dialog) return;
    if (!getParent()) {
        logWarning("the mini-game is not on a scene; the continue dialog has nowhere to go");
        return;
    }
    // Added beside the game and not inside it, because pauseDelegate() stops the whole game tree
    // and would stop the dialog with it.
    getParent()->addChild(dialog, 10);
}
