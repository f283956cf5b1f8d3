/*
 * Shows a finished level's result and records it. init stops the level, informs the model and the
 * host, builds the success panel or the failure frame and stores the result. From there timers
 * lead on: updategamenum counts the score up, updatestar brings one icon per tick, and finishStars
 * or gamefalse lets the buttons slide in. The stored values are final before the animation starts,
 * so the timers only display them and report the result.
 */
#include "level/GameLayer.h"
#include "ui/View.h"

#include "host/HostLink.h"
#include "level/HistoryGame.h"
#include "level/Progress.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"
#include "stage/store/KeyValueStore.h"

using namespace stage;

namespace {
constexpr float W = 480;
Audio& audio() {
    return Stage::get().audio();
}

// Where the star icons and the crown stand on the success panel, from its top centre.
struct IconPlace {
    const char* frame;
    float dx, fromTop;
};
// Entries 0 to 4 are the stars in order of appearance and entry 5 is the crown; showIcon relies on
// this order.
constexpr IconPlace kIcons[6] = {
    {"XingXingTuBiao_1.png", -122, 160}, {"XingXingTuBiao_2.png", -61, 144}, {"XingXingTuBiao_3.png", 0, 140},
    {"XingXingTuBiao_4.png", 61, 144},   {"XingXingTuBiao_5.png", 122, 160}, {"HuanggGuanTuBiao.png", 0, 68},
};
} // namespace

bool GameLayer::init(HistoryGame* game, int score, int level, int target) {
    if (!Layer::init() || !game) return false;
    game_ = game;
    // The level has stopped for good under its results: from here on it is drawn from one picture.
    game->setStill(true);
    score_ = score;
    level_ = level;
    target_ = target;
    stars_ = game->getGamelevelNum();
    crown_ = game->getgameCrownNum();

    DataModel* model = DataModel::getInstance();
    model->setTimeover(1);
    model->setGamelevel(0);
    model->setGamenode(nullptr);
    // Asks the host for its clock and then for an advertisement. The answers come back through
    // HostLink::handle to the DataModel, not to this layer.
    HostLink::JavaCmd(2, "");
    HostLink::JavaCmd(1, std::to_string(GameKeys::adTime3()));

    auto* touches = TouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    touches->onEnded = [this](Touch* t) { onTouchEnded(t); };
    addListener(touches);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key k) { onKey(k == Key::Menu); };
    addListener(keys);

    auto* shade = ColorLayer::create({0, 0, 0, 200});
    addChild(shade, 1, 10088);
    FrameCache::get().loadSheet("menuimage2.plist");
    FrameCache::get().loadSheet("menuimage4.plist");
    hudBatch_ = SpriteBatch::create("menuimage2.png");
    secondBatch_ = SpriteBatch::create("menuimage4.png");
    shade->addChild(hudBatch_, 3, 9999);
    shade->addChild(secondBatch_, 3, 10000);

    {
        // Everything this result records lands in the file in one commit, before anything shows.
        KeyValueStore::Batch oneCommit(Stage::get().store());
        // Read before recordGameStar stores the result, so that the choice of buttons goes by what
        // was unlocked before this round.
        unlockedBefore_ = model->getUnboxlocknum();
        if (stars_ >= 1)
            buildSuccessPanel(shade);
        else
            buildFailureFrame(shade);
        // Comes after the panel is built, because the panel first shows the best score from before
        // this result.
        recordGameStar();
    }

    schedule([this](float dt) { updategamenum(dt); }, "updategamenum");
    setScale(0.5f);
    runAction(ScaleTo::create(0.2f, 1.0f));
    // The sound loops until updategamenum stops it by this id. Both test for a score above 0, so
    // it is not started without a count that ends it.
    if (score_ > 0) numberSoundId_ = audio().playEffect("number_music.mp3", true);
    return true;
}

void GameLayer::buildSuccessPanel(Node* shade) {
    const float H = View::height();
    panel_ = Sprite::createWithFrame("TiaoZhanChengGoDi.png");
    if (!panel_) return;
    panel_->setPosition(W * 0.5f, H * 0.5f);
    shade->addChild(panel_);
    const Size p = panel_->getContentSize();

    // Fills shownBest_ for the label below.
    getHistoryScore();
    bestLabel_ = BitmapLabel::create(std::to_string(shownBest_), "ziti.fnt");
    if (bestLabel_) {
        bestLabel_->setPosition(215, 297);
        bestLabel_->setScale(0.7f);
        panel_->addChild(bestLabel_, 4, 1100);
    }
    scoreLabel_ = BitmapLabel::create("0", "ziti.fnt");
    if (scoreLabel_) {
        scoreLabel_->setPosition(215, 333);
        scoreLabel_->setScale(0.9f);
        panel_->addChild(scoreLabel_, 1, 10099);
    }
    if (auto* close = ImageButton::createWithFrames("overclose.png", "overclose.png",
                                                    [this](ImageButton*) { choseLevel(); })) {
        const Size c = close->getContentSize();
        close->setPosition(p.width - c.width / 3, p.height - c.height / 3);
        auto* menu = Menu::create({close});
        menu->setPosition(0, 0);
        panel_->addChild(menu, 5);
    }

    makeButtonLayer(1);
    const bool highest = level_ >= unlockedBefore_;
    // On the highest unlocked level fewer than five stars offer only another try. With
    // unlockedBefore_ = 7, level 7 with 4 stars gets one button, while level 3 with 1 star also
    // gets the one for the next level.
    if (stars_ <= 4 && highest) {
        addButton("ChongXinTiaoZhan.png", 102, H * 11 / 27);
        return;
    }
    addButton("ChongXinTiaoZhan.png", 102, H * 12 / 27);
    const bool firstFive = stars_ == 5 && highest && GameKeys::isFirst5StarLevel(level_);
    // Clearing the flag makes the special button picture appear once per level; later it is the
    // ordinary one. Both use tag 103.
    if (firstFive) GameKeys::setFirst5StarLevel(level_, false);
    addButton(firstFive ? "KaiQiXinGuanQia.png" : "TiaoZhanXiaYiGuan.png", 103, H * 9 / 27);
}

void GameLayer::buildFailureFrame(Node* shade) {
    const float H = View::height();
    panel_ = Sprite::createWithFrame("TiaoZhanShiBaiKuang.png");
    if (panel_) {
        panel_->setPosition(W * 0.5f, H * 0.5f);
        shade->addChild(panel_, 2);
        if (auto* close = ImageButton::createWithFrames("overclose.png", "overclose.png",
                                                        [this](ImageButton*) { choseLevel(); })) {
            const Size f = panel_->getContentSize(), c = close->getContentSize();
            close->setPosition(f.width - c.width / 3, f.height - c.height / 3);
            auto* menu = Menu::create({close});
            menu->setPosition(0, 0);
            panel_->addChild(menu, 5);
        }
    }
    makeButtonLayer(2);
    // The extra term lifts the button on views taller than 854: it stands at about 221 for H = 854
    // and at about 284 for H = 960.
    addButton("ChongXinTiaoZhan.png", 102, H * 7 / 27 + (H - 854) / 3);
}

Node* GameLayer::makeButtonLayer(int z) {
    buttonLayer_ = Layer::create();
    // Starts half a view too low and hidden; updatemenulayer shows it and slides it to 0.
    // addButton needs this layer to exist.
    buttonLayer_->setPosition(0, -View::height() * 0.5f);
    buttonLayer_->setVisible(false);
    addChild(buttonLayer_, z, 119);
    return buttonLayer_;
}

void GameLayer::addButton(const std::string& frame, int tag, float y) {
    if (auto* button = Sprite::createWithFrame(frame)) {
        button->setPosition(W * 0.5f, y);
        buttonLayer_->addChild(button, 1, tag);
    }
}

void GameLayer::recordGameStar() {
    Progress::recordGameStar(level_, stars_, crown_);
    // Has to be read before recordHistoryNum, which may replace the stored best score.
    previousBest_ = Progress::historyScore(level_);
    bestRecorded_ = Progress::recordHistoryNum(level_, score_, stars_);
    GameKeys::setGamePlayTimes(GameKeys::gamePlayTimes() + 1);
}

void GameLayer::getHistoryScore() {
    shownBest_ = Progress::historyScore(level_);
}

// Goes back to the best score from before this result and starts the label's animation if the new
// score was recorded as best.
void GameLayer::getHistoryNum() {
    shownBest_ = previousBest_;
    if (bestRecorded_) historyScoreAction();
}

void GameLayer::updategamenum(float) {
    if (score_ > 0 && shownScore_ != score_) {
        // Steps by 100, or by 200 from 10000 upwards, and the minimum keeps the last step from
        // overshooting: 850 takes nine ticks, the ninth going from 800 to 850.
        shownScore_ = std::min(shownScore_ + (score_ >= 10000 ? 200 : 100), score_);
        if (scoreLabel_) scoreLabel_->setString(std::to_string(shownScore_));
        if (shownScore_ != score_) return;
        audio().stopEffect(numberSoundId_);
        unschedule("updategamenum");
        getHistoryNum();
    } else {
        // Without a score there is nothing to count, so the stars or the failure follow at once.
        unschedule("updategamenum");
    }
    schedule([this](float dt) { updatestar(dt); }, "updatestar", 0.3f);
}

void GameLayer::historyScoreAction() {
    newBest_ = true;
    if (!bestLabel_) return;
    // The label grows to 1.4, changes its text at the peak and shrinks back to its normal 0.7.
    // historyChange can use bestLabel_ unchecked here because the action runs on that very label.
    bestLabel_->runAction(
        Sequence::create(ScaleTo::create(0.3f, 1.4f), CallFunc::create([this] { historyChange(); })));
}

void GameLayer::historyChange() {
    bestLabel_->setString(std::to_string(score_));
    bestLabel_->runAction(ScaleTo::create(0.1f, 0.7f));
}

// Runs every 0.3 seconds and shows one icon each time. Three stars without a crown finish on the
// third tick; five stars with a crown wait for a sixth, which brings the crown.
void GameLayer::updatestar(float) {
    if (stars_ <= 0) {
        unschedule("updatestar");
        gamefalse();
        gameDateing();
        return;
    }
    if (iconsShown_ < stars_) {
        showIcon();
        // With a crown still to come the timer keeps running after the last star.
        if (iconsShown_ < stars_ || crown_ == 1) return;
        finishStars();
        if (stars_ == 5) audio().playEffect("fivestar_music.mp3");
        return;
    }
    showIcon(); // the crown, one tick after the last star
    finishStars();
    audio().playEffect("fivestar_music.mp3");
    if (DataModel::getInstance()->getCrownNumAll() == 2 && !GameKeys::haveVSUnlockShow()) updatepromptVs();
}

void GameLayer::showIcon() {
    const IconPlace& place = kIcons[iconsShown_ < stars_ ? iconsShown_ : 5];
    // Counted before the checks below, so the sequence still ends when the panel or a picture is
    // missing.
    ++iconsShown_;
    if (!panel_) return;
    auto* icon = Sprite::createWithFrame(place.frame);
    if (!icon) return;
    const Size p = panel_->getContentSize();
    icon->setPosition(p.width / 2 + place.dx, p.height - place.fromTop);
    icon->setScale(0);
    icon->runAction(ScaleTo::create(0.2f, 1.0f));
    panel_->addChild(icon, 2);
    audio().playEffect("star_music.mp3");
}

void GameLayer::finishStars() {
    // updatestar repeats, so it has to be stopped here or it would go on adding icons. The check
    // for the highest level runs after 0.2 seconds, ahead of the buttons after 1 second.
    unschedule("updatestar");
    scheduleOnce([this](float) { updatemenulayer(); }, 1.0f, "updatemenulayer");
    gameDateing();
    scheduleOnce([this](float) { updateishighest(); }, 0.2f, "updateishighest");
}

void GameLayer::updatemenulayer() {
    audio().playEffect("title_music.mp3");
    buttonLayer_->setVisible(true);
    buttonLayer_->runAction(
        Sequence::create(MoveTo::create(0.5f, {0, 0}), CallFunc::create([this] { setbegin(); })));
    buttonsShown_ = true;
}

void GameLayer::gamefalse() {
    // After a failure the buttons come without the one-second wait that follows the stars.
    updatemenulayer();
}

void GameLayer::setbegin() {
    buttonsActive_ = true;
}

std::string GameLayer::starLabel() const {
    // A crown is reported as 6 in place of the star count: a versionCode of "12" gives "12_star6",
    // or "12_star3" for three stars without a crown.
    const int reached = crown_ == 1 ? 6 : stars_;
    return DataModel::getInstance()->getStringByKey("versionCode") + "_star" + std::to_string(reached);
}

void GameLayer::gameDateing() {
    // Without a stored versionCode no label can be formed, so nothing is reported.
    if (!DataModel::getInstance()->getStringByKey("versionCode").empty())
        HostLink::GameTalkingDataStar(level_, starLabel());
}
