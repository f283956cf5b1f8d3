/*
 * Builds fruit boards from a table of plans and clears them pair by pair. buildWave takes the plan
 * for waveNum_, newBoard resets the counts and hangs up a fresh layer and batch, addFruit fills
 * the batch with the place index as tag, and growBoard scales the result in. A touch then runs
 * through fruitAt, pick and removePair; once removedNum_ reaches fruitNum_, waveCleared adds time
 * and nextLevel builds the following board. The pick state is shared with the scheduled
 * updatebtnum, which forgets a pick that took too long.
 */
#include "games/HistoryGame18.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace stage;

namespace {
constexpr float kPickSeconds = 0.25f;
constexpr float kSpacing = 110;
constexpr float kWaveBonus = 60; // one second
constexpr int kZWaveLayer = 2, kZEffect = 2, kZIndicator = 100;
// The two fruit pictures ("eliminate" + number) of each pair.
constexpr int kPairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

struct WavePlan {
    int count, columns, rows;
    bool gap;
    std::vector<int> special; // the places that get the board's special kind
};
// Both kinds must come out even in a plan, or one fruit stays without a partner and removedNum_
// never reaches fruitNum_. The second plan gives 2 special and 4 other fruits, the last 12 and 6.
// The gap plans' columns and rows are not passed on; gamelevel6 has its own layout.
const WavePlan kPlans[HistoryGame18::kWaves] = {
    {4, 2, 2, false, {0, 3}},
    {6, 2, 3, false, {0, 3}},
    {12, 4, 3, false, {0, 2, 5, 7, 8, 10}},
    {16, 4, 4, false, {0, 2, 4, 6, 8, 10, 12, 14}},
    {HistoryGame18::kGapFruits, 4, 3, true, {1, 2, 3, 6, 8, 9}},
    {HistoryGame18::kGapFruits, 4, 3, true, {1, 2, 3, 6, 8, 9}},
    // The last row breaks the rows' pattern: its first two places are special.
    {18, 3, 6, false, {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 16}},
};

bool isSpecial(const WavePlan& plan, int index) {
    return std::find(plan.special.begin(), plan.special.end(), index) != plan.special.end();
}
} // namespace

bool HistoryGame18::init() {
    GameParams p = registeredParams();
    p.background = {"gameallSetup.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres3.plist"};
    p.z.hudBatch = p.z.secondBatch = 5;
    p.z.timeLabel = 10;
    // Touches arrive as a list, so two fingers landing together can make a pair within one event.
    p.touchMode = TouchMode::AllAtOnce;
    // Every touch is the level's: before the go sign the pause button gives no press feedback,
    // but releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame18::buildWave() {
    const WavePlan& plan = kPlans[waveNum_ - 1];
    if (plan.gap)
        gamelevel6();
    else
        gamelevelall(plan.count, plan.columns, plan.rows);
    // Upper bound of the tags fruitAt tries. It differs from the fruit count on the gap boards,
    // whose tags run up to 11 although only ten are used.
    slotNum_ = plan.gap ? kGapSlots : plan.count;
}

void HistoryGame18::newBoard(int fruits) {
    fruitNum_ = fruits;
    removedNum_ = 0;
    // Also lets go of fruits of the previous board that a pick may still hold.
    clearPick();
    Layer* wave = Layer::create();
    wave->setPosition(0, 0);
    addChild(wave, kZWaveLayer, kTagWaveLayer);
    fruitBatch_ = SpriteBatch::create("gameres3.png");
    wave->addChild(fruitBatch_, 1, kTagBatch);
    // Index into kPairs, so the bound has to match its six rows.
    pair_ = Chance::below(6);
    specialKind_ = Chance::below(2) == 1 ? 2 : 1; // an odd draw: the special places get kind 2
}

void HistoryGame18::addFruit(int index, Vec2 at) {
    // 3 - specialKind_ swaps 1 and 2. With pair_ 4, which is {2, 4}, a fruit of kind 2 shows
    // "eliminate4" and one of kind 1 "eliminate2".
    const int kind = isSpecial(kPlans[waveNum_ - 1], index) ? specialKind_ : 3 - specialKind_;
    const std::string base = "eliminate" + std::to_string(kPairs[pair_][kind - 1]);
    SWheadestSprite* fruit = SWheadestSprite::createHeadest(base.c_str(), kind);
    if (!fruit || !fruitBatch_) return;
    fruit->setPosition(at);
    fruitBatch_->addChild(fruit, 1, index);
}

void HistoryGame18::gamelevelall(int count, int columns, int rows) {
    newBoard(count);
    const float W = View::width(), H = View::height();
    for (int i = 0; i < count; ++i) {
        // Centres the columns: four of them stand at -165, -55, 55 and 165 from the middle. The
        // rows run downwards in the same way, three of them at 110, 0 and -110.
        const float x = W / 2 - static_cast<float>(columns - 1) * kSpacing / 2 +
                        static_cast<float>(i % columns) * kSpacing;
        const float y =
            H / 2 + static_cast<float>(rows - 1) * kSpacing / 2 - static_cast<float>(i / columns) * kSpacing;
        addFruit(i, {x, y});
    }
    growBoard();
}

void HistoryGame18::gamelevel6() {
    newBoard(kGapFruits);
    const float W = View::width(), H = View::height();
    for (int i = 0; i < kGapSlots; ++i) {
        // The ends of the middle row stay empty, and their tags stay unused.
        if (i == 4 || i == 7) continue;
        const int column = i % 4, row = i / 4;
        float y = H / 2 + kSpacing - static_cast<float>(row) * kSpacing;
        // The corners lean 60 towards the middle row.
        if (i == 0 || i == 3) y = H / 2 + 50;
        if (i == 8 || i == 11) y = H / 2 - 50;
        addFruit(i, {W / 2 - 165 + static_cast<float>(column) * kSpacing, y});
    }
    growBoard();
}

void HistoryGame18::growBoard() {
    Node* wave = getChildByTag(kTagWaveLayer);
    if (!wave || !fruitBatch_) return;
    // The board is symmetric about the screen's centre; on a short view the tallest boards would
    // run under the score bar, so they grow a little less there.
    const float H = View::height();
    // Height free above the centre, below the score bar. With H = 800 it is about 291; six rows of
    // fruits 100 high would reach 275 + 50 = 325, so the board would grow to about 0.9.
    const float room = H * 48 / 54 - 20 - H / 2;
    float reach = 0;
    for (const auto& fruit : fruitBatch_->getChildren())
        reach = std::max(reach, fruit->getPositionY() + fruit->getContentSize().height / 2 - H / 2);
    boardScale_ = reach > room ? room / reach : 1.0f;
    // Nothing of the board shows (or can be touched) before it starts to grow.
    wave->setScale(0);
    wave->runAction(Sequence::create(ScaleTo::create(0, 0), ScaleTo::create(0.2f, boardScale_),
                                     ScaleTo::create(0.08f, boardScale_)));
}

SWheadestSprite* HistoryGame18::fruitAt(const Touch* touch) const {
    if (!fruitBatch_) return nullptr;
    // One finger takes one fruit, also where two fruits' boxes meet.
    for (int i = 0; i < slotNum_; ++i) {
        // A removed fruit or an empty place of the gap board yields null here and is passed over.
        auto* fruit = dynamic_cast<SWheadestSprite*>(fruitBatch_->getChildByTag(i));
        if (fruit && isInSprite(touch, fruit)) return fruit;
    }
    return nullptr;
}

// Handles the touches one after the other, because the first may complete a pair, or even clear
// the board, before the next is looked at.
void HistoryGame18::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        SWheadestSprite* fruit = fruitAt(touch);
        if (!fruit) continue;
        pick(fruit);
        if (pickNum_ < 2) continue;
        removePair();
        if (removedNum_ >= fruitNum_) waveCleared();
    }
}

// Takes a fruit into the current pick. The sound plays even when the fruit is then refused.
void HistoryGame18::pick(SWheadestSprite* fruit) {
    Stage::get().audio().playEffect("button_music.mp3", false);
    // The flags are set before the test below, so a fruit of the other kind spoils the pick: kind
    // 1 followed by kind 2 sets both, and further fruits are refused until updatebtnum clears
    // them. The timer for that is already running, since the first fruit started it.
    if (fruit->getDirection() == 1) pickedKindOne_ = true;
    if (fruit->getDirection() == 2) pickedKindTwo_ = true;
    // A pick that has touched both kinds takes nothing more until it is forgotten.
    if (pickedKindOne_ == pickedKindTwo_ || fruit->getTag() == lastPickTag_) return;
    lastPickTag_ = fruit->getTag();
    // Only the first fruit starts the timer; the second does not extend it.
    if (pickNum_ == 0) scheduleOnce([this](float dt) { updatebtnum(dt); }, kPickSeconds, "updatebtnum");
    ++pickNum_;
    pickList_.emplace_back(fruit);
}

void HistoryGame18::removePair() {
    // Otherwise the old timer could fire into the next pick and forget it too early.
    unschedule("updatebtnum");
    for (const RefPtr<SWheadestSprite>& fruit : pickList_) {
        if (Sprite* effect = Sprite::createWithFrame("fruitaction.png")) {
            const Node* parent = fruit->getParent();
            // The fruit's position is local to the scaled wave layer, so it goes through world
            // space into this node's space. The effect hangs on the level itself and so outlives
            // the wave layer, which nextLevel may remove at once.
            effect->setPosition(convertToNodeSpace(parent ? parent->convertToWorldSpace(fruit->getPosition())
                                                          : fruit->getPosition()));
            effect->setScale(0);
            effect->runAction(Sequence::create(ScaleTo::create(0.2f, boardScale_), FadeOut::create(0.3f),
                                               CallFunc::create([this](Node* n) { removefruitaction(n); })));
            addChild(effect, kZEffect);
        }
        // pickList_ still holds a reference, so the fruit lives until clearPick, which therefore
        // has to come after the loop.
        fruit->removeFromParent();
    }
    clearPick();
    removedNum_ += 2;
}

void HistoryGame18::clearPick() {
    pickList_.clear();
    pickNum_ = 0;
    pickedKindOne_ = pickedKindTwo_ = false;
    // Place tags start at 0, so -1 matches no fruit.
    lastPickTag_ = -1;
}

void HistoryGame18::updatebtnum(float) {
    clearPick();
    unschedule("updatebtnum");
}

void HistoryGame18::waveCleared() {
    addTime(kWaveBonus);
    riseBonus("game3_onesecond.png", this, kZIndicator);
    nextLevel();
}

void HistoryGame18::nextLevel() {
    removeChildByTag(kTagWaveLayer);
    // The batch went with its layer; the pointer must not be used until newBoard sets it again.
    fruitBatch_ = nullptr;
    // Cycles through 1..kWaves: 6 becomes 7, and 7 becomes 7 % 7 + 1 = 1.
    waveNum_ = waveNum_ % kWaves + 1;
    // Has to precede buildWave, which overwrites fruitNum_ with the size of the new board.
    fruitTotal_ += fruitNum_;
    buildWave();
}

void HistoryGame18::removefruitaction(Node* effect) {
    if (effect) effect->removeFromParent();
}

void HistoryGame18::releaseArr() {
    pickList_.clear();
}
