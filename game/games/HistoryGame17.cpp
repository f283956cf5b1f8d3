#include "games/HistoryGame17.h"

#include "level/SWheadestSprite.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <string>

using namespace stage;

namespace {
const char* const kFruitNames[HistoryGame17::kKinds] = {"apple",  "cherry", "grape",
                                                        "orange", "pear",   "watermelon"};
constexpr float kFlightSeconds = 0.3f, kDropSeconds = 0.2f, kLockSeconds = 1.0f;
constexpr int kDropAction = 17; // the drop a fruit is on, replaced by the next one
constexpr int kZButton = 1;
constexpr int kZAboveColumn = 301; // fruit i at 301 - i: the lower fruits are drawn on top
} // namespace

bool HistoryGame17::init() {
    GameParams p = registeredParams();
    p.background = {"level16bg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres3.plist"};
    p.gameBatch = {"gameres3.png", 1, kTagBatch};
    p.z.hudBatch = p.z.secondBatch = 5;
    p.z.timeLabel = 410;
    // Every touch is the level's: while the buttons are locked the pause button gives no press
    // feedback, but releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame17::buildGame() {
    if (Node* pause = pauseButton()) pause->setTag(kTagPause);
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    const float W = View::width();
    for (int kind = 1; kind <= kKinds; ++kind) {
        Sprite* button = Sprite::createWithFrame(std::string(kFruitNames[kind - 1]) + "Button.png");
        if (!button) continue;
        const float b = button->getContentSize().height;
        const float x = W / 4 * static_cast<float>((kind - 1) % 3 + 1);
        button->setPosition(x, kind <= 3 ? 1.5f * b + 50 : b / 2 + 30);
        batch->addChild(button, kZButton, kTagFirstButton + kind - 1);
    }
}

void HistoryGame17::gamelevel1(float) {
    SpriteBatch* batch = gameBatch();
    if (!batch || built_) return;
    built_ = true;
    const float W = View::width();
    for (int i = 1; i <= kFruits; ++i) {
        const int kind = Chance::below(kKinds) + 1;
        SWheadestSprite* fruit = SWheadestSprite::createHeadest(kFruitNames[kind - 1], kind);
        if (!fruit) continue;
        fruit->setPosition(W / 2, kSpacing * static_cast<float>(i) + kBaseY);
        batch->addChild(fruit, kZAboveColumn - i, i);
    }
}

SWheadestSprite* HistoryGame17::lowestFruit() const {
    SpriteBatch* batch = gameBatch();
    if (!batch || currentIndex_ >= kFruits) return nullptr;
    return dynamic_cast<SWheadestSprite*>(batch->getChildByTag(currentIndex_ + 1));
}

int HistoryGame17::buttonAt(const Touch* touch) const {
    SpriteBatch* batch = gameBatch();
    if (!batch) return 0;
    for (int kind = 1; kind <= kKinds; ++kind)
        if (isInSprite(touch, batch->getChildByTag(kTagFirstButton + kind - 1))) return kind;
    return 0;
}

void HistoryGame17::touchBegan(Touch* touch) {
    const int kind = buttonAt(touch);
    if (kind == 0) return;
    SWheadestSprite* fruit = lowestFruit();
    if (!fruit) {
        // The column is used up (or was never built): the buttons rest until the clock runs out.
        logDebug("fruit column: no fruit left to sort");
        return;
    }
    Stage::get().audio().playEffect("button_music.mp3", false);
    if (fruit->getDirection() == kind)
        sortLowest(fruit);
    else
        joltLowest(fruit);
}

void HistoryGame17::sortLowest(SWheadestSprite* fruit) {
    ++currentIndex_;
    fruit->stopActionByTag(kDropAction);
    fruit->runAction(
        Sequence::create(MoveTo::create(kFlightSeconds, {View::width() + 150, View::height() + 150}),
                         CallFunc::create([this](Node* n) { removeheadest(n); })));
    headestRundown(currentIndex_);
    ++sortedNum_;
}

void HistoryGame17::joltLowest(SWheadestSprite* fruit) {
    wrongLock_ = true;
    fruit->runAction(Sequence::create(ScaleTo::create(0, 0), ScaleTo::create(0.2f, 1.2f),
                                      ScaleTo::create(0.08f, 0.5f), ScaleTo::create(0.08f, 1.0f)));
    scheduleOnce([this](float dt) { setWrong(dt); }, kLockSeconds, "setWrong");
}

void HistoryGame17::headestRundown(int index) {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    // Each drop starts from where the fruit is, so a quick tap carries on from a drop still under
    // way; it aims at the fruit's place, so the lowest fruit always comes to rest at the bottom.
    for (int i = index + 1; i <= kFruits; ++i) {
        Node* fruit = batch->getChildByTag(i);
        if (!fruit) continue;
        fruit->stopActionByTag(kDropAction);
        const Vec2 place{fruit->getPositionX(), kSpacing * static_cast<float>(i - index) + kBaseY};
        Action* drop = MoveTo::create(kDropSeconds, place);
        drop->setTag(kDropAction);
        fruit->runAction(drop);
    }
}

void HistoryGame17::removeheadest(Node* fruit) {
    if (fruit) fruit->removeFromParent();
}

void HistoryGame17::setWrong(float) {
    wrongLock_ = false;
}
