// Touches and keys of a mini-game: the pause button, the back key, the first-play prompt and the
// gate in front of the level's own touches.
#include "level/HistoryGame.h"
#include "ui/View.h"

#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {
constexpr int kPromptZ = 100;
constexpr float kPromptLockSeconds = 2.0f;
constexpr int kPauseLayerZ = 10;
} // namespace

bool HistoryGame::gateOpen() const {
    return !Stage::get().isPaused() && times_ != 0 && canPlay();
}

// An open prompt takes every touch before the gate is asked. A closed gate then has three
// outcomes: WholeTouch refuses the touch, PausePress takes it but does nothing, and the remaining
// setting still lets a finger on the pause button press it.
bool HistoryGame::onTouchBegan(Touch* touch) {
    const bool onPause = isInSprite(touch, pauseButton_);
    if (prompt_) {
        if (onPause && !params_.promptAnywhere)
            pressPauseButton();
        else if (!promptLocked_)
            dismissPrompt();
        return true;
    }
    if (!gateOpen()) {
        logDebug("touch ignored: the level is not taking touches now");
        if (params_.gate == TouchGate::WholeTouch) return false;
        if (params_.gate == TouchGate::PausePress || !onPause) return true;
    }
    // With the gate closed only a finger on the pause button gets this far, so touchBegan() runs
    // only while the gate is open.
    if (onPause)
        pressPauseButton();
    else
        touchBegan(touch);
    return true;
}

void HistoryGame::onTouchEnded(Touch* touch) {
    if (!isInSprite(touch, pauseButton_)) {
        touchEnded(touch);
        return;
    }
    releasePauseButton();
}

void HistoryGame::releasePauseButton() {
    // A quick tap can end while the growth to 1.1 is still running; stopping it leaves the shrink
    // alone on the scale. onPausecall() follows after those 0.05 seconds.
    pauseButton_->stopAllActions();
    pauseButton_->runAction(
        Sequence::create(ScaleTo::create(0.05f, 1.0f), CallFunc::create([this] { onPausecall(); })));
}

// All at once: the same rules as one by one, applied to each finger of the event; the fingers
// that are the level's reach it together.
void HistoryGame::onTouchesBegan(const std::vector<Touch*>& touches) {
    std::vector<Touch*> game;
    bool pressed = false, ignored = false;
    auto press = [&] {
        if (!pressed) pressPauseButton();
        pressed = true;
    };
    for (Touch* touch : touches) {
        const bool onPause = isInSprite(touch, pauseButton_);
        // Read again for each finger: when one dismisses the prompt, the next finger of the same
        // event already meets the gate.
        if (prompt_) {
            takenTouches_.insert(touch->id);
            if (onPause && !params_.promptAnywhere)
                press();
            else if (!promptLocked_)
                dismissPrompt();
            continue;
        }
        if (!gateOpen()) {
            // Left out of takenTouches_, so this finger's later moves and lift are dropped as
            // well.
            if (params_.gate == TouchGate::WholeTouch) continue;
            takenTouches_.insert(touch->id);
            if (params_.gate == TouchGate::PausePress || !onPause) {
                ignored = true;
                continue;
            }
        } else {
            takenTouches_.insert(touch->id);
        }
        if (onPause)
            press();
        else
            game.push_back(touch);
    }
    if (ignored) logDebug("touches ignored: the level is not taking touches now");
    // The level then misses the start of the other fingers in this event, yet their ids stay in
    // takenTouches_, so it still gets their moves and lifts.
    if (pressed && params_.pauseTakesEvent) return;
    if (!game.empty()) touchesBegan(game);
}

void HistoryGame::onTouchesMoved(const std::vector<Touch*>& touches) {
    std::vector<Touch*> game;
    for (Touch* touch : touches)
        if (takenTouches_.count(touch->id)) game.push_back(touch);
    if (!game.empty()) touchesMoved(game);
}

void HistoryGame::onTouchesEnded(const std::vector<Touch*>& touches) {
    std::vector<Touch*> game;
    bool released = false;
    for (Touch* touch : touches) {
        // erase() gives 0 for a finger that was never taken, and forgets a taken one in the same
        // step.
        if (!takenTouches_.erase(touch->id)) continue;
        if (isInSprite(touch, pauseButton_)) {
            // A second release would stop the running shrink and start it over, so two fingers
            // lifting on the button together count once.
            if (!released) releasePauseButton();
            released = true;
        } else {
            game.push_back(touch);
        }
    }
    if (!game.empty()) touchesEnded(game);
}

void HistoryGame::pressPauseButton() {
    Stage::get().audio().playEffect("button_music.mp3", false);
    stopWarning();
    pauseButton_->stopAllActions();
    pauseButton_->runAction(ScaleTo::create(0.05f, 1.1f));
}

void HistoryGame::onKey(Key key) {
    if (key == Key::Menu) {
        logDebug("menu key");
        return;
    }
    stopWarning();
    onPausecall();
}

void HistoryGame::onPausecall() {
    // A second release or the back key in the same moment finds the game already paused.
    if (isPaused()) return;
    if (pauseButton_) {
        // Stopping the actions also drops a release still waiting to call this method; the scale
        // is set by hand because the shrink may have been cut short.
        pauseButton_->stopAllActions();
        pauseButton_->setScale(1.0f);
    }
    Node* layer = Screens::createPause(this, getLevelNumber());
    if (!layer) return;
    if (!getParent()) {
        logWarning("the mini-game is not on a scene; the pause layer has nowhere to go");
        return;
    }
    getParent()->addChild(layer, kPauseLayerZ);
}

void HistoryGame::promptimage() {
    const std::vector<std::string>& images = params_.promptImages;
    // Without images, or when the first gives no sprite, the game starts at once and the prompt
    // counter stays as it is.
    Sprite* prompt = images.empty() ? nullptr : Sprite::create(images.front());
    if (!prompt) {
        readyGo();
        return;
    }
    prompt->setPosition(View::width() * 0.5f, View::height() * 0.5f);
    prompt->runAction(RepeatForever::create(Animate::create(images, params_.promptFrameSeconds)));
    addChild(prompt, kPromptZ, kTagPrompt);
    prompt_ = prompt;
    promptLocked_ = true;
    // Until this fires, touches are taken but cannot dismiss the prompt.
    scheduleOnce([this](float dt) { promptboolcall(dt); }, kPromptLockSeconds, "promptboolcall");
}

void HistoryGame::promptboolcall(float) {
    promptLocked_ = false;
}

void HistoryGame::dismissPrompt() {
    DataModel* model = DataModel::getInstance();
    ++promptCount_;
    if (params_.entry.promptSlot == LevelTable::kSecondPromptSlot)
        model->setPromptbooll(promptCount_);
    else
        model->setPromptbool(promptCount_);
    saveDataByKeyValue(params_.entry.promptSlot, promptCount_);
    promptLocked_ = true;
    prompt_->removeFromParent();
    // Cleared before readyGo(), so that touches no longer take the prompt branch once the sprite
    // is removed.
    prompt_ = nullptr;
    readyGo();
}
