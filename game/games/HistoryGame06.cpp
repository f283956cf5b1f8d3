/*
 * Runs waves that ask for a number of brush strokes. The controls and the counter are built once
 * and stay, while the picture, toothbrush and target label are made anew for each wave. A wave
 * slides in with brushing_ off, canshuaya turns it on, presses raise strokes_, and the confirm
 * button compares strokes_ with target_. Either verdict schedules waitnextLevel, which goes
 * through nextLevel back to gamelevel1.
 */
#include "games/HistoryGame06.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace stage;

namespace {
constexpr int kCounterLimit = 10;       // from this stroke on the player counts in the head
constexpr float kBonusTicks = 60;       // one second for a right count
constexpr float kVerdictSeconds = 0.5f; // how long a verdict shows before the next wave
const char* const kFont = "shuayaNum.fnt";

// The count asked for: the lowest and how many values above it, by wave (the last row holds on).
struct TargetRange {
    int lowest, spread;
};
constexpr std::array<TargetRange, 5> kRanges{{{1, 4}, {3, 5}, {5, 6}, {7, 7}, {10, 7}}};

// The clamp keeps the row index within 0 to 4 for any wave. Wave 3 uses {5, 6} and draws 5 to 10;
// wave 7 stays on the last row and draws 10 to 16.
int drawTarget(int wave) {
    const TargetRange& r = kRanges[static_cast<size_t>(std::clamp(wave, 1, 5) - 1)];
    return r.lowest + Chance::below(r.spread);
}

} // namespace

bool HistoryGame06::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel2_bg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"gameres1.plist"};
    p.gameBatch = {"gameres1.png", 9, 8888};
    p.z.hudBatch = 10;
    p.z.secondBatch = 10;
    p.z.timeLabel = 10;
    // Before a wave has slid in, the pause button gives no press feedback; releasing on it still
    // pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame06::buildGame() {
    // Must run first, because the counter's height is taken from brushButton_. Without a button
    // the counter sits at y 25.
    buildControls();
    const float W = View::width(), H = View::height();
    if (gameBatch()) {
        if (Sprite* caption = Sprite::createWithFrame("brushtimes.png")) {
            caption->setPosition(caption->getContentSize().width / 2, H * 19 / 24 + 10);
            gameBatch()->addChild(caption, 20);
        }
    }
    counter_ = BitmapLabel::create("0", kFont);
    if (counter_) {
        const float buttonHeight = brushButton_ ? brushButton_->getContentSize().height : 0;
        counter_->setColor({0, 0, 0});
        counter_->setVisible(false);
        counter_->setPosition(W / 2, buttonHeight + 25);
        addChild(counter_, 8, kTagCounter);
    }
}

void HistoryGame06::buildControls() {
    const float W = View::width();
    // The brush button's frame lives in the game's own sheet, so it goes in the batch drawn from
    // that sheet.
    brushButton_ = Sprite::createWithFrame("shuya_button.png");
    if (brushButton_ && gameBatch()) {
        Size s = brushButton_->getContentSize();
        brushButton_->setPosition(s.width / 2, s.height / 2);
        gameBatch()->addChild(brushButton_, 3, kTagBrushButton);
    }
    ImageButton* confirm = ImageButton::createWithFrames("sure_button.png", "sure_button.png",
                                                         [this](ImageButton* b) { judgeRight(b); });
    if (confirm) {
        Size s = confirm->getContentSize();
        confirm->setPosition(W - s.width / 2, s.height / 2);
        confirm->setTag(kTagConfirm);
        Menu* menu = Menu::create({confirm});
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }
}

// Measured from the picture, so picture_ has to be placed before this is called. Both sprites are
// children of waveLayer_, so the spot stays right while the layer slides.
Vec2 HistoryGame06::toothbrushHome() const {
    const float pictureY = picture_ ? picture_->getPositionY() : 0;
    return {View::width() / 2 + 100, pictureY - 240};
}

void HistoryGame06::gamelevel1(float wave) {
    counterShown_ = true;
    // Stays off until canshuaya, so a confirm during the slide is ignored.
    brushing_ = false;
    strokes_ = 0;
    const float W = View::width(), H = View::height();
    waveLayer_ = Layer::create();
    // One screen width to the right, so the wave starts out of view and slides left to x 0.
    waveLayer_->setPosition(W, 0);
    addChild(waveLayer_, 2, kTagWaveLayer);
    target_ = drawTarget(static_cast<int>(wave));

    picture_ = Sprite::create("zhui.png");
    if (picture_) {
        picture_->setPosition(W / 2, picture_->getContentSize().height / 2);
        waveLayer_->addChild(picture_, 1, kTagPicture);
    }
    targetLabel_ = BitmapLabel::create(std::to_string(target_), kFont);
    if (targetLabel_) {
        // The font is drawn white for tinting; white would vanish on the pale wall behind it.
        targetLabel_->setColor({0, 0, 0});
        targetLabel_->setPosition(W / 2, H * 19 / 24);
        targetLabel_->setVisible(false);
        // Added to the game itself, not to waveLayer_, so it doesn't slide along; it stays hidden
        // until the wave has arrived, and nextLevel must remove it separately.
        addChild(targetLabel_, 8, kTagTargetLabel);
    }
    toothbrush_ = Sprite::create("yashua.png");
    if (toothbrush_) {
        toothbrush_->setPosition(toothbrushHome());
        waveLayer_->addChild(toothbrush_, 1, kTagToothbrush);
    }
    waveLayer_->runAction(Sequence::create(MoveTo::create(slideTime_.value, {0, 0}),
                                           CallFunc::create([this] { canshuaya(); })));
}

void HistoryGame06::canshuaya() {
    if (targetLabel_) targetLabel_->setVisible(true);
    brushing_ = true;
}

void HistoryGame06::touchBegan(Touch* touch) {
    if (isInSprite(touch, brushButton_)) brush();
}

void HistoryGame06::brush() {
    audio().playEffect("brush_music.mp3", false);
    if (toothbrush_) {
        // A press during a hop would otherwise start the next hop from mid-air, and the toothbrush
        // would drift upwards. JumpBy with no offset lands where it began.
        toothbrush_->setPosition(toothbrushHome());
        toothbrush_->stopAllActions();
        toothbrush_->runAction(JumpBy::create(0.2f, {0, 0}, 50, 1));
    }
    ++strokes_;
    // The stroke is already counted above, so strokes beyond the tenth still reach the verdict.
    if (!counter_ || !counterShown_) return; // the counter fades or is gone: it tells no more
    counter_->setOpacity(255);
    counter_->setString(std::to_string(strokes_));
    // The tenth stroke still shows its 10, which then fades over one second; from the eleventh on
    // the early return leaves the label alone.
    if (strokes_ >= kCounterLimit) {
        counterShown_ = false;
        counter_->runAction(Sequence::create(FadeOut::create(1.0f),
                                             CallFunc::create([this](Node* n) { clearaddshuayaNum(n); })));
    } else {
        counter_->setVisible(true);
    }
}

void HistoryGame06::clearaddshuayaNum(Node* counter) {
    if (counter) counter->setVisible(false);
}

void HistoryGame06::judgeRight(Node* button) {
    // waiting_ stops a second press during the verdict from scoring the same wave twice.
    if (Stage::get().isPaused() || !brushing_ || waiting_ || getTimes() == 0) return;
    audio().playEffect("button_music.mp3", false);
    if (button) {
        button->stopAllActions();
        // The pulse ends at an absolute scale of 1, so interrupted pulses can't add up.
        button->runAction(Sequence::create(ScaleTo::create(0.05f, 1.2f), ScaleTo::create(0.05f, 1.0f)));
    }
    waiting_ = true;
    if (strokes_ == target_) {
        rightCount();
    } else {
        audio().playEffect("wrong_music.mp3", false);
        showVerdict("brush_wrong.png");
    }
    scheduleOnce([this](float dt) { waitnextLevel(dt); }, kVerdictSeconds, "waitnextLevel");
}

void HistoryGame06::rightCount() {
    audio().playEffect("right_music.mp3", false);
    // Shrunk before the next gamelevel1 reads it, so the first right count already brings the next
    // slide from 1.0 to 0.9 seconds.
    slideTime_.shrink();
    showVerdict("brush_right.png");
    strokeTotal_ += target_;
    riseBonus("game1_onesecond.png");
    addTime(kBonusTicks);
}

// Nothing here needs undoing, since the next wave creates a new picture and toothbrush.
void HistoryGame06::showVerdict(const char* image) {
    if (picture_) picture_->setTexture(image);
    if (toothbrush_) toothbrush_->setVisible(false);
}

void HistoryGame06::waitnextLevel(float) {
    // Confirming stays blocked after this, because gamelevel1 turns brushing_ off at once.
    waiting_ = false;
    nextLevel();
}

void HistoryGame06::nextLevel() {
    if (counter_) {
        // A fade still running from the last wave must not hide this wave's counter.
        counter_->stopAllActions();
        counter_->setOpacity(255);
        counter_->setString("0");
        counter_->setVisible(false);
    }
    if (waveLayer_) waveLayer_->removeFromParent();
    if (targetLabel_) targetLabel_->removeFromParent();
    // The picture and toothbrush left with the layer, so their pointers are cleared too; brush and
    // showVerdict test them for null.
    waveLayer_ = nullptr;
    picture_ = toothbrush_ = nullptr;
    targetLabel_ = nullptr;
    ++wave_;
    gamelevel1(static_cast<float>(wave_));
}
