/*
 * Runs a tapping game in waves of four icons, each with a badge showing how many taps it still
 * needs. gamelevel1 draws the counts, builds the icons right of the screen and slides them in;
 * touchesBegan then passes each finger's hit to tapIcon, which counts down, clears or deletes the
 * icon. The fourth clearing starts a timed chain, judgeRight, waitnextLevel, nextLevel, that
 * replaces the wave. badgeNum_ holds the taps left per icon, while clearedNum_ decides when the
 * wave ends.
 */
#include "games/HistoryGame14.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <string>

using namespace stage;

namespace {
constexpr float kBonusTicks = 60;   // one second for a cleared wave
constexpr float kJudgeDelay = 0.5f; // from the fourth clearing to the wave's verdict
constexpr float kNextDelay = 0.5f;  // from the verdict to the next wave
constexpr float kWrongFade = 0.2f;  // the wrong mark over a deleted icon
constexpr float kBadgeInset = 5;    // the badge sits this far inside the icon's upper right corner
constexpr float kLabelSize = 30;

struct IconLook {
    const char* sad;
    const char* happy;
};
const std::array<IconLook, HistoryGame14::kIcons> kLooks{{
    {"tubiao_sad.png", "tubiao.png"},
    {"tubiao2_sad.png", "tubiao2.png"},
    {"tubiao3_sad.png", "tubiao3.png"},
    {"tubiao4_sad.png", "tubiao4.png"},
}};

// Icon centres: two above, two below, in thirds of the screen.
Vec2 iconPlace(int k) {
    // k runs upper left, upper right, lower left, lower right: k = 2 stands at W/3, H/3.
    const float W = View::width(), H = View::height();
    return {k % 2 == 0 ? W / 3 : W * 2 / 3, k < 2 ? H * 2 / 3 : H / 3};
}

} // namespace

bool HistoryGame14::init() {
    GameParams p = registeredParams();
    p.background = {"gamelevel5_bg.png", false, 0, -1};
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres2.plist"};
    p.loadSheets = {"gameres3.plist"};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 10;
    p.touchMode = TouchMode::AllAtOnce;
    p.pauseTakesEvent = true;
    // Until the first wave has slid in the pause button gives no press; releasing on it pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

// Icons are numbered from 1 here and in piece and label, while the arrays and the k parameters
// count from 0. A deleted icon reads -1, an icon number out of range 0.
int HistoryGame14::getBadge(int icon) const {
    return icon >= 1 && icon <= kIcons ? badgeNum_[static_cast<size_t>(icon - 1)] : 0;
}

// Null between waves, for an icon number out of range and for a piece already removed, so callers
// have to expect it.
Node* HistoryGame14::piece(const std::array<int, kIcons>& tags, int icon) const {
    if (!iconBatch_ || icon < 1 || icon > kIcons) return nullptr;
    return iconBatch_->getChildByTag(tags[static_cast<size_t>(icon - 1)]);
}

TextLabel* HistoryGame14::label(int icon) const {
    if (!waveLayer_ || icon < 1 || icon > kIcons) return nullptr;
    return dynamic_cast<TextLabel*>(waveLayer_->getChildByTag(kLabelTags[static_cast<size_t>(icon - 1)]));
}

// The upper end of the draw: waves 1 to 3 give 1 to 3 notices, waves 4 to 6 give 1 to 5, later
// ones 1 to 7.
int HistoryGame14::noticeRange() const {
    if (waveNum_ <= 3) return 3;
    return waveNum_ <= 6 ? 5 : 7;
}

void HistoryGame14::gamelevel1(float) {
    // Reset before the icons are built, because buildIcon may already count one as cleared.
    clearedNum_ = 0;
    iconBatch_ = SpriteBatch::create("gameres3.png");
    waveLayer_ = Layer::create();
    addChild(waveLayer_, 1, kTagWaveLayer);
    waveLayer_->addChild(iconBatch_, 1);
    waveLayer_->setPosition(View::width(), 0);
    // Drawn for icon 1 to 4 in turn.
    for (int& notices : badgeNum_)
        notices = Chance::below(noticeRange()) + 1;
    for (int k = 0; k < kIcons; ++k)
        buildIcon(k);
    waveLayer_->runAction(Sequence::create(MoveTo::create(getSlideTime(), {0, 0}),
                                           CallFunc::create([this] { movecanupdate(); })));
}

void HistoryGame14::buildIcon(int k) {
    const size_t i = static_cast<size_t>(k);
    Sprite* sad = Sprite::createWithFrame(kLooks[i].sad);
    if (!sad) {
        // An icon that cannot be shown cannot be tapped: count it cleared so the wave can end.
        badgeNum_[i] = 0;
        ++clearedNum_;
        return;
    }
    const Vec2 at = iconPlace(k);
    sad->setPosition(at);
    iconBatch_->addChild(sad, 0, kIconTags[i]);
    const Size s = sad->getContentSize();
    const Vec2 corner{at.x + s.width / 2 - kBadgeInset, at.y + s.height / 2 - kBadgeInset};
    if (Sprite* badge = Sprite::createWithFrame("tubiao-tishi.png")) {
        badge->setPosition(corner);
        iconBatch_->addChild(badge, 0, kBadgeTags[i]);
    }
    // The number hangs on the wave layer, not in the batch with its badge, so label and clearIcon
    // look for it there.
    if (TextLabel* notices = TextLabel::create(std::to_string(badgeNum_[i]), "Helvetica-Bold", kLabelSize)) {
        notices->setColor({255, 255, 255});
        notices->setPosition(corner);
        waveLayer_->addChild(notices, kLabelZ[i], kLabelTags[i]);
    }
}

// nextLevel and gamelevel1 leave the flag set, so later waves do not lower it while they slide in.
void HistoryGame14::movecanupdate() {
    arrived_ = true;
}

void HistoryGame14::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches)
        for (int k = 0; k < kIcons; ++k)
            if (isInSprite(touch, icon(k + 1))) {
                tapIcon(k);
                break; // a finger counts for the first icon it hits
            }
    // Checked after the whole batch of touches, so several fingers can finish the wave together.
    // The step to 5 keeps taps during the delay from scheduling a second verdict; gamelevel1 sets
    // it back to 0.
    if (clearedNum_ == kIcons) {
        clearedNum_ = kIcons + 1; // judged once
        scheduleOnce([this](float dt) { judgeRight(dt); }, kJudgeDelay, "judgeRight");
    }
}

// A badge of 2 goes to 1 (new number), to 0 (cleared), then to -1 (deleted): one tap too many
// costs the icon.
void HistoryGame14::tapIcon(int k) {
    audio().playEffect("button_music.mp3", false);
    const size_t i = static_cast<size_t>(k);
    const int left = --badgeNum_[i];
    if (left > 0) {
        if (TextLabel* notices = label(k + 1)) notices->setString(std::to_string(left));
    } else if (left == 0) {
        clearIcon(k);
    } else {
        deleteIcon(k);
    }
}

void HistoryGame14::clearIcon(int k) {
    const size_t i = static_cast<size_t>(k);
    Node* sprite = icon(k + 1);
    if (auto* s = dynamic_cast<Sprite*>(sprite)) s->setFrame(kLooks[i].happy);
    Node* notices = badge(k + 1);
    if (Sprite* del = Sprite::createWithFrame("tubiao-shanchu.png")) {
        // The mark covers the badge, or the icon's centre if the badge could not be created.
        del->setPosition(notices ? notices->getPosition() : sprite->getPosition());
        iconBatch_->addChild(del, kMarkZ, kMarkTags[i]);
    }
    ++clearedNum_;
    ++clearedTotal_;
    if (waveLayer_) waveLayer_->removeChildByTag(kLabelTags[i]);
}

// clearedNum_ stays as it is, so a deleted icon still counts towards ending the wave; only the
// running total loses the point clearIcon gave. The icon's position has to be read before its
// sprite is removed.
void HistoryGame14::deleteIcon(int k) {
    const size_t i = static_cast<size_t>(k);
    Node* sprite = icon(k + 1);
    if (Sprite* wrong = Sprite::createWithFrame("blackboard_wrong.png")) {
        wrong->setPosition(sprite->getPosition());
        wrong->runAction(Sequence::create(FadeOut::create(kWrongFade), RemoveSelf::create()));
        iconBatch_->addChild(wrong, kWrongZ);
    }
    iconBatch_->removeChildByTag(kMarkTags[i]);
    iconBatch_->removeChildByTag(kBadgeTags[i]);
    iconBatch_->removeChildByTag(kIconTags[i]);
    --clearedTotal_;
}

// The sign is a child of the game, not of the wave layer, so nextLevel does not remove it with the
// old wave.
void HistoryGame14::judgeRight(float) {
    slideTime_.shrink();
    // The sign stays up for its whole 0.8 s while the next wave slides in beneath it.
    riseBonus("game3_onesecond.png", this, kSignZ);
    scheduleOnce([this](float dt) { waitnextLevel(dt); }, kNextDelay, "waitnextLevel");
}

void HistoryGame14::waitnextLevel(float) {
    nextLevel();
}

void HistoryGame14::nextLevel() {
    addTime(kBonusTicks);
    removeChildByTag(kTagWaveLayer);
    // Both pointers belong to the layer just removed; null makes piece and label return null until
    // gamelevel1 sets them again.
    waveLayer_ = nullptr;
    iconBatch_ = nullptr;
    // Raised before the build because noticeRange reads it: after wave 3 the new wave already
    // draws 1 to 5.
    ++waveNum_;
    gamelevel1(0);
}
