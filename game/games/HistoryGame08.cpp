#include "games/HistoryGame08.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <array>

using namespace stage;

namespace {
constexpr float kBonusTicks = 60; // a full grid gives a second back
constexpr int kBonusZ = 100;      // the rising second, above every badge
constexpr int kWaveLayerZ = 1;
constexpr int kLabelRise = 10;     // a badge's number sits this far above its centre
constexpr float kHudClearance = 6; // between the top row and the display above it
const char* const kStar = "star.png";

// The grids of the first seven waves; from the eighth on, one of the last three by chance.
struct Grid {
    int count, columns, rows;
};
constexpr std::array<Grid, 7> kGrids{
    {{3, 3, 1}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {20, 4, 5}}};

Grid gridForWave(int wave) {
    if (wave <= static_cast<int>(kGrids.size())) return kGrids[static_cast<size_t>(wave - 1)];
    return kGrids[kGrids.size() - 3 + static_cast<size_t>(Chance::below(3))];
}
} // namespace

bool HistoryGame08::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel5_bg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres2.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 1;
    p.touchMode = TouchMode::AllAtOnce;
    // While a grid slides in or gives way, the pause button gives no press feedback; releasing on
    // it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

Node* HistoryGame08::badge(int index) const {
    return badgeBatch_ ? badgeBatch_->getChildByTag(index) : nullptr;
}

int HistoryGame08::starsOn(int index) const {
    Node* b = badge(index);
    return b ? static_cast<int>(b->getChildrenCount()) : 0;
}

void HistoryGame08::gamelevel(int count, int columns, int rows) {
    fullBadges_ = 0;
    badgeCount_ = count;
    fullTarget_ = count;
    waveLayer_ = Layer::create();
    waveLayer_->setPosition(View::width(), 0);
    addChild(waveLayer_, kWaveLayerZ, kTagWaveLayer);
    badgeBatch_ = SpriteBatch::create("gameres2.png");
    waveLayer_->addChild(badgeBatch_, kBadgeZ);

    const std::string frame = "startubiao" + std::to_string(Chance::below(3) + 1) + ".png";
    for (int i = 0; i < count; ++i)
        placeBadge(i, columns, rows, frame);
    waveLayer_->setScale(fitScale(rows));
    waveLayer_->runAction(Sequence::create(MoveTo::create(slide_.value, {0, 0}),
                                           CallFunc::create([this] { movecanupdate(); })));
}

void HistoryGame08::placeBadge(int index, int columns, int rows, const std::string& frame) {
    Sprite* b = Sprite::createWithFrame(frame);
    if (!b) return;
    // A grid centred on the screen, filled row by row from the top.
    const int xo = (columns * 110 - 110) / 2, yo = (rows * 110 - 110) / 2;
    const float x = View::width() / 2 - static_cast<float>(xo) + static_cast<float>(index % columns) * kPitch;
    const float y =
        View::height() / 2 + static_cast<float>(yo) - static_cast<float>(index / columns) * kPitch;
    b->setPosition(x, y);
    badgeBatch_->addChild(b, 0, index);
    for (int k = Chance::below(kFull); k > 0; --k)
        addStar(b);
    if (TextLabel* number = TextLabel::create(std::to_string(index + 1), "Helvetica-Bold", 30)) {
        number->setColor({255, 255, 255});
        number->setPosition(x, y + kLabelRise);
        waveLayer_->addChild(number, kLabelZ);
    }
}

float HistoryGame08::fitScale(int rows) const {
    // The layer scales about the screen's centre: the top row has to clear the pause button and
    // the bar, which on a short screen come down to where a grid of five rows reaches.
    float hudBottom = View::height();
    for (Node* hud : {pauseButton(), getChildByTag(kTagBarBack)})
        if (hud) hudBottom = std::min(hudBottom, hud->boundingBox().minY());
    const Size badge = frameSize("startubiao1.png");
    const float reach = static_cast<float>((rows * 110 - 110) / 2) + badge.height / 2 + kHudClearance;
    const float room = hudBottom - View::height() / 2;
    return reach > room && reach > 0 ? std::max(0.0f, room) / reach : 1.0f;
}

void HistoryGame08::addStar(Node* badge) {
    Sprite* star = Sprite::createWithFrame(kStar);
    if (!star) return;
    const Size s = star->getContentSize();
    const float k = static_cast<float>(badge->getChildrenCount());
    star->setPosition(s.width / 2 + k * (badge->getContentSize().width / 2 - s.width / 2), s.height / 2);
    badge->addChild(star);
}

void HistoryGame08::movecanupdate() {
    movable_ = true;
}

void HistoryGame08::touchesBegan(const std::vector<Touch*>& touches) {
    const int n = badgeCount_;
    // Two fingers on one badge in the same event are two taps.
    for (Touch* touch : touches)
        for (int i = 0; i < n; ++i)
            if (Node* b = badge(i); isInSprite(touch, b)) tapBadge(b);
    if (fullBadges_ != fullTarget_) return;
    movable_ = false;
    // Counted first: with no rising picture to wait for, the next grid comes within judgeRight.
    badgeTotal_ += badgeCount_;
    judgeRight(0);
}

void HistoryGame08::tapBadge(Node* b) {
    Stage::get().audio().playEffect("button_music.mp3", false);
    if (static_cast<int>(b->getChildrenCount()) >= kFull) {
        b->removeAllChildren();
        --fullBadges_;
        return;
    }
    addStar(b);
    if (static_cast<int>(b->getChildrenCount()) == kFull) ++fullBadges_;
}

void HistoryGame08::judgeRight(float) {
    slide_.shrink();
    addTime(kBonusTicks);
    riseBonus("game2_onesecond.png", badgeBatch_, kBonusZ, [this] { deleteaddtimenum(); });
}

void HistoryGame08::deleteaddtimenum() {
    nextLevel();
}

void HistoryGame08::nextLevel() {
    if (waveLayer_) waveLayer_->removeFromParent();
    waveLayer_ = nullptr;
    badgeBatch_ = nullptr;
    ++wave_;
    const Grid grid = gridForWave(wave_);
    gamelevel(grid.count, grid.columns, grid.rows);
}
