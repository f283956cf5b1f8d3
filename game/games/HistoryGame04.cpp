/*
 * Balances a figure that tips further by itself: setPersonRotation grows speed_ and angle_, a
 * touched button pushes speed_ left or right, and body, head and face follow angle_. Named timers
 * bring the scenery, the metres, the falling goods and the test for a catch. A lean of kFallAngle
 * or caught rubbish leads to personFall, which stops those timers and freezes the scenery. When
 * the fallen figure's action ends, nextLevel clears the figure and runs gamelevel1 again. Metres,
 * the clock count and the scenery carry over into the new walk.
 */
#include "games/HistoryGame04.h"
#include "ui/View.h"

#include "level/SWSpritePlayForTexturePacker.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace stage;

namespace {
constexpr float kFallAngle = 45;  // degrees of lean that bring the figure down
constexpr float kSmileAngle = 15; // up to this lean the figure still smiles
constexpr float kLeanPull = 1.5f; // degrees per second the lean speed grows by, every frame
// One press undoes about 33 frames of pull, as 50 / 1.5 is 33.3.
constexpr float kNudge = 50;      // degrees per second one press of a button gives
constexpr float kTimeBonus = 180; // three seconds, in ticks
constexpr float kFallSeconds = 3.0f;
// The member counters start at 58 and 70, so the first house and line come on the second frame: 58
// becomes 59, which is not past 59, then 60, which is. After that they count from 0, giving a pair
// of houses every 60 frames and a line every 72.
constexpr int kHouseFrames = 59, kLineFrames = 71; // spawn when the counter passes these
// The third clock is the first with rubbish behind it, because the count is raised before it is
// compared.
constexpr int kLoneClocks = 2;                     // clocks that fall alone at the start
const char* const kFallSound = "canjiao_music.mp3";

// Z-orders in the game batch.
constexpr int kZLine = 2, kZFirstHouse = 3, kZHouse = 4, kZBody = 5, kZHead = 6, kZWord = 7;
constexpr int kZFlash = 7, kZGoods = 9, kZButton = 10, kZBonus = 100;

} // namespace

bool HistoryGame04::init() {
    GameParams p = registeredParams();
    p.unloadSheets = {"gameres1.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"walkLine.plist"};
    p.gameBatch = {"walkLine.png", 4, -1};
    HudOrder& z = p.z;
    // The game batch sits at 4, so these orders start at 5 to draw over the whole street.
    z.hudBatch = z.secondBatch = z.timeLabel = z.caption = z.pauseButton = z.barBack = 5;
    z.scoreLabel = z.barFill = 6;
    z.marks = z.litMarks = 7;
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame04::buildGame() {
    buildStreet();
    buildMetreLabels();
}

void HistoryGame04::buildStreet() {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    const float W = View::width(), H = View::height();
    if (Sprite* ground = Sprite::createWithFrame("load.png")) {
        ground->setAnchorPoint({0.5f, 0});
        ground->setPosition(W / 2, 0);
        // Both backdrops stretch from their anchored edge, the ground upwards from the bottom and
        // the sky downwards from the top. A view 1281 high scales them by 1.5, one 854 high leaves
        // them as drawn.
        ground->setScaleY(H / 854);
        // Ground at 1 and sky at 3 leave 2 for the road lines, which run over the ground and pass
        // under the sky.
        batch->addChild(ground, 1);
    }
    if (Sprite* sky = Sprite::createWithFrame("personbackground.png")) {
        sky->setAnchorPoint({0.5f, 1});
        sky->setPosition(W / 2, H);
        sky->setScaleY(H / 854);
        batch->addChild(sky, 3);
    }
    Sprite* left = Sprite::createWithFrame("button_left.png");
    if (!left) return;
    const Size button = left->getContentSize();
    left->setPosition(button.width / 2, button.height / 2);
    batch->addChild(left, kZButton, kTagLeftButton);
    if (Sprite* right = Sprite::createWithFrame("button_right.png")) {
        right->setPosition(W - button.width / 2, button.height / 2);
        batch->addChild(right, kZButton, kTagRightButton);
    }
}

void HistoryGame04::buildMetreLabels() {
    const float W = View::width(), y = View::height() * 27 / 32;
    metreLabel_ = BitmapLabel::create("0", "gameScoreNum.fnt");
    if (metreLabel_) {
        // The first digit sits centred at W/2 - 70; more digits grow to the left, clear of the M.
        metreLabel_->setAnchorPoint({1, 0.5f});
        metreLabel_->setPosition(W / 2 - 70 + metreLabel_->getContentSize().width / 2, y);
        addChild(metreLabel_, 5, kTagMetreLabel);
    }
    if (BitmapLabel* unit = BitmapLabel::create("M", "gameScoreNum.fnt")) {
        unit->setPosition(W / 2, y);
        addChild(unit, 5);
    }
}

void HistoryGame04::startGame() {
    // Only the figure and timers are set up again after a fall. beginaction runs just here, since
    // the street already has its houses and lines by then.
    gamelevel1(0);
    beginaction(0);
}

void HistoryGame04::gamelevel1(float) {
    // With both flags down no face has been chosen, so the first frame of the walk calls setFace,
    // and that is what starts the metre timer again after personFall stopped it.
    smile_ = shock_ = false;
    setFail(false);
    angle_ = speed_ = 0;
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    body_ = SWSpritePlayForTexturePacker::createPlay("person", 1, 2, 0.3f, true);
    if (body_) {
        body_->setAnchorPoint({0.5f, 0});
        body_->setPosition(View::width() / 2, View::height() / 4);
        batch->addChild(body_, kZBody, kTagBody);
    }
    head_ = Sprite::createWithFrame("head_smile.png");
    if (head_) {
        // Distance from the feet to the head's centre, with the head sunk 10 into the body. For a
        // body of 200 and a head of 61 it is 200 + 30.5 - 10 = 220.5, and headBase_ keeps 220.
        headDistance_ = frameSize("person1.png").height + head_->getContentSize().height / 2 - 10;
        headBase_ = static_cast<int>(headDistance_);
        batch->addChild(head_, kZHead, kTagHead);
        placeHead();
    }
    // At exactly 0 the pull would go left every time, so the side is drawn here.
    angle_ = Chance::below(2) == 0 ? 1.0f : -1.0f;

    schedule([this](float dt) { setPersonRotation(dt); }, "setPersonRotation");
    schedule([this](float dt) { updateline(dt); }, "updateline");
    schedule([this](float dt) { updateHouse(dt); }, "updateHouse");
    schedule([this](float dt) { headGoodsDete(dt); }, "headGoodsDete");
    clocktime();
}

void HistoryGame04::clocktime() {
    // Gives 3.0 to 5.0 seconds. The value is drawn once per call, so clocks that fall alone follow
    // each other at the same interval until the timer is set anew.
    const float interval = static_cast<float>(30 + Chance::below(21)) * 0.1f;
    schedule([this](float dt) { downClock(dt); }, "downClock", interval);
}

// The list holds each node while it travels so that pauseaction and resumeaction can reach it.
// Shrinking and moving take the same time, and `done` then runs on the node and must take it out
// of the list again, as the delete methods do through leave.
void HistoryGame04::sendScenery(Sprite* node, int z, float seconds, float scale, Vec2 to,
                                void (HistoryGame04::*done)(Node*)) {
    if (!node || !gameBatch()) return;
    node->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(seconds, scale), MoveTo::create(seconds, to)),
                         CallFunc::create([this, done](Node* n) { (this->*done)(n); })));
    gameBatch()->addChild(node, z);
    scenery_.emplace_back(node);
}

void HistoryGame04::beginaction(float) {
    const float W = View::width();
    const float y = std::floor(View::height() / 2);
    // The same end point as in updateline, so these first lines vanish where the later ones do.
    // They start part of the way up and therefore get 2.4 and 3.8 seconds in place of the full 4.
    const float lineEnd = frameSize("load.png").height + frameSize("pass_line.png").height;
    struct Start {
        const char* frame;
        Vec2 from;
        float scale, seconds, endScale;
        Vec2 to;
        int z;
    };
    const Start starts[] = {
        {"houseL1.png", {50, y}, 0.8f, 1.0f, 0.5f, {W / 2 - 100, y}, kZFirstHouse},
        {"houseR1.png", {W - 50, y}, 0.8f, 1.0f, 0.5f, {W / 2 + 100, y}, kZFirstHouse},
        {"pass_line.png", {W / 2, 300}, 0.5f, 2.4f, 0.3f, {W / 2, lineEnd}, kZLine},
        {"pass_line.png", {W / 2, 80}, 0.8f, 3.8f, 0.3f, {W / 2, lineEnd}, kZLine},
    };
    for (const Start& s : starts) {
        Sprite* node = Sprite::createWithFrame(s.frame);
        if (!node) continue;
        node->setPosition(s.from);
        node->setScale(s.scale);
        sendScenery(node, s.z, s.seconds, s.endScale, s.to, &HistoryGame04::deleteside);
    }
}

void HistoryGame04::setPersonRotation(float dt) {
    // The lean feeds itself: the further over, the faster it goes; upright exactly, it goes left.
    speed_ += angle_ > 0 ? kLeanPull : -kLeanPull;
    // With dt at 1/60 and a start at 1 degree, the first frame makes speed_ 1.5 and angle_ 1.025.
    // The gain builds on itself, so a lean left alone soon runs away.
    angle_ += dt * speed_;
    if (angle_ >= kFallAngle || angle_ <= -kFallAngle) {
        Stage::get().audio().playEffect(kFallSound, false);
        personFall();
    } else if (std::fabs(angle_) <= kSmileAngle && !smile_) {
        // The flags let setFace run only when the lean crosses kSmileAngle or a walk begins, not
        // on every frame.
        setFace(true);
    } else if (std::fabs(angle_) > kSmileAngle && !shock_) {
        setFace(false);
    }
    // personFall only hides the body and head and nextLevel removes them seconds later, so both
    // pointers still hold after a fall in this same frame.
    if (body_) body_->setRotation(angle_);
    placeHead();
}

void HistoryGame04::setFace(bool smile) {
    smile_ = smile;
    shock_ = !smile;
    if (head_) head_->setFrame(smile ? "head_smile.png" : "head_shock.png");
    // Already running, this only sets the interval again: the metres go on whatever the face.
    schedule([this](float dt) { updatescoreNum(dt); }, "updatescoreNum", 1.0f);
}

void HistoryGame04::placeHead() {
    if (!head_ || !body_) return;
    const float base = static_cast<float>(headBase_);
    // Either way half the lean in degrees is taken off, which draws the head closer as the figure
    // tips. With a base of 220, leans of 30 and -30 both give 205.
    headDistance_ = angle_ > 0 ? base - angle_ / 2 : base + angle_ / 2;
    // Turns a lean measured from upright into an angle measured from the x axis. A lean of 30
    // becomes 60 degrees, so at distance 205 the head sits about 103 to the right of the feet and
    // 177 above them.
    const double p = (90 - angle_) * 3.14 / 180;
    const Vec2 at = body_->getPosition();
    head_->setPosition(at.x + headDistance_ * static_cast<float>(std::cos(p)),
                       at.y + headDistance_ * static_cast<float>(std::sin(p)));
}

void HistoryGame04::touchBegan(Touch* touch) {
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    // A press changes the speed and not the lean, so a figure that is tipping fast keeps going
    // over for a while before it turns back.
    if (isInSprite(touch, batch->getChildByTag(kTagLeftButton)))
        speed_ -= kNudge;
    else if (isInSprite(touch, batch->getChildByTag(kTagRightButton)))
        speed_ += kNudge;
}

void HistoryGame04::updatescoreNum(float) {
    // The count is never set back at a restart, so it is the total of all walks.
    ++metres_;
    if (metreLabel_) metreLabel_->setString(std::to_string(metres_));
}

void HistoryGame04::updateHouse(float) {
    if (++houseFrames_ <= kHouseFrames) return;
    houseFrames_ = 0;
    const float W = View::width();
    const float y = std::floor(View::height() / 2);
    Sprite* left = Sprite::createWithFrame("houseL" + std::to_string(Chance::below(3) + 1) + ".png");
    if (left) {
        // Each house starts wholly beyond its edge of the screen and shrinks towards the middle,
        // which reads as distance.
        left->setPosition(-left->getContentSize().width / 2, y);
        sendScenery(left, kZHouse, 2.0f, 0.5f, {W / 2 - 100, y}, &HistoryGame04::deleteHouse);
    }
    Sprite* right = Sprite::createWithFrame("houseR" + std::to_string(Chance::below(3) + 1) + ".png");
    if (right) {
        right->setPosition(W + right->getContentSize().width / 2, y);
        sendScenery(right, kZHouse, 2.0f, 0.5f, {W / 2 + 100, y}, &HistoryGame04::deleteHouse);
    }
}

void HistoryGame04::updateline(float) {
    if (++lineFrames_ <= kLineFrames) return;
    lineFrames_ = 0;
    Sprite* line = Sprite::createWithFrame("pass_line.png");
    if (!line) return;
    const float W = View::width(), lineHeight = line->getContentSize().height;
    line->setPosition(W / 2, -lineHeight / 2);
    sendScenery(line, kZLine, 4.0f, 0.3f, {W / 2, frameSize("load.png").height + lineHeight},
                &HistoryGame04::deleteline);
}

// Drops a picture at dropX_ from just above the screen to just below it in two seconds. goods_
// holds it until it lands or is caught, and headGoodsDete tests only what is in that list.
Sprite* HistoryGame04::dropGoods(const char* frame, int tag) {
    SpriteBatch* batch = gameBatch();
    Sprite* goods = batch ? Sprite::createWithFrame(frame) : nullptr;
    if (!goods) return nullptr;
    const float x = static_cast<float>(dropX_), h = goods->getContentSize().height;
    goods->setPosition(x, std::floor(View::height() + h / 2));
    goods->runAction(Sequence::create(MoveTo::create(2.0f, {x, -h / 2}),
                                      CallFunc::create([this](Node* n) { deletegoods1(n); })));
    batch->addChild(goods, kZGoods, tag);
    goods_.emplace_back(goods);
    return goods;
}

void HistoryGame04::downClock(float) {
    const int W = static_cast<int>(View::width());
    // Near the right edge this gives W - 80 to W - 31, near the left 50 to 79. downRubbish does
    // not draw again, so the rubbish follows its clock down the same path one second later.
    dropX_ = Chance::below(2) == 0 ? W - 80 + Chance::below(50) : 50 + Chance::below(30);
    dropGoods("clockk.png", kTagClock);
    // The count outlives a fall, so once three clocks have dropped each later one brings rubbish,
    // in new walks too. The clock timer stops here and downRubbish starts it again, which keeps
    // the two in turn.
    if (++clocksDropped_ > kLoneClocks) {
        unschedule("downClock");
        scheduleOnce([this](float dt) { downRubbish(dt); }, 1.0f, "downRubbish");
    }
}

void HistoryGame04::downRubbish(float) {
    dropGoods("rubbish.png", kTagRubbish);
    clocktime();
}

void HistoryGame04::headGoodsDete(float) {
    if (!head_) return;
    const Rect headBox = head_->boundingBox();
    // Catching takes entries out of the list, so the hits are gathered first; most frames have none.
    std::vector<RefPtr<Node>> caught;
    for (const RefPtr<Node>& goods : goods_) {
        const Vec2 at = goods->getPosition();
        const Size size = goods->getContentSize();
        const Rect box{at.x - size.width / 2, at.y - size.height / 2, size.width / 2, size.height / 2};
        if (box.intersects(headBox)) caught.push_back(goods);
    }
    // The gathered references keep each node alive while catchGoods still reads its picture and
    // position after the list may have let it go.
    for (const RefPtr<Node>& goods : caught)
        catchGoods(goods.get());
}

void HistoryGame04::catchGoods(Node* goods) {
    if (goods->getTag() == kTagClock) {
        addTime(kTimeBonus);
        riseBonus("game1_threesecond.png", nullptr, kZBonus);
    } else {
        Stage::get().audio().playEffect(kFallSound, false);
        personFall();
    }
    auto* picture = dynamic_cast<Sprite*>(goods);
    // The caught node leaves at once, so a copy of its picture blinks in its place. The copy is
    // not in goods_ and so cannot be caught again. It goes when the blink ends after half a
    // second, with the fade about half done.
    Sprite* flash = picture ? Sprite::createWithFrame(picture->getFrameName()) : nullptr;
    if (flash && gameBatch()) {
        flash->setPosition(goods->getPosition());
        flash->runAction(Spawn::create(
            Sequence::create(Blink::create(0.5f, 5), CallFunc::create([this](Node* n) { removegoods(n); })),
            FadeOut::create(1.0f)));
        gameBatch()->addChild(flash, kZFlash);
    }
    deletegoods(goods);
}

void HistoryGame04::personFall() {
    // The flag must stand for the whole fall, because resumed reads it to decide whether the
    // street has to be frozen again.
    setFail(true);
    judgeRight();
    if (gameBatch()) {
        word_ = Sprite::createWithFrame("word.png");
        if (word_) {
            word_->setPosition(View::width() / 2, View::height() * 9 / 16);
            word_->runAction(FadeOut::create(kFallSeconds));
            gameBatch()->addChild(word_, kZWord, kTagWord);
        }
    }
    pauseaction();
    // The names must match those given to schedule. Both goods timers are listed because either
    // may be the one waiting; a downRubbish left running would call clocktime and start the clocks
    // during the fall.
    for (const char* timer : {"setPersonRotation", "downClock", "downRubbish", "updatescoreNum", "updateline",
                              "updateHouse", "headGoodsDete"})
        unschedule(timer);
}

void HistoryGame04::judgeRight() {
    // The sign of the lean picks the side even when rubbish did the knocking: at 3 degrees the
    // figure goes right, at -3 or exactly 0 it goes left.
    const bool right = angle_ > 0;
    if (body_) body_->setVisible(false);
    if (head_) head_->setVisible(false);
    if (!gameBatch()) return;
    fallen_ = Sprite::createWithFrame(right ? "personfallR.png" : "personfallL.png");
    if (!fallen_) return;
    fallen_->setAnchorPoint({0.5f, 0});
    if (body_) {
        fallen_->setPosition(body_->getPosition());
        fallen_->setRotation(body_->getRotation());
    }
    // The end of this turn is the one thing that starts the next walk. It goes on from the body's
    // rotation, and takes as long as the word takes to fade.
    fallen_->runAction(Sequence::create(RotateTo::create(kFallSeconds, right ? 90.0f : -90.0f),
                                        CallFunc::create([this] { nextLevel(); })));
    gameBatch()->addChild(fallen_, kZHead, kTagFallen);
}

void HistoryGame04::nextLevel() {
    // The pointers are cleared as the nodes go, since the batch may free them and the other
    // methods test for null. This comes before gamelevel1, which fills body_ and head_ anew.
    for (Sprite** part : {&word_, &head_, &body_, &fallen_}) {
        if (*part) (*part)->removeFromParent();
        *part = nullptr;
    }
    resumeaction();
    gamelevel1(0);
}

// Only houses and lines stop. Goods already in the air fall on during the three seconds, and as a
// drop lasts two they are gone before the next walk.
void HistoryGame04::pauseaction() {
    for (const RefPtr<Node>& node : scenery_)
        node->pause();
}

void HistoryGame04::resumeaction() {
    for (const RefPtr<Node>& node : scenery_)
        node->resume();
}

void HistoryGame04::resumed(bool) {
    // Handing play back thaws the whole tree; while the figure is still down the street stays
    // still until it is back on its feet, as it would have without the interruption.
    if (getFail()) pauseaction();
}

// Lets go of the references only; the nodes stay in the batch and keep their actions.
void HistoryGame04::releaseArr() {
    scenery_.clear();
    goods_.clear();
}

void HistoryGame04::leave(Retained<Node>& list, Node* node) {
    if (!node) return;
    // Puts off the node's destruction until the list is whole again, in case the parent and the
    // list held the last references.
    RefPtr<Node> keep = node;
    node->removeFromParent();
    std::erase_if(list, [node](const RefPtr<Node>& n) { return n.get() == node; });
}

void HistoryGame04::deleteside(Node* node) {
    leave(scenery_, node);
}

void HistoryGame04::deleteHouse(Node* node) {
    leave(scenery_, node);
}

void HistoryGame04::deleteline(Node* node) {
    leave(scenery_, node);
}

void HistoryGame04::deletegoods1(Node* node) {
    leave(goods_, node);
}

void HistoryGame04::deletegoods(Node* node) {
    leave(goods_, node);
}

void HistoryGame04::removegoods(Node* node) {
    if (node) node->removeFromParent();
}
