/*
 * Runs a tapping game in three columns, where water jumps between taps at random and a touch
 * scores only in the column where it runs. buildGame lays out the sprites once; gamelevel then
 * moves the water and sets the timer whose updatetime calls it again, so the jumps keep themselves
 * going. A touch passes from touchBegan through takenColumn to wash, which looks the column up in
 * running_, while open_ says which columns accept a touch. Columns count from 1 and the arrays
 * from 0.
 */
#include "games/HistoryGame01.h"
#include "ui/View.h"

#include "level/SWSpritePlayForTexturePacker.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <cstdlib>

using namespace stage;

namespace {
const char* const kPanelFrames[] = {"xishoushoujibg.png", "xishouqianbaobg.png", "xishouyaoshibg.png"};
// How far the water's middle stands above the basins' middle: the stream then falls from the taps
// onto the basins' water and the washing hands sit in the basins.
constexpr float kWashAboveBasin = 140;
} // namespace

bool HistoryGame01::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel7_bg.png", true, 1, 10086};
    p.unloadSheets = {"walkLine.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"gameres1.plist"};
    p.gameBatch = {"gameres1.png", 2, 8888};
    return initGame(p);
}

float HistoryGame01::columnCentre(int column) const {
    // The middle of each third of the view: at a width of 600 the columns stand at 100, 300 and
    // 500.
    return View::width() * static_cast<float>(2 * column - 1) / 6;
}

// The panels stand on the foot of the screen whatever its height, so the taps, the water and the
// hands take their height from the basins on them rather than from the screen's middle.
float HistoryGame01::washLine() const {
    // The hand is placed 150 below this line, so 10 under the basins' middle, and the spray 100
    // below it, so 40 above that middle.
    return basinY_ + kWashAboveBasin;
}

int HistoryGame01::getRunningColumn() const {
    for (int k = 0; k < 3; ++k)
        if (running_[k]) return k + 1;
    return 0;
}

void HistoryGame01::buildGame() {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    for (int k = 1; k <= 3; ++k) {
        const float x = columnCentre(k);
        if (Sprite* panel = Sprite::createWithFrame(kPanelFrames[k - 1])) {
            panel->setPosition(x, panel->getContentSize().height * 0.5f);
            // The first panel alone sets the height, before washLine() or a basin uses it, so the
            // three basins stand level even if the panels differ.
            if (k == 1) basinY_ = panel->getContentSize().height * 0.5f;
            batch->addChild(panel, 2, kPanelTags[k - 1]);
            panels_[k - 1] = panel;
        }
        if (Sprite* basin = Sprite::createWithFrame("wash.png")) {
            basin->setPosition(x, basinY_);
            batch->addChild(basin, 3);
        }
        if (Sprite* tap = Sprite::createWithFrame("water_faucet.png")) {
            // Anchored at its bottom right corner, the tap ends half a water frame above
            // washLine(), where the stream begins.
            tap->setAnchorPoint({1, 0});
            tap->setPosition(x + 5, washLine() + frameSize("water1.png").height * 0.5f);
            batch->addChild(tap, 4);
        }
    }
    water_ = SWSpritePlayForTexturePacker::createPlay("water", 1, 2, 0.3f, true);
    if (water_) {
        water_->setVisible(false);
        water_->setPosition(columnCentre(1), washLine());
        batch->addChild(water_, 5, kTagWater);
    }
}

void HistoryGame01::gamelevel() {
    open_.fill(true);
    // The running tap is not left out of the draw, so the water may stay where it is.
    const int d = Chance::below(3) + 1;
    running_.fill(false);
    running_[d - 1] = true;
    if (water_) {
        water_->setVisible(true);
        water_->setPosition(columnCentre(d), washLine());
    }
    const float t = static_cast<float>(Chance::between(5, 20)) * 0.1f;
    // Each jump draws its own wait, so the timer is replaced under the same name; a draw of 12
    // gives 1.2 s.
    unschedule("updatetime");
    schedule([this](float dt) { updatetime(dt); }, "updatetime", t);
}

void HistoryGame01::updatetime(float) {
    gamelevel();
}

int HistoryGame01::takenColumn(const Touch* touch) const {
    const float W = View::width(), x = touch->getLocation().x;
    for (int k = 1; k <= 3; ++k) {
        // A border belongs to one strip only: at a width of 600, x = 200 is column 2, and the last
        // strip also takes the right edge. A closed column is passed over and the search goes on.
        const bool inStrip = k == 3 ? x >= W * 2 / 3 && x <= W : x >= W * (k - 1) / 3 && x < W * k / 3;
        if ((isInSprite(touch, panels_[k - 1]) || inStrip) && open_[k - 1]) return k;
    }
    return 0;
}

void HistoryGame01::touchBegan(Touch* touch) {
    const int k = takenColumn(touch);
    if (k == 0) return;
    // One basin at a time: a second finger elsewhere waits for this one to lift.
    for (int other = 1; other <= 3; ++other)
        open_[other - 1] = other == k;
    wash(k);
}

void HistoryGame01::touchEnded(Touch*) {
    open_.fill(true);
}

void HistoryGame01::wash(int column) {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    const float x = columnCentre(column), y = washLine() - 100;
    showHand(x);
    Sprite* spray = SWSpritePlayForTexturePacker::createPlay("waterspray", 1, 2, 0.3f, true);
    if (spray) {
        spray->setPosition(x, y);
        spray->runAction(Sequence::create(DelayTime::create(0.4f), RemoveSelf::create()));
        batch->addChild(spray, 7);
    }
    if (running_[column - 1]) {
        Stage::get().audio().playEffect("washhand_music.mp3", false);
        ++washes_;
        floatUp("wateronesecond.png", x, 8);
    } else {
        // The hand shows on a miss too, but without spray.
        if (spray) spray->setVisible(false);
        // At 4 the miss sign goes behind the hand at 6, while the point sign at 8 stands in front
        // of it.
        floatUp("miss.png", x, 4);
    }
}

void HistoryGame01::showHand(float x) {
    Sprite* hand = Sprite::createWithFrame("hand1.png");
    if (!hand) return;
    hand->setPosition(x, washLine() - 150);
    hand->runAction(Sequence::create(Animate::create({"hand1.png", "hand2.png", "hand1.png"}, 0.1f),
                                     DelayTime::create(0.1f), RemoveSelf::create()));
    // Relies on wash having checked that the batch exists, as floatUp does.
    gameBatch()->addChild(hand, 6);
}

void HistoryGame01::floatUp(const char* frame, float x, int z) {
    Sprite* sign = Sprite::createWithFrame(frame);
    if (!sign) return;
    sign->setPosition(x, washLine() - 100);
    sign->runAction(
        Sequence::create(MoveBy::create(0.2f, {0, 80}), DelayTime::create(0.1f), RemoveSelf::create()));
    gameBatch()->addChild(sign, z);
}
