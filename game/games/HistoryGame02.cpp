#include "games/HistoryGame02.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/assets/Texture.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace stage;

namespace {
constexpr float kFull = 100, kRightFrom = 90;
constexpr int kFastPhone = 5; // from this phone on the battery fills by 2
constexpr float kChargerMove = 0.03f;
const char* const kCharging = "updatchargingNum";
} // namespace

bool HistoryGame02::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel2_bg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"gameres1.plist"};
    p.gameBatch = {"gameres1.png", 4, kTagGameBatch};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 10;
    // While no phone is ready the touch is not taken at all, so the pause button waits too; a
    // second finger never reaches a phone that is already charging.
    p.gate = TouchGate::WholeTouch;
    return initGame(p);
}

void HistoryGame02::buildGame() {
    if (Texture* phone = TextureCache::get().load("shouji.png"))
        phoneHeight_ = phone->getContentSize().height;
    charger_ = Sprite::createWithFrame("chongdianqi.png");
    if (charger_) {
        charger_->setAnchorPoint({0.5f, 1});
        charger_->setPosition(chargerRest());
        addChild(charger_, 2, kTagCharger);
    }
    if (Sprite* hint = Sprite::create("charge_prompt.png")) {
        hint->setPosition(View::width() * 0.5f, hint->getContentSize().height * 0.5f);
        addChild(hint, 7, kTagHint);
    }
}

Vec2 HistoryGame02::chargerRest() const {
    return {View::width() * 0.5f, View::height() * 0.5f - phoneHeight_ * 0.5f - 50};
}

float HistoryGame02::startingCharge() {
    if (phoneNumber_ <= 3) return static_cast<float>(Chance::between(30, 50));
    if (phoneNumber_ <= 6) return static_cast<float>(Chance::between(50, 75));
    if (phoneNumber_ == 7) return 0; // the seventh phone arrives flat
    return static_cast<float>(Chance::below(86));
}

void HistoryGame02::gamelevel() {
    setFail(false);
    charge_ = startingCharge();
    const float W = View::width(), H = View::height();
    phone_ = Sprite::create("shouji.png");
    const float startX = W + (phone_ ? phone_->getContentSize().width * 0.5f : 0);
    if (phone_) {
        phone_->setPosition(startX, H * 0.5f);
        addChild(phone_, 3, kTagPhone);
        slideIn(phone_, {W * 0.5f, H * 0.5f}, true);
    }
    battery_ = gameBatch() ? Sprite::createWithFrame("dianchired.png") : nullptr;
    if (battery_) {
        const float half = battery_->getContentSize().width * 0.5f;
        battery_->setAnchorPoint({0, 0.5f});
        battery_->setPosition(startX - half, H * 0.5f);
        gameBatch()->addChild(battery_, 4, kTagBattery);
        slideIn(battery_, {W * 0.5f - half, H * 0.5f}, false);
    }
    chargeLabel_ = TextLabel::create("", "HiraKakuProN-W6", 50);
    if (chargeLabel_) {
        chargeLabel_->setPosition(startX, H * 0.5f);
        addChild(chargeLabel_, 5, kTagChargeLabel);
        slideIn(chargeLabel_, {W * 0.5f, H * 0.5f}, false);
    }
    showCharge();
    if (!phone_) movecharging();
}

void HistoryGame02::slideIn(Node* node, Vec2 to, bool arrives) {
    if (!arrives) {
        node->runAction(MoveTo::create(moveTime_.value, to));
        return;
    }
    node->runAction(
        Sequence::create(MoveTo::create(moveTime_.value, to), CallFunc::create([this] { movecharging(); })));
}

void HistoryGame02::movecharging() {
    // A finger held down since the last phone burst was judged on this one while it slid in.
    if (verdict_) return;
    ready_ = true;
    if (phoneNumber_ >= kFastPhone && !speedShown_) showSpeedPrompt();
}

void HistoryGame02::showSpeedPrompt() {
    speedShown_ = true;
    Sprite* prompt = Sprite::createWithFrame("speedprompt.png");
    if (!prompt || !gameBatch()) return;
    const float phoneTop = View::height() * 0.5f + phoneHeight_ * 0.5f;
    prompt->setPosition(View::width() * 0.5f, phoneTop + prompt->getContentSize().height * 0.5f);
    prompt->runAction(Sequence::create(Blink::create(1.0f, 3), RemoveSelf::create()));
    gameBatch()->addChild(prompt, 4);
}

void HistoryGame02::showCharge() {
    if (battery_) {
        // An odd start on a fast phone steps from 89 to 91, so "reached" is at or above.
        battery_->setFrame(charge_ >= kRightFrom ? "dianchi.png" : "dianchired.png");
        battery_->setScaleX(charge_ / kFull);
    }
    if (chargeLabel_) chargeLabel_->setString(std::to_string(static_cast<int>(charge_)));
}

void HistoryGame02::moveCharger(Vec2 to) {
    if (!charger_) return;
    charger_->stopAllActions();
    charger_->runAction(MoveTo::create(kChargerMove, to));
}

void HistoryGame02::touchBegan(Touch* touch) {
    setFail(true);
    ready_ = false;
    chargingTouch_ = touch->id;
    moveCharger({View::width() * 0.5f, View::height() * 0.5f - phoneHeight_ * 0.5f + 20});
    schedule([this](float dt) { updatchargingNum(dt); }, kCharging);
}

void HistoryGame02::updatchargingNum(float) {
    charge_ += phoneNumber_ >= kFastPhone ? 2 : 1;
    showCharge();
    if (charge_ <= kFull) return;
    Stage::get().audio().playEffect("wrong_music.mp3", false);
    unschedule(kCharging);
    // The phone is lost from here: a finger lifted in the moment before it bursts is the burst
    // phone's, not a release at 101.
    exploded_ = true;
    scheduleOnce([this](float dt) { loadtimebomb(dt); }, 0.2f, "loadtimebomb");
}

void HistoryGame02::loadtimebomb(float) {
    if (phone_) {
        phone_->setLocalZOrder(5);
        phone_->setTexture("shouji_baozha.png");
    }
    exploded_ = true;
    ++phoneNumber_;
    moveCharger({View::width() * 0.5f, View::height() / 6});
    showVerdict("res1wrong.png");
}

void HistoryGame02::touchEnded(Touch* touch) {
    // Only the finger that plugged the charger in lets go of it; a touch that began on the pause
    // button and ended here judges nothing.
    if (touch->id == chargingTouch_) touchend();
}

void HistoryGame02::touchend() {
    setFail(false);
    chargingTouch_ = kNoTouch;
    if (exploded_) {
        exploded_ = false;
        return;
    }
    ++phoneNumber_;
    unschedule(kCharging);
    ready_ = false;
    moveCharger(chargerRest());
    Audio& audio = Stage::get().audio();
    if (charge_ < kRightFrom) {
        audio.playEffect("wrong_music.mp3", false);
        showVerdict("res1wrong.png");
        return;
    }
    audio.playEffect("right_music.mp3", false);
    moveTime_.shrink();
    precisionPoints_ = static_cast<int>(static_cast<float>(precisionPoints_) + charge_ - kRightFrom);
    showVerdict("res1right.png");
}

void HistoryGame02::showVerdict(const char* frame) {
    if (verdict_) verdict_->removeFromParent();
    verdict_ = blinkVerdict(frame, this, Verdict{.z = 10, .tag = kTagVerdict}, [this] {
        verdict_ = nullptr;
        nextLevel();
    });
}

void HistoryGame02::nextLevel() {
    charge_ = 0;
    ready_ = false;
    exploded_ = false;
    for (Node* node : {static_cast<Node*>(phone_), static_cast<Node*>(verdict_), static_cast<Node*>(battery_),
                       static_cast<Node*>(chargeLabel_)})
        if (node) node->removeFromParent();
    phone_ = battery_ = verdict_ = nullptr;
    chargeLabel_ = nullptr;
    gamelevel();
}

bool HistoryGame02::fingerStillDown(int id) const {
    const auto& down = Stage::get().input().activeTouches();
    return std::any_of(down.begin(), down.end(), [id](const Touch& t) { return t.id == id; });
}

void HistoryGame02::resumed(bool) {
    // The pause layer and the continue dialog stop the game's listeners, so a finger that left
    // the phone while one of them was up was never heard. It let go of the charge as it stood
    // when play stopped; judge that now instead of charging on until the phone bursts.
    if (chargingTouch_ == kNoTouch || fingerStillDown(chargingTouch_)) return;
    touchend();
}
