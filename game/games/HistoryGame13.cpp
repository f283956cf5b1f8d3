#include "games/HistoryGame13.h"
#include "ui/View.h"

#include "level/SWheadestSprite.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <array>
#include <string>

using namespace stage;

namespace {
constexpr float kPitch = 110;     // between neighbouring bubble centres
constexpr float kBonusTicks = 60; // one second for a cleared grid
constexpr float kSignSeconds = 0.3f;
constexpr float kSignRise = 5;
constexpr int kBrokenZ = 0, kBubbleZ = 1, kSignZ = 100;
// The grid keeps clear of the score bar and its marks below the top of the display.
constexpr float kDisplayClearance = 24;

const std::array<const char*, 3> kLayerFrames{"Bubble1", "Bubble2", "Bubble3"};

// Waves 1 to 7, then the last row for every later wave.
constexpr std::array<HistoryGame13::WaveLayout, 8> kWaves{{
    {6, 3, 2, 1},
    {8, 4, 2, 1},
    {9, 3, 3, 1},
    {10, 2, 5, 2},
    {12, 4, 3, 2},
    {14, 2, 7, 2},
    {16, 4, 4, 3},
    {20, 4, 5, 3},
}};

int drawLayers(int maxLayers) {
    if (maxLayers == 2) return Chance::below(2) == 1 ? 2 : 1; // odd draws make two layers
    if (maxLayers >= 3) return Chance::below(3) + 1;
    return 1;
}

} // namespace

HistoryGame13::WaveLayout HistoryGame13::layoutOf(int wave) {
    const size_t row = static_cast<size_t>(std::clamp(wave, 1, static_cast<int>(kWaves.size())) - 1);
    return kWaves[row];
}

bool HistoryGame13::init() {
    GameParams p = registeredParams();
    p.background = {"paopao.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres4.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 10;
    // Before the go sign and while a cleared grid's sign shows, the pause button gives no press
    // feedback; releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame13::startGame() {
    const WaveLayout first = layoutOf(waveNum_);
    gamelevel(first.count, first.columns, first.rows);
}

SWheadestSprite* HistoryGame13::bubble(int index) const {
    if (!bubbleBatch_) return nullptr;
    return dynamic_cast<SWheadestSprite*>(bubbleBatch_->getChildByTag(index));
}

float HistoryGame13::fitScale(int columns, int rows) const {
    const Size bubble = frameSize("Bubble1.png");
    const float W = View::width(), H = View::height();
    const float displayFoot = H * 48 / 54 - kDisplayClearance;
    const float halfHigh = (rows - 1) * kPitch / 2 + bubble.height / 2;
    const float halfWide = (columns - 1) * kPitch / 2 + bubble.width / 2;
    const float roomHigh = std::min(H / 2, displayFoot - H / 2);
    float scale = 1.0f;
    if (halfHigh > roomHigh) scale = roomHigh / halfHigh;
    if (halfWide > W / 2) scale = std::min(scale, W / 2 / halfWide);
    return std::max(scale, 0.1f);
}

void HistoryGame13::gamelevel(int count, int columns, int rows) {
    burstNum_ = 0;
    bubbleNum_ = count;
    columns = std::max(columns, 1);
    const float W = View::width(), H = View::height();
    waveLayer_ = Layer::create();
    waveLayer_->setPosition(0, 0);
    addChild(waveLayer_, 1, kTagWaveLayer);
    bubbleBatch_ = SpriteBatch::create("gameres4.png");
    waveLayer_->addChild(bubbleBatch_, 1, kTagBubbleBatch);

    const int maxLayers = layoutOf(waveNum_).maxLayers;
    for (int i = 0; i < count; ++i) {
        const int layers = drawLayers(maxLayers);
        const Vec2 at{W / 2 - (columns - 1) * kPitch / 2 + static_cast<float>(i % columns) * kPitch,
                      H / 2 + (rows - 1) * kPitch / 2 - static_cast<float>(i / columns) * kPitch};
        if (Sprite* broken = Sprite::createWithFrame("Bubble_broken.png")) {
            broken->setPosition(at);
            bubbleBatch_->addChild(broken, kBrokenZ);
        }
        SWheadestSprite* bubble = SWheadestSprite::createHeadest(kLayerFrames[layers - 1], layers);
        if (!bubble) {
            // A bubble that cannot be shown cannot be tapped either: count it as gone so the grid
            // can still be cleared.
            ++burstNum_;
            continue;
        }
        bubble->setPosition(at);
        bubbleBatch_->addChild(bubble, kBubbleZ, i);
    }
    // The grid grows out of the screen's centre, to a size that fits below the display.
    gridScale_ = fitScale(columns, rows);
    waveLayer_->setScale(0);
    waveLayer_->runAction(
        Sequence::create(ScaleTo::create(0.2f, gridScale_), ScaleTo::create(0.08f, gridScale_)));
}

void HistoryGame13::touchBegan(Touch* touch) {
    if (bubbleBatch_) {
        const int children = static_cast<int>(bubbleBatch_->getChildrenCount());
        for (int i = 0; i < children && touchFree_; ++i) {
            SWheadestSprite* b = bubble(i);
            if (b && isInSprite(touch, b)) tapBubble(b);
        }
    }
    if (burstNum_ >= bubbleNum_) waveCleared();
}

void HistoryGame13::tapBubble(SWheadestSprite* bubble) {
    // One bubble per touch: neither the rest of this scan nor a second finger taps another until
    // a touch ends.
    touchFree_ = false;
    audio().playEffect("button_music.mp3", false);
    const int layers = bubble->getCandyColour();
    if (layers <= 0) return; // already burst: its place only answers with the tap sound
    bubble->setCandyColour(layers - 1);
    if (layers - 1 > 0) {
        bubble->setFrame(std::string(kLayerFrames[layers - 2]) + ".png");
        return;
    }
    bubble->setVisible(false);
    ++burstNum_;
    ++burstTotal_;
}

void HistoryGame13::waveCleared() {
    clearing_ = true;
    addTime(kBonusTicks);
    Sprite* sign = bubbleBatch_ ? Sprite::createWithFrame("onesecond.png") : nullptr;
    if (!sign) {
        deleteaddtimenum(nullptr);
        return;
    }
    // The sign lives in the grid's batch; where the grid is shrunk, undo that for the sign so it
    // shows at its usual size and place on screen.
    const float W = View::width(), H = View::height();
    sign->setScale(1 / gridScale_);
    sign->setPosition(W / 2, H / 2 + H / 4 / gridScale_);
    sign->runAction(Sequence::create(Spawn::create(FadeOut::create(kSignSeconds),
                                                   MoveBy::create(kSignSeconds, {0, kSignRise / gridScale_})),
                                     CallFunc::create([this](Node* n) { deleteaddtimenum(n); })));
    bubbleBatch_->addChild(sign, kSignZ);
}

void HistoryGame13::deleteaddtimenum(Node* sign) {
    clearing_ = false;
    if (sign) sign->removeFromParent();
    nextLevel();
}

void HistoryGame13::nextLevel() {
    removeChildByTag(kTagWaveLayer);
    waveLayer_ = nullptr;
    bubbleBatch_ = nullptr;
    ++waveNum_;
    const WaveLayout next = layoutOf(waveNum_);
    gamelevel(next.count, next.columns, next.rows);
}

void HistoryGame13::resumed(bool) {
    // A finger that lifted on the pause button, or while the game stood still, never reported its
    // end; the next tap must count.
    touchFree_ = true;
}
