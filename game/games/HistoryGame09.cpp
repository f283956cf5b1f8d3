#include "games/HistoryGame09.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace stage;

namespace {
const char* const kPanelFrames[] = {"shoujibg.png", "qianbaobg.png", "yaoshibg.png"};
const char* const kFont = "gametimeNum.fnt";
constexpr int kClockZ = 1, kPanelZ = 1, kStopSignZ = 2, kRingZ = 1;
constexpr int kCountdownZ = 4, kStoppedZ = 5;
constexpr float kDropSeconds = 0.7f;
constexpr float kCountdownRise = 25; // the countdown sits on the clock's display, above its centre
constexpr float kCountdownScale = 0.8f;
constexpr float kNextWaveSeconds = 1.0f;
constexpr float kRingFrameSeconds = 0.3f;
constexpr float kApart = 60;              // neighbouring clocks start at least a second apart
constexpr double kGiveBackPerFrame = 0.1; // each step hands a tenth of a tick back
const Color3 kGreen{0, 255, 0}, kRed{255, 0, 0};
const char* const kUpdateKeys[] = {"changeTime1", "changeTime2", "changeTime3"};

float columnX(int c) {
    return View::width() * static_cast<float>(2 * c + 1) / 6;
}

// A clock's starting time by wave: two to six seconds at first, then one to four, then one to three.
float drawValue(int wave) {
    if (wave <= 3) return static_cast<float>(Chance::between(120, 360));
    if (wave <= 6) return static_cast<float>(Chance::between(60, 240));
    return static_cast<float>(Chance::between(60, 180));
}

std::string timeText(float ticks) {
    return HistoryGame::stringForObjectValue(static_cast<int>(ticks));
}

} // namespace

bool HistoryGame09::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel7_bg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres2.plist"};
    p.gameBatch = {"gameres2.png", 3, kTagGameBatch};
    p.z.hudBatch = 4;
    p.z.secondBatch = 4;
    // While the clocks drop in, after the third stop and while one rings, the pause button gives
    // no press feedback; releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame09::buildGame() {
    setFail(true); // until the first clocks have arrived
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    const float signY = frameSize(kPanelFrames[0]).height / 2;
    for (int c = 0; c < 3; ++c) {
        Sprite* panel = Sprite::createWithFrame(kPanelFrames[c]);
        if (!panel) continue;
        panel->setPosition(columnX(c), panel->getContentSize().height / 2);
        batch->addChild(panel, kPanelZ, kPanelTags[c]);
        panels_[c] = panel;
        if (Sprite* sign = Sprite::createWithFrame("stoptime.png")) {
            sign->setPosition(columnX(c), signY);
            batch->addChild(sign, kStopSignZ);
        }
    }
}

float HistoryGame09::getClockValue(int clock) const {
    return clock >= 1 && clock <= 3 ? clocks_[clock - 1].value : 0;
}

void HistoryGame09::setClockValue(int clock, float ticks) {
    if (clock >= 1 && clock <= 3) clocks_[clock - 1].value = ticks;
}

bool HistoryGame09::isStopped(int clock) const {
    return clock >= 1 && clock <= 3 && clocks_[clock - 1].stopped;
}

long HistoryGame09::anchor(int c) const {
    return c == 0 ? getOldtime1() : c == 1 ? getOldtime2() : getOldtime3();
}

void HistoryGame09::setAnchor(int c, long ms) {
    if (c == 0)
        setOldtime1(ms);
    else if (c == 1)
        setOldtime2(ms);
    else
        setOldtime3(ms);
}

void HistoryGame09::gamelevel(float wave) {
    stoppedCount_ = 0;
    for (int c = 0; c < 3; ++c) {
        setAnchor(c, 0);
        clocks_[c].stopped = false;
    }
    wave_ = static_cast<int>(wave);
    drawValues();
    for (int c = 0; c < 3; ++c)
        dropClock(c);
}

// Clock 1 is drawn once, clock 2 until it is a second away from clock 1, clock 3 until it is a
// second away from clock 2 (it may equal clock 1). Every range is wide enough for that.
void HistoryGame09::drawValues() {
    clocks_[0].value = drawValue(wave_);
    for (int c = 1; c < 3; ++c) {
        do {
            clocks_[c].value = drawValue(wave_);
        } while (std::fabs(clocks_[c].value - clocks_[c - 1].value) < kApart);
    }
}

void HistoryGame09::dropClock(int c) {
    Sprite* clock = gameBatch() ? Sprite::createWithFrame("clock.png") : nullptr;
    clocks_[c].sprite = clock;
    if (!clock) {
        beginClock(c, nullptr);
        return;
    }
    const float x = columnX(c), H = View::height();
    clock->setPosition(x, H + clock->getContentSize().height / 2);
    clock->runAction(
        Sequence::create(MoveTo::create(kDropSeconds, {x, H / 2}), CallFunc::create([this, c](Node* n) {
                             if (c == 0) beginclock1(n);
                             if (c == 1) beginclock2(n);
                             if (c == 2) beginclock3(n);
                         })));
    gameBatch()->addChild(clock, kClockZ, kClockTags[c]);
}

void HistoryGame09::beginclock1(Node* clock) {
    beginClock(0, clock);
}

void HistoryGame09::beginclock2(Node* clock) {
    beginClock(1, clock);
}

void HistoryGame09::beginclock3(Node* clock) {
    beginClock(2, clock);
}

void HistoryGame09::beginClock(int c, Node* clock) {
    if (c == 0) setFail(false); // the three arrive together
    Clock& k = clocks_[c];
    const Vec2 at = clock ? clock->getPosition() : Vec2{columnX(c), View::height() / 2};
    k.countdown = BitmapLabel::create(timeText(k.value), kFont);
    if (k.countdown) {
        k.countdown->setColor(kGreen);
        k.countdown->setScale(kCountdownScale);
        k.countdown->setPosition(at.x, at.y + kCountdownRise);
        addChild(k.countdown, kCountdownZ, kCountdownTags[c]);
    }
    schedule([this, c](float) { changeTime(c); }, kUpdateKeys[c]);
}

void HistoryGame09::changeTime1(float) {
    changeTime(0);
}

void HistoryGame09::changeTime2(float) {
    changeTime(1);
}

void HistoryGame09::changeTime3(float) {
    changeTime(2);
}

void HistoryGame09::changeTime(int c) {
    Clock& k = clocks_[c];
    if (k.value > 0) {
        long at = anchor(c);
        const bool measured = at != 0; // a reset anchor only takes the time
        const double gone = WallClock::elapsed(at);
        setAnchor(c, at);
        if (measured) k.value = static_cast<float>(k.value - (gone * 60 / 1000 - kGiveBackPerFrame));
    }
    if (k.countdown) {
        k.countdown->setString(timeText(k.value));
        if (k.value <= kLastSecond) k.countdown->setColor(kRed);
    }
    if (k.value <= 0) {
        setFail(true);
        stopUpdates();
        losegame();
    }
}

void HistoryGame09::stopUpdates() {
    for (const char* key : kUpdateKeys)
        unschedule(key);
}

void HistoryGame09::touchBegan(Touch* touch) {
    for (int c = 0; c < 3; ++c) {
        if (!clocks_[c].stopped && isInSprite(touch, panels_[c])) {
            stopClock(c);
            return;
        }
    }
}

void HistoryGame09::stopClock(int c) {
    Clock& k = clocks_[c];
    audio().playEffect("button_music.mp3", false);
    unschedule(kUpdateKeys[c]);
    ++stoppedCount_;
    k.stopped = true;
    k.stoppedLabel = BitmapLabel::create(timeText(k.value), kFont);
    if (k.stoppedLabel) {
        placeStoppedLabel(k.stoppedLabel, columnX(c));
        addChild(k.stoppedLabel, kStoppedZ, kStoppedTags[c]);
    }
    // Whole points only: the fraction of each stop is lost.
    if (k.value <= kLastSecond)
        points_ = static_cast<int>(static_cast<float>(points_) + (kLastSecond - k.value));
    if (stoppedCount_ == 3) {
        setFail(true);
        scheduleOnce([this](float dt) { nextLevel1(dt); }, kNextWaveSeconds, "nextLevel1");
    }
}

// A third of the way up, between the panels and the clocks. On a short screen that gap is lower
// than the label: it then sits in the middle of the gap, shrunk to fit.
void HistoryGame09::placeStoppedLabel(BitmapLabel* label, float x) {
    const float H = View::height(), h = label->getContentSize().height;
    const float panelTop = frameSize(kPanelFrames[0]).height;
    const float clockBottom = H / 2 - frameSize("clock.png").height / 2;
    float y = H / 3;
    if (h > 0 && (y - h / 2 < panelTop || y + h / 2 > clockBottom)) {
        y = (panelTop + clockBottom) / 2;
        label->setScale(std::clamp((clockBottom - panelTop) / h, 0.5f, 1.0f));
    }
    label->setPosition(x, y);
}

void HistoryGame09::losegame() {
    audio().playEffect("clock_music.wav", false);
    for (Clock& k : clocks_)
        k.stopped = true;
    clearClocks();
    Sprite* ringing = gameBatch() ? Sprite::createWithFrame("clockaction1.png") : nullptr;
    if (!ringing) {
        nextLevel(nullptr);
        return;
    }
    ringing->setPosition(View::width() / 2, View::height() / 2);
    ringing->runAction(Sequence::create(
        Animate::create({"clockaction1.png", "clockaction2.png", "clockaction1.png", "clockaction2.png"},
                        kRingFrameSeconds),
        CallFunc::create([this](Node* n) { nextLevel(n); })));
    gameBatch()->addChild(ringing, kRingZ);
}

void HistoryGame09::clearClocks() {
    for (Clock& k : clocks_) {
        if (k.countdown) k.countdown->removeFromParent();
        if (k.sprite) k.sprite->removeFromParent();
        if (k.stoppedLabel) k.stoppedLabel->removeFromParent();
        k.countdown = k.stoppedLabel = nullptr;
        k.sprite = nullptr;
    }
}

void HistoryGame09::nextLevel(Node* ringing) {
    ++wave_;
    if (ringing) ringing->removeFromParent();
    gamelevel(static_cast<float>(wave_));
}

void HistoryGame09::nextLevel1(float) {
    clearClocks();
    ++wave_;
    gamelevel(static_cast<float>(wave_));
}
