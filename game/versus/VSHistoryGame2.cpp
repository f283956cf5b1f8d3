/*
 * Runs the two-player tug-of-war. Each tap raises its side's pull, the rope is sent by the sum of
 * both pulls, and the round goes to the side whose line the rope's centre has reached, or whose
 * half it is in when the clock runs out. The upper pull is positive and the lower one negative, so
 * equal pulls cancel. The figures and their sweat hang on the rope node and are looked up by tag
 * each time, so replacing that node replaces them all.
 */
#include "versus/VSHistoryGame2.h"

#include "level/PlayKit.h"

#include "stage/actions/Actions.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

#include <algorithm>

using namespace stage;

namespace {
constexpr float kRopeSeconds = 0.2f, kResetSeconds = 0.1f;
// Each side has its own key, so a tap cancels only that player's pending reset.
const char* const kResetUp = "updayeSpeedVelUp";
const char* const kResetDown = "updayeSpeedVelDown";
} // namespace

Scene* VSHistoryGame2::scene() {
    return wrapInScene(create());
}

bool VSHistoryGame2::init() {
    MatchLook look;
    look.level = 20;
    look.upperKeyAt = {W() - 50, H() * 5 / 6};
    look.lowerKeyAt = {W() - 50, H() / 6};
    return initMatch(look);
}

void VSHistoryGame2::buildRound() {
    const float w = W(), h = H();
    if (Sprite* bg = Sprite::create("tugofwarbg.png")) {
        // Its tinted thirds are the tapping sides at every height.
        bg->setPosition(w / 2, h / 2);
        bg->setScaleY(h / bg->getContentSize().height);
        addChild(bg, 1);
    }
    timeLabel_ = BitmapLabel::create(stringForObjectValue(int(kRoundTicks)), "gametimeNum.fnt");
    if (timeLabel_) {
        timeLabel_->setPosition(w * 5 / 40, h * 44 / 54);
        timeLabel_->setRotation(-90);
        addChild(timeLabel_, 4, kTagTimeLabel);
    }
    buildFrame();
    gameSceen();
}

void VSHistoryGame2::gameSceen() {
    // Done before the rope is created, so the pulls and the clock are reset even when the picture
    // is missing and the method returns early.
    pullUp = pullDown = 0;
    timeLeft = kRoundTicks;
    Sprite* rope = Sprite::create("rope.png");
    if (!rope) return;
    rope->setPosition(W() / 2, H() / 2);
    addChild(rope, 6, kTagRope);
    const Size r = rope->getContentSize();
    auto figure = [&](const char* frame, float y, int tag, const char* sweatFrame, bool sweatOnTop,
                      int sweatTag) {
        Sprite* person = Sprite::createWithFrame(frame);
        if (!person) return;
        person->setPosition(42, y);
        rope->addChild(person, 1, tag);
        const Size f = person->getContentSize();
        if (Sprite* sweat = Sprite::createWithFrame(sweatFrame)) {
            sweat->setPosition(f.width * 17 / 40, sweatOnTop ? f.height : f.height / 10);
            sweat->setVisible(false);
            person->addChild(sweat, 1, sweatTag);
        }
    };
    figure("tugperson1.png", r.height * 53 / 80, kTagUpperFigure, "sweat1.png", true, kTagUpperSweat);
    figure("tugperson2.png", r.height * 27 / 80, kTagLowerFigure, "sweat2.png", false, kTagLowerSweat);
    if (Sprite* bow = Sprite::create("bowknot.png")) {
        bow->setPosition(r.width / 2 + 10, r.height / 2);
        bow->setRotation(-90);
        rope->addChild(bow);
    }
}

void VSHistoryGame2::prepareNextRound() {
    lastTick = 0;
    timeLeft = kRoundTicks;
    // A reset left over from the last round would otherwise clear a pull built up in the new one.
    unschedule(kResetUp);
    unschedule(kResetDown);
    // The old rope must go before gameSceen() adds a new one under the same tag; the background
    // and the clock label stay.
    removeChildByTag(kTagRope);
    gameSceen();
    showTime();
}

void VSHistoryGame2::startPlay() {
    schedule([this](float dt) { countdownTime(dt); }, "countdownTime");
}

void VSHistoryGame2::stopPlay() {
    unschedule("countdownTime");
}

void VSHistoryGame2::resumed(bool afterTimeOut) {
    VsMatch::resumed(afterTimeOut);
    // The time spent in the pause layer is not the round's.
    lastTick = 0;
}

void VSHistoryGame2::showTime() {
    if (timeLabel_) timeLabel_->setString(stringForObjectValue(std::max(0, int(timeLeft))));
}

void VSHistoryGame2::countdownTime(float) {
    if (timeLeft > 0) {
        const int32_t elapsed = WallClock::elapsed(lastTick);
        // Milliseconds become ticks at 60 a second: 50 ms take off 3.
        timeLeft = static_cast<float>(timeLeft - static_cast<double>(elapsed) * 60 / 1000);
        showTime();
    }
    if (timeLeft > 0) return;
    if (timeLabel_) timeLabel_->setString("00:00");
    // Ends the countdown before the win is reported, so this branch does not run again on the next
    // tick.
    stopPlay();
    // Time is up: the side the rope's centre is on takes the round, the lower one at exactly half.
    Node* r = rope();
    roundWon(!r || r->getPositionY() <= H() / 2 ? Side::Lower : Side::Upper);
}

std::optional<Side> VSHistoryGame2::thirdOf(const Touch* touch) const {
    const float y = touch->getLocation().y, h = H();
    // Both borders belong to the players: with h = 900, y = 600 is upper, 300 is lower, and
    // anything between pulls for nobody.
    if (y >= h * 2 / 3) return Side::Upper;
    if (y <= h / 3) return Side::Lower;
    return std::nullopt;
}

void VSHistoryGame2::playersBegan(const std::vector<Touch*>& touches) {
    for (Touch* t : touches)
        if (auto side = thirdOf(t)) pull(*side);
    // One send and one check per event: fingers of both players that land together both pull,
    // and a round is won only once. A tap in the middle third sends the rope as it is.
    sendRope();
    checkRope();
}

void VSHistoryGame2::pull(Side side) {
    const bool upper = side == Side::Upper;
    // Cancelling the reset is what lets quick taps add up; the pull then grows by kPullStep a tap
    // until it meets kPullMax.
    unschedule(upper ? kResetUp : kResetDown);
    if (upper)
        pullUp = std::min(pullUp + kPullStep, kPullMax);
    else
        pullDown = std::max(pullDown - kPullStep, -kPullMax);
    Node* figure = rope() ? rope()->getChildByTag(upper ? kTagUpperFigure : kTagLowerFigure) : nullptr;
    if (Node* sweat = figure ? figure->getChildByTag(upper ? kTagUpperSweat : kTagLowerSweat) : nullptr) {
        sweat->setVisible(true);
        sweat->stopAllActions();
        sweat->runAction(Animate::create({"sweat1.png", "sweat2.png"}, 0.2f));
    }
}

void VSHistoryGame2::sendRope() {
    Node* r = rope();
    if (!r) return;
    // Drops what is left of the previous move, so the new one starts from where the rope is now
    // and moves do not pile up. With pulls of 20 and -15 the rope goes 5 up.
    r->stopAllActions();
    r->runAction(MoveBy::create(kRopeSeconds, {0, float(pullUp + pullDown)}));
}

void VSHistoryGame2::checkRope() {
    Node* r = rope();
    if (!r) return;
    const float y = r->getPositionY(), h = H();
    // With h = 800 the lines are at 570 and 230, both 170 from the middle. The move just sent
    // takes 0.2 s, so the position read here comes from earlier moves.
    if (y >= h * 3 / 4 - 30)
        roundWon(Side::Upper);
    else if (y <= h / 4 + 30)
        roundWon(Side::Lower);
}

void VSHistoryGame2::playersEnded(const std::vector<Touch*>& touches) {
    for (Touch* t : touches)
        if (auto side = thirdOf(t)) release(*side);
}

// Leaves the pull itself alone for now: the delayed call clears it, unless pull() cancels that
// call first.
void VSHistoryGame2::release(Side side) {
    const bool upper = side == Side::Upper;
    Node* figure = rope() ? rope()->getChildByTag(upper ? kTagUpperFigure : kTagLowerFigure) : nullptr;
    if (Node* sweat = figure ? figure->getChildByTag(upper ? kTagUpperSweat : kTagLowerSweat) : nullptr)
        sweat->setVisible(false);
    // Strength lasts only while the next tap follows within 0.1 s of letting go.
    if (upper)
        scheduleOnce([this](float dt) { updayeSpeedVelUp(dt); }, kResetSeconds, kResetUp);
    else
        scheduleOnce([this](float dt) { updayeSpeedVelDown(dt); }, kResetSeconds, kResetDown);
}

void VSHistoryGame2::updayeSpeedVelUp(float) {
    pullUp = 0;
}

void VSHistoryGame2::updayeSpeedVelDown(float) {
    pullDown = 0;
}

void VSHistoryGame2::playerKey(Side side, bool pressed) {
    if (!pressed) {
        release(side);
        return;
    }
    // A key press takes the same steps in the same order as a touch event, for one side only.
    pull(side);
    sendRope();
    checkRope();
}
