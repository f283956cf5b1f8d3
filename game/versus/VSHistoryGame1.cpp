/*
 * Runs the two-player paper-roll race. Touches and keys set a speed for one side, and the
 * per-frame update turns that speed into paper used, from which the roll's scale, its counter, the
 * paper's position and the win follow. Both sides share the same code, told apart by a signed
 * direction and a set of tags and frames. The dash strips are kept as pointers, which must be
 * dropped whenever the children are removed. Flicks can be timed only while the update runs,
 * because it alone advances their clock.
 */
#include "versus/VSHistoryGame1.h"

#include "level/PlayKit.h"
#include "menus/MenuParts.h"
#include "ui/SpriteButton.h"

#include "stage/scene/BitmapLabel.h"
#include "stage/scene/ClipNode.h"
#include "stage/scene/Sprite.h"

#include <cmath>

using namespace stage;

namespace {
// A roll is empty once its summed speed reaches 585000, where 1 - 585000 / 900000 is 0.35. At 60
// frames a second a key flick of 900 adds about 42000 before friction stops it, so a full roll
// takes about 14 of them run out one after another.
constexpr double kScalePerSpeedFrame = 1.0 / 900000;
constexpr int kDashes = 500;
constexpr float kKeyNudge = 30; // how far a key's flick visibly drags the strip
constexpr float kReanchorSeconds = 0.2f;

// What differs between the two sides: the upper one runs to the right, the lower to the left.
struct SideLook {
    float dir;
    int rollTag, paperTag, bgTag, clipTag, mTag, countTag;
    const char *paper, *holderFront, *holderBack;
};
// The tag numbers repeat the kTag constants in the header, so the two lists must change together.
constexpr SideLook kUpper{1, 1, 2, 3, 55, 201, 202, "paper_up.png", "frame1_up.png", "frame2_up.png"};
constexpr SideLook kLower{-1, 4, 5, 6, 66, 203, 204, "paper_down.png", "frame1_down.png", "frame2_down.png"};
const SideLook& lookOf(Side side) {
    return side == Side::Upper ? kUpper : kLower;
}
} // namespace

Scene* VSHistoryGame1::scene() {
    return wrapInScene(create());
}

bool VSHistoryGame1::init() {
    MatchLook look;
    look.level = 19;
    look.signZ = 11;
    look.panelZ = 12;
    look.lowerDigitTag = 555;
    look.upperDigitTag = 666;
    look.lowerDigitZ = 10;
    look.upperDigitZ = 9;
    look.upperKeyAt = {W() - 44, H() / 2 + 70};
    look.lowerKeyAt = {W() - 44, H() / 2 - 70};
    return initMatch(look);
}

void VSHistoryGame1::buildRound() {
    gameSceen();
}

void VSHistoryGame1::gameSceen() {
    rolls_ = {};
    swiping = true;
    const float w = W(), h = H();
    if (Sprite* bg = Sprite::create("VSbg1.png")) {
        bg->setPosition(w / 2, h / 2);
        bg->setScaleY(h / bg->getContentSize().height);
        addChild(bg, 1);
    }
    buildFrame();
    buildSide(Side::Upper);
    buildSide(Side::Lower);
}

void VSHistoryGame1::buildSide(Side side) {
    const SideLook& s = lookOf(side);
    const bool upper = side == Side::Upper;
    const float w = W(), h = H();
    const Size p = frameSize(s.paper);
    const float ew = frameSize("ellipsebig.png").width, bh = frameSize("paperbg.png").height;
    auto place = [this](const char* frame, Vec2 at, int z, int tag = -1) {
        return menuparts::addFrame(this, frame, at, z, tag);
    };
    if (upper) {
        place(s.holderFront, {w * 17 / 60 - 2, h * 36 / 40}, 7);
        place(s.holderBack, {w * 17 / 60, h * 32 / 40 + 2}, 2);
    } else {
        place(s.holderFront, {w * 43 / 60 + 2, h * 4 / 40}, 7);
        place(s.holderBack, {w * 43 / 60, h * 8 / 40 - 2}, 2);
    }
    // The roll's outer edge starts level with the end of the paper: the left end for the upper
    // side, the right end for the lower. update() keeps the two together as the roll shrinks.
    const Vec2 rollAt =
        upper ? Vec2{std::floor(w - p.width + ew / 2), h * 7 / 8} : Vec2{std::floor(p.width - ew / 2), h / 8};
    place("ellipsebig.png", rollAt, 4, s.rollTag);
    place("ellipsesmall.png", rollAt, 5);
    Sprite* paper = place(s.paper,
                          upper ? Vec2{w - p.width / 2, rollAt.y - p.height / 2}
                                : Vec2{p.width / 2, rollAt.y + p.height / 2},
                          6, s.paperTag);
    place("paperbg.png", {rollAt.x, rollAt.y - s.dir * bh / 2}, 3, s.bgTag);
    buildStrip(side, paper);

    const float labelY = h / 2 + (upper ? 70 : -70);
    auto label = [&](const char* text, float x, int tag) {
        auto* l = BitmapLabel::create(text, "gameScoreNum.fnt");
        if (!l) return;
        l->setPosition(x, labelY);
        if (upper) l->setRotation(180);
        addChild(l, 2, tag);
    };
    // The upper labels are turned by 180 degrees, so swapping the two x offsets with dir puts the
    // number before the M for each player.
    label("M", w / 2 - 40 * s.dir, s.mTag);
    label("35", w / 2 + 40 * s.dir, s.countTag);
}

// The perforation: a long row of dashes on a layer that the flicks drag, shown only over the paper.
void VSHistoryGame1::buildStrip(Side side, Node* paper) {
    if (!paper) return;
    const SideLook& s = lookOf(side);
    const Rect box = paper->boundingBox();
    const float l = box.minX(), r = box.maxX(), b = box.minY(), t = box.maxY();
    // The dashes show only inside this window, which leaves out 50 units at the roll's end of the
    // paper and 30 along the edge at the height of the roll's centre.
    const Rect stencil = side == Side::Upper ? Rect(l + 50, b + 1, r - l - 50, t - 31 - b)
                                             : Rect(l, b + 30, r - 50 - l, t - b - 30);
    auto* clip = ClipNode::create(stencil);
    addChild(clip, 10, s.clipTag);
    auto* layer = Layer::create();
    clip->addChild(layer);
    strips_[index(side)] = layer;
    const float dh = frameSize("dashed.png").height;
    const Vec2 at = paper->getPosition();
    // k runs from 1 down to -498, which makes 500 dashes: one ahead of the paper's centre, one on
    // it and 498 trailing against the pull, ready to slide into view.
    for (int k = 1; k > 1 - kDashes; --k) {
        Sprite* dash = Sprite::createWithFrame("dashed.png");
        if (!dash) return;
        dash->setPosition(at.x + s.dir * 0.75f * dh * k, at.y);
        layer->addChild(dash);
    }
}

void VSHistoryGame1::prepareNextRound() {
    removeAllChildren();
    // The old strip layers went with the children; without this, a strip that is not rebuilt would
    // leave a stale pointer.
    strips_ = {};
    gameSceen();
}

void VSHistoryGame1::startPlay() {
    schedule([this](float dt) { updateUp(dt); }, "updateUp");
    schedule([this](float dt) { updateDown(dt); }, "updateDown");
}

void VSHistoryGame1::stopPlay() {
    unschedule("updateUp");
    unschedule("updateDown");
}

void VSHistoryGame1::updateUp(float dt) {
    update(Side::Upper, dt);
}

void VSHistoryGame1::updateDown(float dt) {
    update(Side::Lower, dt);
}

void VSHistoryGame1::update(Side side, float dt) {
    const SideLook& s = lookOf(side);
    Roll& roll = rolls_[index(side)];
    // Advances even while the paper rests, so that flick() can time a touch on a still roll.
    roll.flickTime += dt;
    // A flick the wrong way runs nothing.
    if (roll.speed * s.dir <= 0) {
        roll.speed = 0;
        return;
    }
    roll.used += std::fabs(roll.speed);
    roll.rollScale = static_cast<float>(1 - roll.used * kScalePerSpeedFrame);
    if (Node* r = getChildByTag(s.rollTag)) r->setScale(roll.rollScale);
    if (Node* bg = getChildByTag(s.bgTag)) bg->setScaleX(roll.rollScale);
    // A scale of 0.675 shows int(17.5) = 17, and a scale of 0.35 shows 0.
    if (auto* count = dynamic_cast<BitmapLabel*>(getChildByTag(s.countTag)))
        count->setString(std::to_string(int((double(roll.rollScale) - kEmptyScale) / 0.65 * 35)));
    const float ew = frameSize("ellipsebig.png").width;
    // The roll shrinks about its centre, so its edge has moved in by half the lost width; step is
    // the part not yet applied. With a width of 100, going from scale 0.9 to 0.88 brings the total
    // from 5 to 6, and step is 1.
    roll.step = (ew - ew * roll.rollScale) / 2 - roll.unrolled;
    roll.unrolled += roll.step;
    for (int tag : {s.paperTag, s.clipTag})
        if (Node* n = getChildByTag(tag)) n->setPositionX(n->getPositionX() + s.dir * roll.step);
    if (roll.rollScale <= kEmptyScale) roundWon(side);
    // Friction.
    const float d = roll.speed * dt;
    roll.speed -= d;
    // Friction alone would only creep towards zero, so a speed below 200 counts as stopped, and
    // the strip does not move in that frame.
    if (std::fabs(roll.speed) < kStopSpeed)
        roll.speed = 0;
    else if (Node* strip = strips_[index(side)])
        strip->setPositionX(strip->getPositionX() + d);
}

bool VSHistoryGame1::onPaper(Side side, const Touch* touch) const {
    return isInSprite(touch, getChildByTag(lookOf(side).paperTag));
}

void VSHistoryGame1::playersBegan(const std::vector<Touch*>& touches) {
    for (Touch* t : touches) {
        const Side side = onPaper(Side::Upper, t) ? Side::Upper : Side::Lower;
        if (!onPaper(side, t)) {
            swiping = false;
            continue;
        }
        Roll& roll = rolls_[index(side)];
        roll.start = roll.last = t->getLocation();
        // The flick is timed from here, not from whenever its clock last started.
        roll.flickTime = 0;
        roll.touched = true;
        swiping = true;
    }
}

void VSHistoryGame1::playersMoved(const std::vector<Touch*>& touches) {
    if (!swiping) return;
    for (Touch* t : touches) {
        const Side side = onPaper(Side::Upper, t) ? Side::Upper : Side::Lower;
        if (!onPaper(side, t)) continue;
        Roll& roll = rolls_[index(side)];
        const float dx = t->getLocation().x - roll.last.x;
        // A move backwards leaves last where it was, so the strip waits for the finger to pass its
        // furthest point: 100, 80, 105 on the upper side drags it 5 units in all.
        if (dx * lookOf(side).dir > 0) {
            if (Node* strip = strips_[index(side)]) strip->setPositionX(strip->getPositionX() + dx);
            roll.last = t->getLocation();
        }
        // A slow drag keeps only its last fast part as the flick.
        if (roll.flickTime > kReanchorSeconds) {
            roll.flickTime = 0;
            roll.start = t->getLocation();
        }
    }
}

void VSHistoryGame1::playersEnded(const std::vector<Touch*>& touches) {
    if (inputLocked || !swiping) return;
    for (Touch* t : touches) {
        const Side side = onPaper(Side::Upper, t) ? Side::Upper : Side::Lower;
        if (!onPaper(side, t)) continue;
        flick(side, t->getLocation().x);
        rolls_[index(side)].last = t->getLocation();
    }
    swiping = false;
}

void VSHistoryGame1::flick(Side side, float x) {
    Roll& roll = rolls_[index(side)];
    // A finger that went down before the go sign has no start on the strip: it flicks nothing.
    if (!roll.touched) return;
    roll.touched = false;
    const float distance = x - roll.start.x;
    // A flick shorter than 10 units leaves the paper running as it was.
    if (roll.flickTime == 0 || std::fabs(distance) < kMinFlick) return;
    // The check above also keeps a zero clock out of this division. 90 units in 0.1 s give 900; in
    // 0.05 s they give 1800, held to 1000. A flick the wrong way replaces the speed too, and the
    // next update() then stops the paper.
    roll.speed = static_cast<float>(distance / roll.flickTime);
    roll.speed = std::clamp(roll.speed, -kMaxSpeed, kMaxSpeed);
}

void VSHistoryGame1::playerKey(Side side, bool pressed) {
    if (!pressed) return;
    const float dir = lookOf(side).dir;
    // Replaces the running speed instead of adding to it, so repeated presses do not build up
    // beyond 900.
    rolls_[index(side)].speed = dir * kKeyFlickSpeed;
    if (Node* strip = strips_[index(side)]) strip->setPositionX(strip->getPositionX() + dir * kKeyNudge);
}
