/*
 * Builds three pencils of random length and lets the player trim them, one segment a press, until
 * all are equal. gamelevel1 builds a column per colour and each rises from behind the buttons. A
 * press goes through trim, which updates lengths_ and the segments, and then either fails the set
 * at length 0 or, if the pencils are level, starts a short wait. Both verdicts end in nextLevel,
 * which removes the columns and builds new ones, while the buttons stay.
 */
#include "games/HistoryGame05.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <vector>

using namespace stage;

namespace {
// The frames for one colour. Colours are numbered 1 to 3 throughout, so colour c is entry c - 1
// here and in lengths_ and buttons_.
struct Colour {
    const char* button;
    const char* base;
    const char* body;
    const char* head;
};
// Green, red, yellow; the green base frame carries its name as the sheet has it.
const Colour kColours[] = {
    {"pencil_button1.png", "pebcilgreenbg.png", "pencilgreen.png", "pencilgreenhead.png"},
    {"pencil_button2.png", "pencilredbg.png", "pencilred.png", "pencilredhead.png"},
    {"pencil_button3.png", "pencilyellowbg.png", "pencilyellow.png", "pencilyellowhead.png"},
};
// These orders belong to two levels. The columns' 5 is weighed against the game batch's 6, which
// puts the pencils behind the buttons; the buttons' 10 and the effect's 12 count only inside that
// batch.
constexpr int kButtonZ = 10, kColumnZ = 5, kEffectZ = 12, kVerdictZ = 13, kSecondZ = 100;
constexpr float kBaseGap = 30;    // between a button's top and its pencil's base
constexpr float kEffectRise = 50; // the trim flash sits this far above the head's foot
constexpr float kLevelledWait = 0.5f;
constexpr float kSecondBackTicks = 60;
const char* const kTrimStepFrame = "pencilred.png"; // every body frame is this tall

int drawLength() {
    // Never 0, as that length means a pencil trimmed away. Cutting down to the shortest pencil
    // therefore always levels a set.
    return 1 + Chance::below(HistoryGame05::kMaxLength);
}
} // namespace

bool HistoryGame05::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel7_bg.png", false, 1, -1};
    p.unloadSheets = {"walkLine.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"gameres1.plist"};
    p.gameBatch = {"gameres1.png", 6, kTagGameBatch};
    p.z.hudBatch = 7;
    p.z.secondBatch = 7;
    p.z.timeLabel = 10;
    p.z.pauseButton = 6;
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame05::buildGame() {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    // Button 1 from the left edge, button 2 centred, button 3 against button 2's right side.
    float nextLeft = 0;
    for (int c = 1; c <= 3; ++c) {
        Sprite* button = Sprite::createWithFrame(kColours[c - 1].button);
        if (!button) continue;
        const Size s = button->getContentSize();
        // In a view 640 wide with buttons of 200, button 2 is centred at 320 and ends at 420, so
        // button 3 is centred at 520.
        float x = c == 1 ? s.width / 2 : c == 2 ? View::width() / 2 : nextLeft + s.width / 2;
        button->setPosition(x, s.height / 2);
        batch->addChild(button, kButtonZ, kButtonTags[c - 1]);
        buttons_[c - 1] = button;
        nextLeft = x + s.width / 2;
    }
}

int HistoryGame05::getLength(int colour) const {
    return colour >= 1 && colour <= 3 ? lengths_[colour - 1] : 0;
}

SpriteBatch* HistoryGame05::columnBatch(int colour) const {
    if (colour < 1 || colour > 3) return nullptr;
    // Looked up by tag on each call because every new set replaces the columns, and a kept pointer
    // would go stale.
    Node* column = getChildByTag(kColumnTags[colour - 1]);
    return column ? dynamic_cast<SpriteBatch*>(column->getChildByTag(kTagColumnBatch)) : nullptr;
}

void HistoryGame05::gamelevel1(float) {
    lengths_.fill(0);
    // The order matters: the third pencil's length is checked against the first two, which must be
    // drawn by then.
    for (int c = 1; c <= 3; ++c)
        buildColumn(c);
}

void HistoryGame05::buildColumn(int colour) {
    const Colour& look = kColours[colour - 1];
    Layer* column = Layer::create();
    column->setPosition(0, 0);
    addChild(column, kColumnZ, kColumnTags[colour - 1]);
    SpriteBatch* batch = SpriteBatch::create("gameres1.png");
    if (!batch) return;
    column->addChild(batch, 1, kTagColumnBatch);
    Sprite* base = Sprite::createWithFrame(look.base);
    Sprite* button = buttons_[colour - 1];
    if (!base || !button) return;
    const Size b = base->getContentSize();
    // A button stands on the screen's bottom edge, so its height is also its top. With a button of
    // 100 and a base of 40 the centre is 150, which leaves the gap of 30 below the base.
    base->setPosition(button->getPositionX(), button->getContentSize().height + b.height / 2 + kBaseGap);
    batch->addChild(base);
    setPencilPosition(base, column, look.body, look.head, colour, batch);
}

void HistoryGame05::setPencilPosition(Sprite* base, Node* column, const std::string& body,
                                      const std::string& head, int colour, SpriteBatch* batch) {
    // The redraw below can end only if kMaxLength allows more than one length.
    int n = drawLength();
    // The set must need trimming: the last pencil never matches two equal ones.
    if (colour == 3 && lengths_[0] == lengths_[1])
        while (n == lengths_[0])
            n = drawLength();
    lengths_[colour - 1] = n;

    const float baseH = base->getContentSize().height;
    const float foot = base->getPositionY() + baseH / 2;
    const float bodyH = frameSize(body).height;
    float headY = foot, headH = 0;
    // Segments are tagged 1 to n from the bottom up with the head last, and trim relies on that.
    // With a foot at 170, bodies of 30 and n = 3 they stand at 170, 200 and 230; with n = 1 there
    // is only the head.
    for (int i = 1; i <= n; ++i) {
        Sprite* segment = Sprite::createWithFrame(i < n ? body : head);
        if (!segment) continue;
        segment->setAnchorPoint({0.5f, 0});
        segment->setPosition(base->getPositionX(), foot + static_cast<float>(i - 1) * bodyH);
        batch->addChild(segment, 0, i);
        if (i == n) {
            headY = segment->getPositionY();
            headH = segment->getContentSize().height;
        }
    }
    // The pencil starts with its tip just under the base's height, hidden behind the buttons.
    column->setPosition(0, -(headY - baseH + headH));
    // With the head at 230, 50 tall, and a base of 40, the column starts at -240, which brings the
    // tip from 280 down to 40. Each column takes riseTime_ whatever its length, so long and short
    // pencils arrive together.
    column->runAction(
        Sequence::create(MoveTo::create(riseTime_, {0, 0}), CallFunc::create([this] { movecanupdate(); })));
}

void HistoryGame05::movecanupdate() {
    movable_ = true;
}

void HistoryGame05::touchBegan(Touch* touch) {
    for (int c = 1; c <= 3; ++c) {
        if (isInSprite(touch, buttons_[c - 1])) {
            press(c);
            return;
        }
    }
}

bool HistoryGame05::levelled() const {
    return lengths_[0] == lengths_[1] && lengths_[1] == lengths_[2];
}

void HistoryGame05::press(int colour) {
    Audio& audio = Stage::get().audio();
    audio.playEffect("button_music.mp3", false);
    // Any press while a levelled set waits for its verdict takes the pass back.
    unschedule("timelapse");
    trim(colour);
    // Tested before levelled, because a pencil at 0 loses the set whatever the others are. From 1,
    // 1, 1 one press too many gives 0, 1, 1 and fails at once.
    if (lengths_[colour - 1] == 0) {
        audio.playEffect("wrong_music.mp3", false);
        movable_ = false;
        judgeRight(2);
        return;
    }
    // From 2, 2, 2 a further press within the wait gives 1, 2, 2, and the set has to be levelled
    // again.
    if (levelled()) scheduleOnce([this](float dt) { timelapse(dt); }, kLevelledWait, "timelapse");
}

void HistoryGame05::trim(int colour) {
    SpriteBatch* batch = columnBatch(colour);
    int& length = lengths_[colour - 1];
    if (length <= 0) return;
    // The count drops even when there is no picture to trim, since the verdict rests on lengths_
    // alone.
    --length;
    if (!batch) return;
    std::vector<Node*> segments;
    for (int i = 1; i <= length + 1; ++i)
        if (Node* segment = batch->getChildByTag(i)) segments.push_back(segment);
    if (segments.empty()) return;

    if (Sprite* effect = Sprite::createWithFrame("effect.png")) {
        const Vec2 at = segments.back()->getPosition();
        // Taken before the segments sink, so the flash marks where the head was. A column at rest
        // stands at 0, 0, which lets its coordinates serve in the game batch too.
        effect->setPosition(at.x, at.y + kEffectRise);
        effect->runAction(Sequence::create(FadeOut::create(0.2f),
                                           CallFunc::create([this](Node* n) { updatepencileffect(n); })));
        if (gameBatch()) gameBatch()->addChild(effect, kEffectZ);
    }
    // The bottom segment goes and the rest sink one step, so the head stays on top.
    const float step = frameSize(kTrimStepFrame).height;
    for (Node* segment : segments) {
        // Tags 1, 2, 3 become 0, 1, 2, so the numbering starts at 1 again once the bottom segment,
        // now 0, is removed.
        segment->setTag(segment->getTag() - 1);
        segment->setPositionY(segment->getPositionY() - step);
    }
    segments.front()->removeFromParent();
}

void HistoryGame05::timelapse(float) {
    Stage::get().audio().playEffect("right_music.mp3", false);
    movable_ = false;
    ++levelled_;
    judgeRight(1);
}

void HistoryGame05::judgeRight(float verdict) {
    const Verdict how{.z = kVerdictZ, .blinks = 2};
    // A right set gives 60 ticks back, a wrong one changes no time here. Both go on to a new set
    // once the verdict has blinked.
    if (verdict == 1) {
        // Only a time now above ten seconds lets the warning sound again here.
        addTime(kSecondBackTicks, Rearm::AboveTen);
        riseBonus("game1_onesecond.png", nullptr, kSecondZ);
        blinkVerdict("res1right.png", gameBatch(), how, [this] { nextLevel(); });
    } else {
        blinkVerdict("res1wrong.png", gameBatch(), how, [this] { nextLevel(); });
    }
}

void HistoryGame05::nextLevel() {
    // Removing a column takes its batch and segments along. It must come before gamelevel1, which
    // gives the new columns the same tags.
    for (int tag : kColumnTags)
        removeChildByTag(tag);
    gamelevel1(0);
}

void HistoryGame05::updatepencileffect(Node* effect) {
    if (effect) effect->removeFromParent();
}
