#include "games/HistoryGame10.h"
#include "level/SWheadestSprite.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <string>

using namespace stage;

namespace {
const char* const kPanelFrames[] = {"shoujibg.png", "qianbaobg.png", "yaoshibg.png"};
const char* const kLabelNames[] = {"button-shouji", "button-qianbao", "button-yaoshi"};
const char* const kItemFrames[] = {"mobile.png", "qianbao.png", "yaoshi.png"};
constexpr int kPanelZ = 3, kTickZ = 4, kLabelZ = 5, kWaveLayerZ = 2, kVerdictZ = 3, kBonusZ = 100;
constexpr float kLabelDrop = 150; // the labels hang this far below the top
constexpr float kHintGap = 6;     // between the labels and the hurry-up hint above them
constexpr float kBonusTicks = 60;
constexpr float kVerdictSeconds = 0.5f;
constexpr int kVerdictBlinks = 3;
const Color3 kTicked{80, 80, 80};
// The six orders the items can stand in, by slot of phone, wallet and keys.
constexpr std::array<std::array<int, 3>, 6> kOrders{
    {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}}};

float slotX(int slot) {
    return View::width() * static_cast<float>(2 * slot - 1) / 6;
}

} // namespace

bool HistoryGame10::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel7_bg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres2.plist"};
    p.gameBatch = {"gameres2.png", 3, kTagGameBatch};
    p.z.hudBatch = 4;
    p.z.secondBatch = 4;
    p.z.timeLabel = 10;
    p.touchMode = TouchMode::AllAtOnce;
    p.pauseTakesEvent = true; // a finger on the pause button: the event ticks nothing
    // While a wave drops in or its verdict shows, the pause button gives no press feedback;
    // releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame10::buildGame() {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    for (int i = 0; i < kItems; ++i) {
        const float x = slotX(i + 1);
        if (Sprite* panel = Sprite::createWithFrame(kPanelFrames[i])) {
            const float h = panel->getContentSize().height;
            panel->setPosition(x, h / 2);
            batch->addChild(panel, kPanelZ, kPanelTags[i]);
            panels_[i] = panel;
            if (Sprite* mark = Sprite::createWithFrame("sjqbys_sure.png")) {
                mark->setPosition(x, h / 2);
                batch->addChild(mark, kTickZ);
            }
        }
        labels_[i] = SWheadestSprite::createHeadest(kLabelNames[i], i + 1);
        if (labels_[i]) batch->addChild(labels_[i], kLabelZ, kLabelTags[i]);
    }
    placeLabels();
}

int HistoryGame10::getItemSlot(int item) const {
    return item >= 1 && item <= kItems ? itemSlot_[item - 1] : 0;
}

int HistoryGame10::getLabelSlot(int item) const {
    return item >= 1 && item <= kItems ? labelSlot_[item - 1] : 0;
}

Sprite* HistoryGame10::itemSprite(int item) const {
    return item >= 1 && item <= kItems ? items_[item - 1] : nullptr;
}

void HistoryGame10::gamelevel1(float) {
    needed_ = 0;
    ticked_ = 0;
    counted_.fill(false);
    labelSlot_ = {1, 2, 3};
    if (wave_ <= 2)
        dealSameLabels();
    else
        dealMovedLabels();
    dropWave();
}

// The labels stay put: one item under its own label, and the other two either under theirs too
// or swapped.
void HistoryGame10::dealSameLabels() {
    const int k = Chance::below(kItems), a = (k + 1) % kItems, b = (k + 2) % kItems;
    itemSlot_[k] = labelSlot_[k];
    const bool allMatch = Chance::below(2) == 0;
    itemSlot_[a] = allMatch ? labelSlot_[a] : labelSlot_[b];
    itemSlot_[b] = allMatch ? labelSlot_[b] : labelSlot_[a];
    needed_ = allMatch ? 3 : 1;
}

// The items stand in any order; one label moves over its item, and the other two either over
// theirs too or over each other's. Never 0 or 2 matching columns.
void HistoryGame10::dealMovedLabels() {
    itemSlot_ = kOrders[static_cast<size_t>(Chance::below(static_cast<int>(kOrders.size())))];
    const int k = Chance::below(kItems), a = (k + 1) % kItems, b = (k + 2) % kItems;
    labelSlot_[k] = itemSlot_[k];
    const bool allMatch = Chance::below(2) == 0;
    labelSlot_[a] = allMatch ? itemSlot_[a] : itemSlot_[b];
    labelSlot_[b] = allMatch ? itemSlot_[b] : itemSlot_[a];
    needed_ = allMatch ? 3 : 1;
    placeLabels();
}

void HistoryGame10::placeLabels() {
    for (int i = 0; i < kItems; ++i)
        if (labels_[i]) labels_[i]->setPosition(slotX(labelSlot_[i]), labelY());
}

// 150 below the top, but never under the hurry-up hint's row: the hint blinks over the middle
// column in the last seconds, just when the labels must be read quickly.
float HistoryGame10::labelY() const {
    const float H = View::height();
    const float hintBottom = H * 45 / 54 - frameSize("SuDuTiShi.png").height / 2;
    const float labelHalf = frameSize(std::string(kLabelNames[0]) + ".png").height / 2;
    return std::min(H - kLabelDrop, hintBottom - kHintGap - labelHalf);
}

void HistoryGame10::dropWave() {
    const float H = View::height();
    waveLayer_ = Layer::create();
    waveLayer_->setPosition(0, H);
    addChild(waveLayer_, kWaveLayerZ, kTagWaveLayer);
    for (int i = 0; i < kItems; ++i) {
        items_[i] = Sprite::createWithFrame(kItemFrames[i]);
        if (!items_[i]) continue;
        items_[i]->setPosition(slotX(itemSlot_[i]), H / 2);
        waveLayer_->addChild(items_[i]);
    }
    waveLayer_->runAction(Sequence::create(MoveTo::create(slide_.value, {0, 0}),
                                           CallFunc::create([this] { movecanupdate(); })));
}

void HistoryGame10::movecanupdate() {
    movable_ = true;
}

void HistoryGame10::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        int column = 0;
        for (int c = 0; c < kItems && column == 0; ++c)
            if (isInSprite(touch, panels_[c])) column = c + 1;
        if (column == 0) continue;
        audio().playEffect("button_music.mp3", false);
        if (!tick(column)) {
            movable_ = false;
            ++wave_;
            judgeRight(2);
            return;
        }
    }
    if (ticked_ == needed_) {
        movable_ = false;
        ++won_;
        ++wave_;
        judgeRight(1);
    }
}

bool HistoryGame10::tick(int column) {
    for (int i = 0; i < kItems; ++i) {
        if (itemSlot_[i] != column) continue;
        if (itemSlot_[i] != labelSlot_[i]) return false;
        if (items_[i]) items_[i]->setColor(kTicked);
        if (!counted_[i]) ++ticked_;
        counted_[i] = true;
    }
    return true;
}

void HistoryGame10::judgeRight(float verdict) {
    slide_.shrink();
    const bool won = verdict == 1;
    if (won) {
        audio().playEffect("right_music.mp3", false);
        addTime(kBonusTicks);
        riseBonus("game2_onesecond.png", this, kBonusZ);
    } else {
        audio().playEffect("wrong_music.mp3", false);
    }
    const Verdict how{kVerdictZ, kTagVerdict, kVerdictSeconds, kVerdictBlinks,
                      Vec2{View::width() / 2, View::height() * 3 / 4}};
    blinkVerdict(won ? "res2right.png" : "res2wrong.png", this, how, [this] { nextLevel(); });
}

void HistoryGame10::nextLevel() {
    if (waveLayer_) waveLayer_->removeFromParent();
    waveLayer_ = nullptr;
    items_.fill(nullptr);
    gamelevel1(0);
}
