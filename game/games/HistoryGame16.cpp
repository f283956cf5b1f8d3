/*
 * Scatters waves of turning number buttons over a board and judges each tap against the smallest
 * number still listed. gamelevel picks the count, ButtonBoard finds the centres and addButton
 * fills buttonList_; touchBegan then sends a tap to rightTap or wrongTap. Neither moves the game
 * on itself: that waits for the fades they start, whose callbacks deleteButton and deletejudge
 * call nextLevel, which scores, clears and calls gamelevel again. Each callback carries the
 * layout_ value of its own wave, so a fade that ends late can't end the wave after it.
 */
#include "games/HistoryGame16.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/TextLabel.h"

#include <algorithm>
#include <cmath>

using namespace stage;

namespace {
constexpr float kBoardBottom = 108; // the chalk ledge
constexpr float kBoardTop = 94;     // the frame and the display above it
constexpr float kMarkHalf = 14;     // half a star mark of the bar, which sits at 8/9 of the height
constexpr float kFadeSeconds = 0.2f;
constexpr float kBonusTicks = 60;
constexpr int kNoButton = 1000; // above every number a wave can hold
constexpr int kMarkZ = 100;

// Left squared, since buttonAt only compares distances and needs no root.
float distance2(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
} // namespace

// --- Laying out a wave ---

HistoryGame16::ButtonBoard HistoryGame16::ButtonBoard::forView(float W, float H, Size button) {
    ButtonBoard board;
    board.button = button;
    board.lowest = {button.width / 2, button.height / 2 + kBoardBottom};
    board.spanX = static_cast<int>(W - button.width);
    // On a tall screen the bar comes down further than the frame: keep the buttons under it.
    const float top = std::max(kBoardTop, H / 9 + kMarkHalf);
    // On a 960 high view H / 9 + 14 is about 120.7, more than 94, so buttons 100 high get 960 -
    // 120.7 - 100 - 108 = 631 units. The bar decides once H is above 720.
    board.spanY = static_cast<int>(H - top - button.height - kBoardBottom);
    return board;
}

Vec2 HistoryGame16::ButtonBoard::draw() const {
    const float x = static_cast<float>(Chance::below(spanX)) + lowest.x;
    const float y = static_cast<float>(Chance::below(spanY)) + lowest.y;
    return {std::floor(x), std::floor(y)};
}

bool HistoryGame16::ButtonBoard::clear(Vec2 at, const std::vector<Vec2>& taken) const {
    return std::none_of(taken.begin(), taken.end(), [&](Vec2 other) {
        // Two upright boxes collide only when they are close on both axes. The <= makes boxes that
        // merely touch count as colliding.
        return std::abs(at.x - other.x) <= button.width && std::abs(at.y - other.y) <= button.height;
    });
}

std::vector<Vec2> HistoryGame16::ButtonBoard::layOut(int count) const {
    std::vector<Vec2> taken;
    while (static_cast<int>(taken.size()) < count) {
        Vec2 at = draw();
        // n starts at 1 because the draw above is already the first of the kDraws.
        for (int n = 1; !clear(at, taken) && n < kDraws; ++n)
            at = draw();
        // The ones already down can leave no room anywhere: drawing again might never end.
        if (!clear(at, taken)) return grid(count);
        taken.push_back(at);
    }
    return taken;
}

// Cells spread evenly over the board, a button's size and one unit apart at the least.
std::vector<Vec2> HistoryGame16::ButtonBoard::grid(int count) const {
    auto cells = [](int span, float size, float& step) {
        // draw reaches offsets 0 to span - 1, so the last cell may lie no further out. With a span
        // of 401 and a size of 99, usable is 400, which gives 400 / 100 + 1 = 5 cells, 100 apart.
        const float usable = static_cast<float>(std::max(0, span - 1));
        const int n = static_cast<int>(usable / (size + 1)) + 1;
        // A single cell would divide by zero here, so it stays at the lowest centre with a step of
        // 0.
        step = n > 1 ? usable / static_cast<float>(n - 1) : 0;
        return n;
    };
    float stepX = 0, stepY = 0;
    const int columns = cells(spanX, button.width, stepX), rows = cells(spanY, button.height, stepY);
    std::vector<Vec2> free;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            free.push_back(lowest + Vec2{stepX * static_cast<float>(i), stepY * static_cast<float>(j)});
    // Shuffles from the back, swapping each cell with one at or before it, so that the cut to
    // count below keeps a random choice and not just the bottom rows.
    for (size_t i = free.size(); i > 1; --i)
        std::swap(free[i - 1], free[static_cast<size_t>(Chance::below(static_cast<int>(i)))]);
    if (static_cast<int>(free.size()) < count)
        logWarning("the board holds " + std::to_string(free.size()) + " number buttons, not " +
                   std::to_string(count));
    free.resize(std::min(free.size(), static_cast<size_t>(std::max(0, count))));
    return free;
}

// --- The level ---

bool HistoryGame16::init() {
    GameParams p = registeredParams();
    p.background = {"blackboardbg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres3.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 2;
    // Before the go sign the pause button gives no press; releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame16::gamelevel(float wave) {
    if (!failed_) {
        // Waves 1 to 3 keep the starting 3 buttons, wave 4 has 4 and wave 10 has 10. Wave 11 would
        // make 11, so the count is drawn anew from 3 to 10 and grows from there. A failed wave
        // skips this and repeats its count.
        if (wave > 3) ++buttonNum_;
        if (buttonNum_ > kMostButtons) buttonNum_ = Chance::below(8) + 3;
    }
    failed_ = false;
    buttonList_.clear();
    // From here on, fades started in the previous wave no longer match and only remove their own
    // nodes.
    ++layout_;
    const ButtonBoard board = ButtonBoard::forView(View::width(), View::height(), frameSize("numButton.png"));
    const std::vector<Vec2> centres = board.layOut(buttonNum_);
    // Each button gets its own block of ten: the first 0 to 9, the second 10 to 19, the tenth 90
    // to 99. So no two numbers are equal, and the smallest is never in doubt.
    for (size_t d = 0; d < centres.size(); ++d)
        addButton(Chance::below(10) + 10 * static_cast<int>(d), centres[d]);
    // Counted from the list, not from buttonNum_, because the grid may hold fewer and addButton
    // may add none; otherwise remainingNum_ could never reach 0.
    waveButtonNum_ = remainingNum_ = static_cast<int>(buttonList_.size());
}

void HistoryGame16::addButton(int number, Vec2 at) {
    SWheadestSprite* button = SWheadestSprite::createHeadest("numButton", number);
    if (!button) return;
    button->setPosition(at);
    if (BitmapLabel* label = BitmapLabel::create(std::to_string(number), "buttonNum.fnt")) {
        const Size s = button->getContentSize();
        label->setPosition(s.width / 2, s.height / 2);
        button->addChild(label, 1, kTagNumberLabel);
    }
    addChild(button, 1);
    // Half a turn takes 7 to 10 seconds, in either direction.
    const float seconds = static_cast<float>(Chance::below(31) + 70) * 0.1f;
    const float degrees = Chance::below(2) == 1 ? -180.0f : 180.0f;
    button->runAction(RepeatForever::create(RotateBy::create(seconds, degrees)));
    buttonList_.emplace_back(button);
}

void HistoryGame16::touchBegan(Touch* touch) {
    SWheadestSprite* button = buttonAt(touch);
    if (!button) return;
    int smallest = kNoButton;
    for (const auto& b : buttonList_)
        smallest = std::min(smallest, b->getDirection());
    audio().playEffect("button_music.mp3", false);
    if (button->getDirection() == smallest)
        rightTap(button);
    else
        wrongTap(button);
}

// A turning button's box reaches past its corners into a close neighbour's; a touch belongs to
// the button whose centre is nearest, so it never judges two.
SWheadestSprite* HistoryGame16::buttonAt(const Touch* touch) const {
    SWheadestSprite* nearest = nullptr;
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    for (const auto& b : buttonList_) {
        if (!isInSprite(touch, b.get())) continue;
        if (!nearest || distance2(at, b->getPosition()) < distance2(at, nearest->getPosition()))
            nearest = b.get();
    }
    return nearest;
}

void HistoryGame16::rightTap(SWheadestSprite* button) {
    showMark("blackboard_right.png", button->getPosition());
    // Leaves the list at once, so it can't be tapped again while it fades and the next number
    // becomes the smallest. The node itself stays on the level until deleteButton.
    std::erase(buttonList_, RefPtr<SWheadestSprite>(button));
    const int layout = layout_;
    button->runAction(
        Sequence::create(FadeOut::create(kFadeSeconds),
                         CallFunc::create([this, layout](Node* n) { deleteButton(n, layout); })));
    if (Node* label = button->getChildByTag(kTagNumberLabel)) label->runAction(FadeOut::create(0.5f));
    --remainingNum_;
    // A wave failed by an earlier tap is not won by tapping the rest.
    if (remainingNum_ == 0 && !failed_) {
        audio().playEffect("right_music.mp3", false);
        showPlus();
    }
}

void HistoryGame16::wrongTap(SWheadestSprite* button) {
    failed_ = true;
    showMark("blackboard_wrong.png", button->getPosition());
    // Unlike a right button, this one stays in buttonList_, so the smallest number is unchanged
    // and the list still holds it after RemoveSelf, until nextLevel clears the list.
    button->runAction(Sequence::create(FadeOut::create(kFadeSeconds), RemoveSelf::create()));
    if (Node* label = button->getChildByTag(kTagNumberLabel)) label->runAction(FadeOut::create(kFadeSeconds));
}

void HistoryGame16::showMark(const char* frame, Vec2 at) {
    Sprite* mark = Sprite::createWithFrame(frame);
    if (!mark) return;
    mark->setPosition(at);
    const int layout = layout_;
    mark->runAction(Sequence::create(FadeOut::create(kFadeSeconds),
                                     CallFunc::create([this, layout](Node* n) { deletejudge(n, layout); })));
    addChild(mark, kMarkZ);
}

void HistoryGame16::showPlus() {
    TextLabel* plus = TextLabel::create("+" + std::to_string(waveButtonNum_), "STHeitiK-Light", 100);
    if (!plus) return;
    plus->setColor({255, 255, 255});
    plus->setPosition(View::width() / 2, View::height() * 3 / 4);
    plus->runAction(Sequence::create(Spawn::create(FadeOut::create(0.5f), MoveBy::create(0.5f, {0, 50})),
                                     RemoveSelf::create()));
    addChild(plus, kMarkZ);
}

void HistoryGame16::deleteButton(Node* button, int layout) {
    button->removeFromParent();
    // When the last two buttons are tapped within one fade, remainingNum_ is already 0 as the
    // first fade ends, and that one wins the wave. The second then arrives with an old layout and
    // must not win again.
    if (layout != layout_ || remainingNum_ != 0 || failed_) return;
    addTime(kBonusTicks);
    riseBonus("game3_onesecond.png", this, kMarkZ);
    nextLevel();
}

void HistoryGame16::deletejudge(Node* mark, int layout) {
    // With failed_ set, the first mark of this layout to finish fading ends the wave; nextLevel
    // raises layout_, which turns the others away.
    mark->removeFromParent();
    // A second wrong mark of a wave already laid out again only goes.
    if (failed_ && layout == layout_) nextLevel();
}

void HistoryGame16::nextLevel() {
    // Must be read before gamelevel, which resets failed_. After a failure waveNum_ and the score
    // stay as they are.
    if (!failed_) {
        ++waveNum_;
        buttonTotal_ += waveButtonNum_;
    }
    // Only a failed wave still has buttons listed here; a won one has ticked them all off.
    for (const auto& b : buttonList_)
        b->removeFromParent();
    buttonList_.clear();
    gamelevel(static_cast<float>(waveNum_));
}
