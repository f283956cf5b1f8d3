#include "games/HistoryGame07.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <vector>

using namespace stage;

namespace {
constexpr float kPitch = 100;     // lids and chalk lines lie this far apart
constexpr float kBonusTicks = 60; // a finished grid gives a second back
constexpr int kLidBatchZ = 1;     // the lids lie over the chalk lines (z 0) in the grid's layer
constexpr int kBonusZ = 100;      // the rising second, above every lid
constexpr int kWaveLayerZ = 1;

// Where the k-th of `side` rows or columns lies from the centre: a grid centred on the screen.
float offset(int k, int side) {
    return (static_cast<float>(k) - static_cast<float>(side - 1) / 2) * kPitch;
}

float askewRotation() {
    return static_cast<float>(HistoryGame07::kLowestAskew + Chance::below(HistoryGame07::kAskewSpread));
}
} // namespace

bool HistoryGame07::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel1_bg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres2.plist"};
    p.z.hudBatch = 2;
    p.z.secondBatch = 2;
    p.z.timeLabel = 10;
    // Before the go sign and while a finished grid gives way, a touch is not taken at all: the
    // pause button does nothing either.
    p.gate = TouchGate::WholeTouch;
    return initGame(p);
}

void HistoryGame07::gamelevel1(float) {
    buildGrid({2, 1, 1.0f});
}

void HistoryGame07::gamelevel2(float) {
    buildGrid({3, 2, 0.6f});
}

void HistoryGame07::gamelevel3(float) {
    buildGrid({4, 4, 0.4f});
}

int HistoryGame07::lidCount() const {
    return lidBatch_ ? static_cast<int>(lidBatch_->getChildrenCount()) : 0;
}

void HistoryGame07::buildGrid(const GridStage& grid) {
    gridDone_ = false;
    straightLids_ = 0;
    const float W = View::width(), H = View::height();
    waveLayer_ = Layer::create();
    waveLayer_->setPosition(W, 0);
    addChild(waveLayer_, kWaveLayerZ, kTagWaveLayer);
    lidBatch_ = SpriteBatch::create("gameres2.png");
    waveLayer_->addChild(lidBatch_, kLidBatchZ);

    horizontal_ = Chance::below(2) == 1;
    const int lids = grid.side * grid.side;
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < grid.straight) {
        int pick = Chance::below(lids);
        while (std::find(chosen.begin(), chosen.end(), pick) != chosen.end())
            pick = Chance::below(lids);
        chosen.push_back(pick);
    }
    for (int i = 0; i < lids; ++i) {
        Sprite* lid = Sprite::createWithFrame(horizontal_ ? "welllid_heng.png" : "welllid.png");
        if (!lid) continue;
        lid->setRotation(askewRotation());
        lid->setPosition(W / 2 + offset(i % grid.side, grid.side), H / 2 + offset(i / grid.side, grid.side));
        lidBatch_->addChild(lid, 0, i);
        if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) {
            lid->setRotation(0);
            ++straightLids_;
        }
    }
    layChalkLines(grid.side);
    waveLayer_->runAction(MoveTo::create(grid.slideInTime, {0, 0}));
}

void HistoryGame07::layChalkLines(int side) {
    const float W = View::width(), H = View::height();
    for (int k = 0; k < side; ++k) {
        Sprite* line = Sprite::createWithFrame(horizontal_ ? "chalkline_heng.png" : "chalkline.png");
        if (!line) continue;
        if (horizontal_) {
            line->setPosition(W / 2, H / 2 + offset(k, side));
        } else {
            line->setPosition(W / 2 + offset(k, side), H / 2);
            line->setScaleY(H / 854);
        }
        waveLayer_->addChild(line, 0);
    }
}

void HistoryGame07::touchBegan(Touch* touch) {
    const int n = lidCount();
    // Rotated lids have wide boxes: one touch where two boxes overlap turns both.
    for (int i = 0; i < n; ++i) {
        Node* lid = lidBatch_->getChildByTag(i);
        if (isInSprite(touch, lid)) turn(lid);
    }
    if (n > 0 && straightLids_ == n) finishGrid(n);
}

void HistoryGame07::turn(Node* lid) {
    Stage::get().audio().playEffect("button_music.mp3", false);
    if (lid->getRotation() == 0) {
        lid->setRotation(askewRotation());
        --straightLids_;
    } else {
        lid->setRotation(0);
        ++straightLids_;
    }
}

void HistoryGame07::finishGrid(int lids) {
    addTime(kBonusTicks);
    gridDone_ = true;
    lidTotal_ += lids;
    riseBonus("game2_onesecond.png", lidBatch_, kBonusZ, [this] { deleteaddtimenum(); });
}

void HistoryGame07::deleteaddtimenum() {
    nextLevel();
}

void HistoryGame07::nextLevel() {
    if (waveLayer_) waveLayer_->removeFromParent();
    waveLayer_ = nullptr;
    lidBatch_ = nullptr;
    const int finished = wave_++;
    if (finished == 1)
        gamelevel1(0);
    else if (finished <= 4)
        gamelevel2(0);
    else
        gamelevel3(0);
}
