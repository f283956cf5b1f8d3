// The results layer's ways out, its two notices and the new-best celebration.
#include "level/GameLayer.h"
#include "ui/View.h"

#include "host/HostLink.h"
#include "level/HistoryGame.h"
#include "level/LevelTable.h"
#include "level/Shade.h"
#include "level/StarBurst.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {
// Horizontal places are worked out from this fixed width, while heights are asked of View whenever
// they are needed.
constexpr float W = 480;

// A swallowing shade that grows in from nothing.
ColorLayer* popupShade(uint8_t alpha) {
    // The shade starts at scale zero, and what the caller adds to it afterwards grows along with
    // it, so a notice and its shade open as one piece in 0.2 seconds.
    auto* shade = swallowingShade(alpha);
    shade->setScale(0);
    shade->runAction(ScaleTo::create(0.2f, 1.0f));
    return shade;
}
} // namespace

// Notes which of the two buttons was pressed, for onTouchEnded to finish. Clearing pressed_ first
// means that a touch beginning while a notice is up, or while the buttons are inactive, leaves
// nothing to release.
bool GameLayer::onTouchBegan(Touch* touch) {
    pressed_ = nullptr;
    if (!noPopup_ || !buttonsActive_) return true;
    for (int tag : {102, 103}) {
        Node* button = buttonLayer_->getChildByTag(tag);
        if (isInSprite(touch, button)) {
            pressed_ = button;
            SpriteButton::press(button);
            break;
        }
    }
    return true;
}

void GameLayer::onTouchEnded(Touch* touch) {
    // The local reference keeps the button alive through the release below, even if the layer lets
    // go of it meanwhile.
    RefPtr<Node> button = std::move(pressed_);
    if (!button) return;
    const bool onIt = isInSprite(touch, button.get());
    const int tag = button->getTag();
    // An action is passed on only when the finger lifts over the button it pressed; sliding off
    // releases the button with no effect. The flags are tested again inside the callback, because
    // a notice may have opened or a departure begun since the touch started.
    SpriteButton::release(button.get(), onIt ? std::function<void()>([this, tag] {
                              if (!noPopup_ || !buttonsActive_) return;
                              tag == 102 ? retry() : next();
                          })
                                             : nullptr);
}

void GameLayer::onKey(bool menuKey) {
    if (menuKey || !buttonsShown_) return;
    DataModel* model = DataModel::getInstance();
    if (!model->getMenucaidan() || model->getTimeover() != 1) return;
    // Clearing this before leaving makes a second key release stop at the check above while the
    // scene is being replaced.
    model->setTimeover(0);
    // Still here when the pager is not part of this build: the key may be tried again.
    if (!leaveToPager()) model->setTimeover(1);
}

void GameLayer::retry() {
    game_->releaseArr();
    DataModel* model = DataModel::getInstance();
    // The intro is opened for a class number, not a level, so the finished level is translated
    // before the scene changes.
    model->setGameNum(LevelTable::classOfLevel(level_));
    // Remember when the host clock last passed the advertisement spacing for this level.
    const long now = model->getCurrentTime();
    const long last = std::atol(GameKeys::levelTime(level_).c_str());
    // The stored time moves only once the spacing has fully passed. With a spacing of 3 the
    // difference must reach 180: from 1000, a clock of 1179 changes nothing and 1180 is stored. A
    // stored 0, which atol also gives for text that is not a number, counts as no earlier time,
    // and a clock of 0 or less is not recorded.
    if (now > 0 && (last == 0 || now - last >= long(GameKeys::timeFor2Ad()) * 60))
        GameKeys::setLevelTime(level_, std::to_string(now));
    leaveTo(Screen::Intro);
}

void GameLayer::next() {
    LevelTable::unloadLevelSheets();
    game_->releaseArr();
    // Finishing the last level of a group of six records that group: 6 gives 1, 12 gives 2 and 18
    // gives 3.
    if (level_ == 6 || level_ == 12 || level_ == 18) DataModel::getInstance()->setLiaochengNum(level_ / 6);
    const int pinglunTimes = DataModel::getInstance()->getIntegerByKey("pinglunTimes");
    if (!GameKeys::isPinglunShowed() && GameKeys::gamePlayTimes() >= pinglunTimes) {
        // The flag is set before the prompt opens, so pressing next again goes straight on to the
        // pager. This press does not leave the scene; the prompt's close button does.
        GameKeys::setPinglunShowed(true);
        showPinglun();
        return;
    }
    leaveTo(Screen::Pager);
}

void GameLayer::choseLevel() {
    // The rating prompt's close button comes through here too. It works because showPinglun leaves
    // noPopup_ true, whereas updatepromptVs clears it; clearing it for the rating prompt as well
    // would make that button do nothing.
    if (!buttonsShown_ || !noPopup_ || !buttonsActive_) return;
    leaveToPager();
}

// After the rating prompt this repeats the unloading and releasing that next() has already done,
// so both calls must tolerate being made twice.
bool GameLayer::leaveToPager() {
    LevelTable::unloadLevelSheets();
    game_->releaseArr();
    return leaveTo(Screen::Pager);
}

bool GameLayer::leaveTo(Screen screen) {
    // The buttons go dead before the switch, so a touch arriving during it cannot start a second
    // one. On failure the earlier value is put back rather than plain true, which keeps buttons
    // that were not yet active inactive.
    const bool wasActive = buttonsActive_;
    buttonsActive_ = false;
    if (Screens::goTo(screen)) return true;
    buttonsActive_ = wasActive;
    return false;
}

void GameLayer::showPinglun() {
    const float H = View::height();
    auto* shade = popupShade(200);
    addChild(shade, 100, 10055);
    auto* box = Sprite::createWithFrame("PingLunTanKuang.png");
    if (!box) return;
    box->setPosition(W * 0.5f, H * 10 / 20);
    shade->addChild(box, 2);
    const Size b = box->getContentSize();
    auto* close =
        ImageButton::createWithFrames("close.png", "close.png", [this](ImageButton*) { choseLevel(); });
    auto* rate = ImageButton::createWithFrames("LiJiPingLun.png", "LiJiPingLun.png",
                                               [this](ImageButton*) { goToPinglun(); });
    if (!close || !rate) return;
    close->setPosition(b.width - 10, b.height - 10);
    rate->setPosition(b.width / 2, b.height / 2 - 80);
    auto* menu = Menu::create({close, rate});
    menu->setPosition(0, 0);
    box->addChild(menu);
}

void GameLayer::goToPinglun() {
    HostLink::JavaCmd(4, "");
    // The prompt goes as soon as the command is sent, without waiting for an answer. The results
    // are then uncovered, and their next button leads to the pager because the prompt counts as
    // shown.
    removeChildByTag(10055);
}

void GameLayer::updatepromptVs() {
    // While this is false the layer's own buttons and choseLevel ignore input. promptVsClear sets
    // it back when it removes the notice by its tag, 99.
    noPopup_ = false;
    GameKeys::setHaveVSUnlockShow(true);
    auto* shade = popupShade(150);
    addChild(shade, 10, 99);
    auto* box = Sprite::create("promptBox.png");
    if (!box) return;
    box->setPosition(W * 0.5f, View::height() * 0.5f);
    shade->addChild(box);
    const Size b = box->getContentSize();
    if (auto* title = Sprite::createWithFrame("vsmodelTile.png")) {
        title->setPosition(b.width / 2, b.height / 2);
        box->addChild(title);
    }
    auto* go = ImageButton::createWithFrames("vsmodelButton.png", "vsmodelButton.png",
                                             [this](ImageButton*) { promptVsSure(); });
    auto* close = ImageButton::createWithFrames("overclose.png", "overclose.png",
                                                [this](ImageButton*) { promptVsClear(); });
    if (!go || !close) return;
    go->setPosition(b.width / 2, go->getContentSize().height / 2 + 20);
    close->setPosition(b.width - close->getContentSize().width / 3,
                       b.height - close->getContentSize().height / 3);
    auto* menu = Menu::create({go, close});
    menu->setPosition(0, 0);
    box->addChild(menu);
}

void GameLayer::promptVsSure() {
    LevelTable::unloadLevelSheets();
    game_->releaseArr();
    leaveTo(Screen::VersusMenu);
}

void GameLayer::promptVsClear() {
    noPopup_ = true;
    removeChildByTag(99);
}

void GameLayer::updateishighest() {
    if (newBest_) schedule([this](float dt) { starAction(dt); }, "starAction", 0.1f);
}

void GameLayer::starAction(float) {
    fireBurst(true);
    fireBurst(false);
    // Runs every 0.1 seconds: the first two calls only fire bursts, and the third also stops the
    // schedule and stamps the badge, about 0.3 seconds after the start.
    if (++burstCount_ < 3) return;
    unschedule("starAction");
    if (auto* badge = Sprite::createWithFrame("newrecord.png")) {
        // Between the crown and the close button, 42 below the panel's top, above the fourth and
        // fifth stars. The panel is centred on the screen, so a place taken from the screen's
        // height (33/48 of it) would sit on the stars of every screen shorter than 1040.
        const float panelTop = View::height() * 0.5f + (panel_ ? panel_->getContentSize().height * 0.5f : 0);
        // On a screen 960 high with a panel 600 high, the panel's top is at 480 + 300 = 780 and
        // the badge sits at 738.
        badge->setPosition(W * 3 / 4, panel_ ? panelTop - 42 : View::height() * 33 / 48);
        badge->setScale(3.0f);
        badge->runAction(ScaleTo::create(0.5f, 1.0f));
        hudBatch_->addChild(badge, 10);
    }
}

// Eighteen stars from one upper corner of the screen, falling across its middle.
void GameLayer::fireBurst(bool fromLeft) {
    StarBurst::fire(hudBatch_, 25, {fromLeft ? 0 : W, View::height(), !fromLeft, true}, 2.0f);
}
