#include "games/HistoryGame15.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {
constexpr float kDoorDelay = 0.5f;    // from the last step to the door opening
constexpr float kBumpPause = 0.5f;    // from a bump to the next staircase
constexpr float kStepSeconds = 0.1f;  // one step up, and the view following it
constexpr float kBackgroundSink = 20; // the wall behind sinks this much a step
constexpr float kBonusTicks = 60;     // one second for an opened door
constexpr float kBoyOverlap = 20;     // the boy stands this far over the foot of the first step
constexpr float kDoorRight = 20;      // the door stands this far right of the landing's centre
constexpr Color3 kPressedTint{150, 150, 150};
constexpr Color3 kWhite{255, 255, 255};

float heightOf(const Node* node) {
    return node ? node->getContentSize().height : 0;
}
} // namespace

bool HistoryGame15::init() {
    GameParams p = registeredParams();
    p.promptImages = {"prompt2_1.png", "prompt2_2.png"};
    p.promptFrameSeconds = 0.5f;
    p.promptAnywhere = true;
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres3.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 4;
    p.touchMode = TouchMode::AllAtOnce;
    p.pauseTakesEvent = true;
    // Before the go sign and while a staircase is decided the pause button gives no press;
    // releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame15::buildGame() {
    const float W = View::width();
    // Tall and unscaled: it sinks as the boy climbs.
    background_ = Sprite::create("level12bg.png");
    if (background_) {
        background_->setAnchorPoint({0, 0});
        background_->setPosition(0, 0);
        addChild(background_, 1, kTagBackground);
    }
    leftButton_ = Sprite::createWithFrame("lv12button_left.png");
    if (leftButton_) {
        leftButton_->setPosition(W / 4, heightOf(leftButton_) / 2);
        addChild(leftButton_, 3, kTagLeftButton);
    }
    rightButton_ = Sprite::createWithFrame("lv12button_right.png");
    if (rightButton_) {
        rightButton_->setPosition(W * 3 / 4, heightOf(rightButton_) / 2);
        addChild(rightButton_, 3, kTagRightButton);
    }
}

void HistoryGame15::gamelevel(float) {
    waveLayer_ = Layer::create();
    addChild(waveLayer_, 2, kTagWaveLayer);
    stairBatch_ = SpriteBatch::create("gameres3.png");
    waveLayer_->addChild(stairBatch_);
    if (background_) background_->setPosition(0, 0);
    leftAllowed_ = rightAllowed_ = true;
    finished_ = false;
    pressNum_ = 0;
    stepNum_ = Chance::below(kMostSteps) + 1;
    buildStairs();
}

void HistoryGame15::buildStairs() {
    const float W = View::width();
    float floorTop = heightOf(leftButton_);
    if (Sprite* floor = Sprite::createWithFrame("floor.png")) {
        floor->setPosition(W / 2, floorTop + heightOf(floor) / 2);
        floorTop += heightOf(floor);
        stairBatch_->addChild(floor, 1, kTagFloor);
    }
    const Size s = frameSize("floor_short.png"), l = frameSize("floor_long.png");
    // The first step's right edge is at the middle; each further step stands one up and right,
    // and the landing's left edge meets the last short step.
    Vec2 landing{W / 2, floorTop + l.height / 2};
    if (stepNum_ >= 2)
        landing = {W / 2 + static_cast<float>(stepNum_ - 2) * s.width + l.width / 2,
                   floorTop + s.height / 2 + static_cast<float>(stepNum_ - 1) * s.height};
    for (int i = 1; i <= stepNum_; ++i) {
        const bool isLanding = i == stepNum_;
        Sprite* stair = Sprite::createWithFrame(isLanding ? "floor_long.png" : "floor_short.png");
        if (!stair) continue;
        const float k = static_cast<float>(i - 1);
        stair->setPosition(
            isLanding ? landing
                      : Vec2{W / 2 - s.width / 2 + k * s.width, floorTop + s.height / 2 + k * s.height});
        stairBatch_->addChild(stair, 1, i);
    }
    if (Sprite* door = Sprite::createWithFrame("door.png")) {
        door->setPosition(landing.x + kDoorRight, landing.y + l.height / 2 + heightOf(door) / 2);
        stairBatch_->addChild(door, 2, stepNum_ + 1);
    }
    boy_ = Sprite::createWithFrame("boy.png");
    if (boy_) {
        const Node* first = stairBatch_->getChildByTag(1);
        const float firstLeft = first ? first->getPositionX() - first->getContentSize().width / 2 : W / 2;
        const Size b = boy_->getContentSize();
        boyStart_ = {firstLeft - b.width / 2 + kBoyOverlap, floorTop + b.height / 2};
        boy_->setPosition(boyStart_);
        stairBatch_->addChild(boy_, 2, kTagBoy);
    }
}

Vec2 HistoryGame15::boyStand(int steps) const {
    const Size s = frameSize("floor_short.png");
    return boyStart_ + Vec2{s.width, s.height} * static_cast<float>(steps);
}

void HistoryGame15::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (finished_) return; // a bump ends the event: the other fingers count for nothing
        if (press(touch, leftButton_, rightButton_, leftAllowed_, rightAllowed_) ||
            press(touch, rightButton_, leftButton_, rightAllowed_, leftAllowed_))
            step();
    }
}

bool HistoryGame15::press(Touch* touch, Sprite* pressed, Sprite* other, bool& allowed, bool& otherAllowed) {
    if (!allowed || !isInSprite(touch, pressed)) return false;
    audio().playEffect("button_music.mp3", false);
    allowed = false;
    otherAllowed = true;
    pressed->setColor(kPressedTint);
    if (other) other->setColor(kWhite);
    ++pressNum_;
    return true;
}

void HistoryGame15::step() {
    if (pressNum_ > stepNum_) {
        bump();
        return;
    }
    if (pressNum_ == stepNum_) scheduleOnce([this](float dt) { boyFall(dt); }, kDoorDelay, "boyFall");
    if (!boy_) return;
    boy_->runAction(Animate::create({"boy.png", "boy_step.png", "boy_step0.png", "boy.png"}, 0.05f));
    const Size s = frameSize("floor_short.png");
    // From the third step on the view follows him: he stays where he is on screen.
    if (pressNum_ > 2) {
        if (background_) background_->runAction(MoveBy::create(kStepSeconds, {0, -kBackgroundSink}));
        waveLayer_->runAction(MoveBy::create(kStepSeconds, {-s.width, -s.height}));
    }
    boy_->runAction(MoveBy::create(kStepSeconds, {s.width, s.height}));
}

void HistoryGame15::bump() {
    audio().playEffect("canjiao_music.mp3", false);
    unschedule("boyFall");
    if (boy_) {
        // He bumps from the landing even when the press cut his last step short.
        boy_->stopAllActions();
        boy_->setFrame("boy_touch.png");
        boy_->setPosition(boyStand(stepNum_) + Vec2{50, 20});
    }
    finished_ = true;
    judgeRight(2);
}

void HistoryGame15::boyFall(float) {
    if (finished_) return;
    audio().playEffect("right_music.mp3", false);
    finished_ = true;
    if (boy_) {
        boy_->setFrame("boy_opengood.png");
        boy_->setPositionX(boy_->getPositionX() + 30);
    }
    judgeRight(1);
}

void HistoryGame15::judgeRight(int verdict) {
    if (verdict == 1) {
        addTime(kBonusTicks);
        stepTotal_ += stepNum_;
        riseBonus("game3_onesecond.png", this, 100, [this] { nextLevel(); });
        return;
    }
    scheduleOnce([this](float dt) { waitnextLevel(dt); }, kBumpPause, "waitnextLevel");
}

void HistoryGame15::waitnextLevel(float) {
    nextLevel();
}

void HistoryGame15::nextLevel() {
    for (Sprite* button : {leftButton_, rightButton_})
        if (button) button->setColor(kWhite);
    if (waveLayer_) waveLayer_->removeFromParent();
    waveLayer_ = nullptr;
    stairBatch_ = nullptr;
    boy_ = nullptr;
    ++waveNum_;
    gamelevel(static_cast<float>(waveNum_));
}
