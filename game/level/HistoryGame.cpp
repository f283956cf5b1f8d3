// Building a mini-game: parameters, listeners, sheets, backdrop and the shared display.
#include "level/HistoryGame.h"
#include "ui/View.h"

#include "state/DataModel.h"
#include "state/GameKeys.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/NineSlice.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <climits>

using namespace stage;

namespace {
// The bar's own inset rectangle: round ends stay round however far it is filled.
const Rect kBarInsets{9, 7, 1, 1};
constexpr long long kBarLength = 190; // the fill's span between its rounded ends
} // namespace

// A level the table does not know leaves the entry at its defaults. initGame looks the level up
// again and refuses to build without a match.
GameParams GameParams::forLevel(int level) {
    GameParams p;
    if (const LevelEntry* e = LevelTable::forLevel(level)) p.entry = *e;
    return p;
}

GameParams GameParams::forClass(int classNumber) {
    return forLevel(LevelTable::levelOfClass(classNumber));
}

int HistoryGame::buildingClass_ = 0;

// Hands the class number to a game constructed while the scope lives, since the constructor takes
// no arguments. The earlier number is kept and put back at the end, so scopes may be nested. The
// scope must be open before the game is constructed.
HistoryGame::ClassScope::ClassScope(int classNumber) : previous(buildingClass_) {
    buildingClass_ = classNumber;
}

HistoryGame::ClassScope::~ClassScope() {
    buildingClass_ = previous;
}

// The number is copied here, so the game keeps it after the scope has closed.
HistoryGame::HistoryGame() : classNumber_(buildingClass_) {}

Scene* HistoryGame::wrapInScene(HistoryGame* game) {
    if (!game) {
        logError("the mini-game could not be built");
        return nullptr;
    }
    Scene* scene = Scene::create();
    scene->addChild(game);
    return scene;
}

int HistoryGame::getScore() const {
    // The product is formed in 64 bits and then clamped. A counter of 100,000,000 with a
    // multiplier of 30 would be 3,000,000,000, which does not fit an int, and comes back as
    // 2,147,483,647; a negative product comes back as 0.
    long long score = static_cast<long long>(scoreCounter()) * params_.entry.multiplier;
    return static_cast<int>(std::clamp<long long>(score, 0, INT_MAX));
}

// The order matters. readLevel supplies the time and star scores the display is laid out from, the
// sheets must be loaded before sprites are made from their frames, and buildBackdrop creates the
// batch that holds the pause button. buildGame comes after these and can count on them.
bool HistoryGame::initGame(const GameParams& params) {
    if (!Layer::init()) return false;
    if (!LevelTable::forLevel(params.entry.level)) {
        logError("a mini-game was built for level " + std::to_string(params.entry.level) +
                 ", which does not exist");
        return false;
    }
    params_ = params;
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(getLevelNumber());
    model->setGamenode(this);

    if (params_.entry.promptSlot == LevelTable::kSecondPromptSlot)
        promptCount_ = model->getPromptbooll();
    else
        promptCount_ = model->getPromptbool();
    readLevel();

    // These three belong to one play. An advertisement report left over from an earlier game would
    // otherwise be taken for a granted continue by the time-out dialog.
    GameKeys::setAddTimeNum(0);
    GameKeys::setHaveLookAdSuccess(false);
    model->setIsLookAddSuccess(false);

    addListeners();
    swapSheets();
    buildBackdrop();
    buildHud();
    buildGame();

    // A game with a prompt slot shows its prompt while the count is 3 or less; from 4 on, or with
    // slot 0, it goes straight to readyGo.
    if (params_.entry.promptSlot != 0 && promptCount_ <= 3)
        promptimage();
    else
        readyGo();
    startMusic();
    return true;
}

void HistoryGame::readLevel() {
    levelParams_ = DataModel::getInstance()->getLevelParams(getLevelNumber());
    // The level file is held to a target of at least 1 when it is read; the bar and the marks
    // divide by it, so hold to that here too whatever the source.
    levelParams_.target = std::max(1, levelParams_.target);
    // The level gives seconds and the clock counts ticks, 60 to the second: 45 seconds become
    // 2700.
    times_ = static_cast<float>(levelParams_.time) * 60;
}

void HistoryGame::addListeners() {
    // One of the two listener kinds is installed, never both, so a touch is not handled twice. In
    // both kinds a cancelled touch goes to a different handler from a lifted one: touchesEnded or
    // touchEnded, without the "on".
    if (params_.touchMode == TouchMode::AllAtOnce) {
        auto* touches = TouchAllAtOnce::create();
        touches->onBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
        touches->onMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
        touches->onEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
        touches->onCancelled = [this](const std::vector<Touch*>& t) { touchesEnded(t); };
        addListener(touches);
    } else {
        auto* touches = TouchOneByOne::create();
        touches->onBegan = [this](Touch* t) { return onTouchBegan(t); };
        touches->onMoved = [this](Touch* t) { touchMoved(t); };
        touches->onEnded = [this](Touch* t) { onTouchEnded(t); };
        touches->onCancelled = [this](Touch* t) { touchEnded(t); };
        addListener(touches);
    }
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key k) { onKey(k); };
    addListener(keys);
}

void HistoryGame::swapSheets() {
    // Unloading comes first, so a sheet named in both lists ends up loaded, and the old sheets are
    // let go before new ones take memory.
    for (const std::string& sheet : params_.unloadSheets)
        FrameCache::get().unloadSheet(sheet);
    for (const std::string& sheet : params_.loadSheets)
        FrameCache::get().loadSheet(sheet);
}

void HistoryGame::buildBackdrop() {
    const Backdrop& b = params_.background;
    if (!b.image.empty()) {
        if (Sprite* bg = View::backdrop(b.image)) {
            float h = bg->getContentSize().height;
            if (b.fromCorner) {
                bg->setAnchorPoint({0, 0});
                bg->setPosition(0, 0);
            } else {
                bg->setPosition(View::width() * 0.5f, View::height() * 0.5f);
            }
            // The picture is stretched in height only, to fill the screen: one 800 high on a
            // screen of 960 is scaled by 1.2. A height of zero is skipped, as it would divide by
            // zero.
            if (h > 0) bg->setScaleY(View::height() / h);
            addChild(bg, b.z, b.tag);
        }
    }
    hudBatch_ = SpriteBatch::create("menuimage2.png");
    addChild(hudBatch_, params_.z.hudBatch, kTagHudBatch);
    secondBatch_ = SpriteBatch::create("menuimage4.png");
    addChild(secondBatch_, params_.z.secondBatch, kTagSecondBatch);
    // This batch is optional. riseBonus and blinkVerdict fall back on it when given no parent, and
    // without either they skip the sign and finish at once.
    if (!params_.gameBatch.image.empty()) {
        gameBatch_ = SpriteBatch::create(params_.gameBatch.image);
        addChild(gameBatch_, params_.gameBatch.z, params_.gameBatch.tag);
    }
}

void HistoryGame::buildHud() {
    const float W = View::width(), H = View::height();
    const HudOrder& z = params_.z;
    const float top = H * 51 / 54;

    timeLabel_ = BitmapLabel::create(stringForObjectValue(static_cast<int>(times_)), "gametimeNum.fnt");
    if (timeLabel_) {
        timeLabel_->setPosition(W * 16 / 20, top);
        addChild(timeLabel_, z.timeLabel, kTagTimeLabel);
    }
    if (Sprite* caption = Sprite::createWithFrame("FenShu.png")) {
        caption->setPosition(W * 0.5f, top);
        addChild(caption, z.caption, kTagCaption);
    }
    scoreLabel_ = BitmapLabel::create("0", "gameScoreNum.fnt");
    if (scoreLabel_) {
        scoreLabel_->setScale(0.4f);
        scoreLabel_->setPosition(W * 0.5f + 25, top + 2);
        addChild(scoreLabel_, z.scoreLabel, kTagScoreLabel);
    }
    if (params_.entry.hint) {
        if (Sprite* hint = Sprite::createWithFrame("SuDuTiShi.png")) {
            hint->setPosition(W * 0.5f, H * 45 / 54);
            // The hint starts hidden, with its one-second fade already set to repeat, so showing
            // it later takes no more than making it visible.
            hint->setVisible(false);
            hint->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255))));
            addChild(hint, z.hint, kTagHint);
            hint_ = hint;
        }
    }
    if (Sprite* pause = Sprite::createWithFrame("pausebutton.png")) {
        pause->setPosition(W * 0.125f, H * 50 / 54);
        if (hudBatch_) hudBatch_->addChild(pause, z.pauseButton, kTagPauseButton);
        pauseButton_ = pause;
    }
    buildBar();
}

void HistoryGame::buildBar() {
    const float W = View::width(), H = View::height();
    const HudOrder& z = params_.z;
    const float row = H * 48 / 54;
    if (NineSlice* back = NineSlice::createWithFrame("JinDuTiao_An.png", kBarInsets)) {
        back->setAnchorPoint({0, 0.5f});
        back->setPreferredSize({204, back->getContentSize().height});
        back->setPosition(240, row - 2);
        addChild(back, z.barBack, kTagBarBack);
    }
    barFill_ = NineSlice::createWithFrame("JinDuTiao_Liang.png", kBarInsets);
    // The fill is anchored at its left end, so a larger width extends it to the right. It starts
    // empty and hidden, 2 further in than the 204 wide back that frames it.
    if (barFill_) {
        barFill_->setAnchorPoint({0, 0.5f});
        barFill_->setPreferredSize({0, barFill_->getContentSize().height});
        barFill_->setVisible(false);
        barFill_->setPosition(242, row - 2);
        addChild(barFill_, z.barFill, kTagBarFill);
    }
    for (size_t i = 0; i < starMarks_.size(); ++i) {
        Sprite* mark = Sprite::createWithFrame("XingXing_An.png");
        if (!mark) continue;
        // Each mark stands where the fill will reach at that star's score. With a target of 200
        // and a star at 100 the offset is 95, which puts the mark at 240 + 12 + 95 = 347 on a
        // screen 480 wide.
        mark->setPosition(W * 0.5f + 12 + static_cast<float>(barOffset(levelParams_.stars[i])), row);
        addChild(mark, z.marks, kTagFirstStarMark + static_cast<int>(i));
        starMarks_[i] = mark;
    }
    if (Sprite* crown = Sprite::createWithFrame("HuangGuan_An.png")) {
        crown->setPosition(W * 0.5f + 220, row);
        addChild(crown, z.marks, kTagCrownMark);
        crownMark_ = crown;
    }
}

// Maps a score to a length along the bar, rounding toward zero. The product is taken in 64 bits so
// a large score cannot overflow it, and readLevel keeps the divisor at 1 or more. The result is
// not capped: 300 against a target of 200 gives 285, beyond the bar's 190.
int HistoryGame::barOffset(int score) const {
    return static_cast<int>(static_cast<long long>(score) * kBarLength / levelParams_.target);
}

void HistoryGame::startMusic() {
    Audio& audio = Stage::get().audio();
    // The value reads the opposite way from its name: 1 plays the music, and other values pause
    // it.
    if (DataModel::getInstance()->getMusicing_off() == 1)
        audio.playMusic("background_music.mp3", true);
    else
        audio.pauseMusic();
}

void HistoryGame::pauseDelegate() {
    pauseTree();
}

void HistoryGame::resumeGame() {
    oldtime_.fill(0);
    // The flag is read before it is cleared, because resumed must be told whether play goes on
    // after a time-out or after an ordinary pause.
    bool afterTimeOut = handedOver_;
    handedOver_ = false;
    resumeTree();
    resumed(afterTimeOut);
}

Audio& HistoryGame::audio() {
    return Stage::get().audio();
}

void HistoryGame::addTime(float ticks, Rearm rule) {
    times_ += ticks;
    constexpr float kWarningTicks = 600;
    // The warning belongs to the last ten seconds, 600 ticks. The two rules differ only at exactly
    // that point: going from 500 to 600 leaves the warning as it is under AboveTen and rearms it
    // under the other rule.
    const bool again = rule == Rearm::AboveTen ? times_ > kWarningTicks : times_ >= kWarningTicks;
    if (again) rearmWarning();
}

// Floats a sign upward by 50 while it fades out over 0.8 seconds, then calls done. When no sign
// can be made, done is called at once and null returned, so a caller may hang its next step on
// done without checking the picture.
Sprite* HistoryGame::riseBonus(const std::string& frame, Node* parent, int z, std::function<void()> done) {
    if (!parent) parent = gameBatch_;
    Sprite* sign = parent ? Sprite::createWithFrame(frame) : nullptr;
    if (!sign) {
        if (done) done();
        return nullptr;
    }
    sign->setPosition(View::width() / 2, View::height() * 3 / 4);
    sign->runAction(Sequence::create(Spawn::create(FadeOut::create(0.8f), MoveBy::create(0.8f, {0, 50})),
                                     CallFunc::create([done = std::move(done)](Node* n) {
                                         // The sign is removed first, so done already finds it
                                         // gone from its parent.
                                         n->removeFromParent();
                                         if (done) done();
                                     })));
    parent->addChild(sign, z);
    return sign;
}

Sprite* HistoryGame::blinkVerdict(const std::string& frame, Node* parent, const Verdict& how,
                                  std::function<void()> done) {
    if (!parent) parent = gameBatch_;
    Sprite* sign = parent ? Sprite::createWithFrame(frame) : nullptr;
    if (!sign) {
        if (done) done();
        return nullptr;
    }
    // Without a place of its own the verdict appears at the centre of the screen.
    sign->setPosition(how.at.value_or(Vec2{View::width() / 2, View::height() / 2}));
    sign->runAction(
        Sequence::create(Blink::create(how.seconds, static_cast<unsigned>(std::max(0, how.blinks))),
                         CallFunc::create([done = std::move(done)](Node* n) {
                             n->removeFromParent();
                             if (done) done();
                         })));
    parent->addChild(sign, how.z, how.tag);
    return sign;
}
