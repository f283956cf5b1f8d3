#include "games/HistoryGame12.h"
#include "ui/View.h"

#include "level/SWheadestSprite.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <array>

using namespace stage;

namespace {
constexpr float kBonusTicks = 60; // a finished grid gives a second back

// The two colours of a wave, kind 1 first.
struct ColourPair {
    const char* one;
    const char* two;
};
// From wave 7 on, by the wave's draw 1..6.
constexpr std::array<ColourPair, 6> kLatePairs{{
    {"red", "gray"},
    {"red", "green"},
    {"red", "purple"},
    {"gray", "green"},
    {"gray", "purple"},
    {"green", "purple"},
}};

struct Grid {
    int count, columns, rows;
};
// Waves 1 to 8 grow step by step; from wave 9 each wave is one of the nine below.
constexpr std::array<Grid, 8> kFirstGrids{{
    {4, 2, 2},
    {6, 3, 2},
    {8, 4, 2},
    {9, 3, 3},
    {12, 4, 3},
    {16, 4, 4},
    {20, 4, 5},
    {24, 4, 6},
}};
constexpr std::array<Grid, 9> kLateGrids{{
    {6, 3, 2},
    {6, 2, 3},
    {8, 4, 2},
    {8, 2, 4},
    {12, 4, 3},
    {12, 3, 4},
    {16, 4, 4},
    {20, 4, 5},
    {24, 4, 6},
}};
} // namespace

bool HistoryGame12::init() {
    GameParams p = registeredParams();
    p.background = {"candybg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres4.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 10;
    // Until the go sign the touch is not taken at all: the pause button too waits for it.
    p.gate = TouchGate::WholeTouch;
    return initGame(p);
}

std::string HistoryGame12::colourOf(int kind) const {
    // Waves 1 to 3 play the first pair (red, gray), waves 4 to 6 the last (green, purple), later
    // waves the pair drawn for them.
    ColourPair pair = kLatePairs[0];
    if (waveNum_ >= 7)
        pair = kLatePairs[static_cast<size_t>(colourPair_ - 1)];
    else if (waveNum_ >= 4)
        pair = kLatePairs[5];
    return kind == 1 ? pair.one : pair.two;
}

SWheadestSprite* HistoryGame12::candy(int index) const {
    return candyBatch_ ? dynamic_cast<SWheadestSprite*>(candyBatch_->getChildByTag(index)) : nullptr;
}

void HistoryGame12::gamelevel(int count, int columns, int rows) {
    kindOneNum_ = kindTwoNum_ = 0;
    candyNum_ = count;
    colourPair_ = Chance::between(1, 6);
    const float W = View::width(), H = View::height();
    waveLayer_ = Layer::create();
    waveLayer_->setPosition(0, 0);
    addChild(waveLayer_, kWaveLayerZ, kTagWaveLayer);
    candyBatch_ = SpriteBatch::create("gameres4.png");
    waveLayer_->addChild(candyBatch_, 1);

    // A single candy is always all of one kind: no redraw could change that, so none is tried.
    if (count < 2) logWarning("a grid of " + std::to_string(count) + " candies cannot show two kinds");
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        // A grid all of one kind would be done before it is played: the last candy takes the other.
        do {
            kind = Chance::below(2) == 1 ? 2 : 1;
        } while (count >= 2 && (kind == 1 ? kindOneNum_ : kindTwoNum_) + 1 == count);
        ++(kind == 1 ? kindOneNum_ : kindTwoNum_);
        SWheadestSprite* candy = SWheadestSprite::createHeadest(("candy" + colourOf(kind)).c_str(), kind);
        if (!candy) continue;
        candy->setPosition(W / 2 - (columns - 1) * kSpacing / 2.0f + (i % columns) * kSpacing,
                           H / 2 - (rows - 1) * kSpacing / 2.0f + (i / columns) * kSpacing - 50);
        candyBatch_->addChild(candy, 1, i);
    }
    removeChildByTag(kTagSplash);
    // The layer covers the screen, so the grid grows out of the screen's centre.
    waveLayer_->setScale(0);
    waveLayer_->runAction(
        Sequence::create(ScaleTo::create(0, 0), ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.08f, 1.0f)));
}

void HistoryGame12::touchBegan(Touch* touch) {
    const int children = candyBatch_ ? static_cast<int>(candyBatch_->getChildrenCount()) : 0;
    for (int i = 0; i < children; ++i) {
        SWheadestSprite* c = candy(i);
        if (c && isInSprite(touch, c)) flip(c);
    }
    if (candyNum_ == kindOneNum_ || candyNum_ == kindTwoNum_) {
        riseBonus("onesecond.png", this, kBonusZ);
        nextLevel();
    }
}

void HistoryGame12::flip(SWheadestSprite* candy) {
    Stage::get().audio().playEffect("button_music.mp3", false);
    const int was = candy->getCandyColour();
    const int now = was == 1 ? 2 : 1;
    --(was == 1 ? kindOneNum_ : kindTwoNum_);
    ++(now == 1 ? kindOneNum_ : kindTwoNum_);
    candy->setFrame("candy" + colourOf(now) + ".png");
    candy->setCandyColour(now);
    coloueAction(static_cast<float>(was), candy);
}

void HistoryGame12::coloueAction(float kind, Node* candy) {
    // Kind 1 has just become kind 2: the splash is kind 2's colour, and the other way round.
    const std::string colour = colourOf(kind == 1.0f ? 2 : 1);
    const char* variant = Chance::below(2) == 1 ? "2" : "1";
    Sprite* splash = Sprite::createWithFrame(colour + variant + ".png");
    if (!splash || !candy) return;
    splash->setScale(0);
    splash->setPosition(candy->getPosition());
    addChild(splash, kSplashZ, kTagSplash);
    splash->runAction(Sequence::create(ScaleTo::create(0.2f, 1.5f),
                                       CallFunc::create([this](Node* n) { removecolouea(n); })));
}

void HistoryGame12::removecolouea(Node* splash) {
    if (splash) splash->removeFromParent();
}

void HistoryGame12::nextLevel() {
    addTime(kBonusTicks);
    removeChildByTag(kTagWaveLayer);
    waveLayer_ = nullptr;
    candyBatch_ = nullptr;
    candyTotal_ += candyNum_;
    ++waveNum_;
    buildNextWave();
}

void HistoryGame12::buildNextWave() {
    const Grid g = waveNum_ <= static_cast<int>(kFirstGrids.size())
                       ? kFirstGrids[static_cast<size_t>(waveNum_ - 1)]
                       : kLateGrids[static_cast<size_t>(Chance::below(static_cast<int>(kLateGrids.size())))];
    gamelevel(g.count, g.columns, g.rows);
}
