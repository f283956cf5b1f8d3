#include "games/HistoryGame03.h"
#include "ui/View.h"

#include "level/SWheadestSprite.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <string>

using namespace stage;

namespace {
constexpr float kSpacing = 100;  // between neighbouring pieces of the column
constexpr int kShownPieces = 10; // the pieces that get smaller towards the back
const Color3 kShade{110, 110, 110};
const Color3 kLit{255, 255, 255};
constexpr float kBlockSeconds = 1.0f;

// The two designs that pieces 5 to 8 choose from, by the level's main design (0..2).
constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};

// The design (1..3) of piece i: the first few share the main one so the player learns the sides
// before the looks start to vary.
int designOf(int i, int side, int main) {
    if (i <= 3 || (i == 4 && side == HistoryGame03::kRight)) return main + 1;
    if (i <= 8) return kPairs[main][Chance::below(2)];
    return Chance::below(3) + 1;
}

// Piece k of the ten at the front (1 = the front one).
float scaleOf(int k) {
    double s = 11;
    for (int n = 1; n <= k; ++n)
        s -= 0.7;
    return static_cast<float>(s / 10);
}

} // namespace

bool HistoryGame03::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel6_bg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres2.plist", "gameres3.plist"};
    p.loadSheets = {"gameres1.plist"};
    p.gameBatch = {"gameres1.png", 2, kTagBatch};
    p.z.hudBatch = 4;
    p.z.secondBatch = 4;
    p.z.timeLabel = 410;
    // A wrong answer holds every touch for a second, the pause button's too.
    p.gate = TouchGate::WholeTouch;
    return initGame(p);
}

void HistoryGame03::buildGame() {
    const float W = View::width(), H = View::height();
    if (Sprite* book = Sprite::create("book.png")) {
        book->setPosition(W * 0.5f, H - 80);
        addChild(book, 3);
    }
    SpriteBatch* batch = gameBatch();
    if (!batch) return;
    const float h1 = frameSize("headsetButton1.png").height;
    auto add = [batch](const char* frame, Vec2 at, int z, int tag) -> Node* {
        Sprite* sprite = Sprite::createWithFrame(frame);
        if (!sprite) return nullptr;
        sprite->setPosition(at);
        batch->addChild(sprite, z, tag);
        return sprite;
    };
    leftButton_ = add("headsetButton1.png", {W / 4, h1 / 2}, 1, kTagLeftButton);
    add("headphoneL.png", {W / 4, h1 / 2}, 2, -1);
    rightButton_ = add("headsetButton2.png", {W * 3 / 4, h1 / 2}, 1, kTagRightButton);
    const float h2 = rightButton_ ? rightButton_->getContentSize().height : h1;
    add("headphoneR.png", {W * 3 / 4, h2 / 2}, 2, -1);
}

SWheadestSprite* HistoryGame03::piece(int i) const {
    if (i < 1 || i > static_cast<int>(pieces_.size())) return nullptr;
    return pieces_[i - 1];
}

void HistoryGame03::gamelevel1() {
    SpriteBatch* batch = gameBatch();
    if (!batch || !pieces_.empty()) return;
    const float W = View::width();
    const float base = static_cast<float>(static_cast<int>(frameSize("headsetButton1.png").height));
    const int main = Chance::below(3);
    pieces_.assign(kPieces, nullptr);
    for (int i = 1; i <= kPieces; ++i) {
        const int side = Chance::below(2) == 0 ? kLeft : kRight;
        const int design = designOf(i, side, main);
        const std::string name = "headset" + std::to_string(design) + (side == kLeft ? "L" : "R");
        SWheadestSprite* p = SWheadestSprite::createHeadest(name.c_str(), side);
        if (!p) continue;
        p->setPosition(W * 0.5f, base + kSpacing * static_cast<float>(i));
        if (i > 1 && i <= kShownPieces) p->setColor(kShade);
        p->setVisible(false);
        batch->addChild(p, kPieces + 1 - i, i);
        pieces_[i - 1] = p;
    }
    columnBase_ = base + kSpacing;
    showPiecesInReach();
    scaleColumn();
    front_ = piece(1);
}

void HistoryGame03::showPiecesInReach() {
    // A piece a spacing above the top of the screen is out of sight even grown for a wrong answer;
    // one that is to close up into view is shown as its move begins, still above the top.
    const float top = View::height() + kSpacing;
    for (int j = handled_ + 1; j <= kPieces; ++j) {
        if (columnBase_ + kSpacing * static_cast<float>(j - handled_ - 1) >= top) break;
        if (SWheadestSprite* p = piece(j)) p->setVisible(true);
    }
}

void HistoryGame03::scaleColumn() {
    for (int k = 1; k <= kShownPieces; ++k)
        if (SWheadestSprite* p = piece(handled_ + k)) p->setScale(scaleOf(k));
}

int HistoryGame03::buttonAt(const Touch* touch) const {
    if (isInSprite(touch, leftButton_)) return kLeft;
    if (isInSprite(touch, rightButton_)) return kRight;
    return 0;
}

void HistoryGame03::touchBegan(Touch* touch) {
    const int side = buttonAt(touch);
    if (side != 0) {
        if (!front_) {
            logDebug("headphones: the column is used up");
            return;
        }
        Stage::get().audio().playEffect("button_music.mp3", false);
        if (front_->getDirection() == side)
            sortFront(side);
        else
            popFront();
    }
    scaleColumn();
}

void HistoryGame03::sortFront(int side) {
    const float W = View::width();
    ++handled_;
    pieces_[handled_ - 1] = nullptr;
    front_->runAction(Sequence::create(MoveTo::create(0.3f, {side == kRight ? W + 150 : -150, -150}),
                                       RemoveSelf::create()));
    headestRundown(handled_);
    ++sorted_;
    front_ = piece(handled_ + 1);
}

void HistoryGame03::popFront() {
    blocked_ = true;
    front_->runAction(Sequence::create(ScaleTo::create(0, 0), ScaleTo::create(0.2f, 1.2f),
                                       ScaleTo::create(0.08f, 0.5f), ScaleTo::create(0.08f, 1.0f)));
    scheduleOnce([this](float dt) { setWrong(dt); }, kBlockSeconds, "setWrong");
}

void HistoryGame03::headestRundown(int k) {
    for (int j = k + 1; j <= kPieces; ++j) {
        SWheadestSprite* p = piece(j);
        if (!p) continue;
        p->runAction(MoveBy::create(0.2f, {0, -kSpacing}));
        p->setColor(j == k + 1 ? kLit : kShade);
    }
    showPiecesInReach();
}

void HistoryGame03::setWrong(float) {
    blocked_ = false;
}
