/*
 * Carries a timed-out mini-game either back into play or on to its results. The game is paused and
 * the popup built hidden while the banner runs; bannerDone then reveals it or goes straight to the
 * results. A prop pays for a continue at once, whereas an advertisement is only requested by its
 * button and granted when a polled flag in DataModel reports it. Both routes share startCountdown,
 * showDigit and resumeGame, and both raise the count in GameKeys that decides whether a further
 * continue is offered.
 */
#include "level/GameshoufeiLayer.h"
#include "ui/View.h"

#include "host/HostLink.h"
#include "level/GameLayer.h"
#include "level/HistoryGame.h"
#include "level/Shade.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"
#include "state/SaveSlots.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

#include <array>

using namespace stage;

namespace {
constexpr float W = 480;
constexpr int kShadeTag = 10088;
constexpr int kNoPropsTag = 19988;
// Five seconds more, in ticks.
constexpr float kExtraTicks = 300;
// showDigit walks through these in order, and an index past the end means that the countdown is
// over.
constexpr std::array<const char*, 3> kDigits{"numthree.png", "numtwo.png", "numone.png"};

void playButtonSound() {
    Stage::get().audio().playEffect("button_music.mp3");
}

// The close button of a popup, at its upper right corner.
ImageButton* cornerClose(Node* popup, ButtonCallback callback) {
    auto* close = ImageButton::createWithFrames("overclose.png", "overclose.png", std::move(callback));
    if (!close) return nullptr;
    const Size p = popup->getContentSize(), c = close->getContentSize();
    close->setPosition(p.width - c.width * 0.125f, p.height - c.height * 0.25f);
    return close;
}
} // namespace

Node* GameshoufeiLayer::createFor(Node* game, int finalScore, int levelId, int target) {
    // The cast also yields null for a null layer, so that case is logged and refused in the same
    // way.
    auto* played = dynamic_cast<HistoryGame*>(game);
    if (!played) {
        logError("continue dialog: the timed-out layer is not a mini-game");
        return nullptr;
    }
    return create(played, finalScore, levelId, target);
}

bool GameshoufeiLayer::init(HistoryGame* game, int finalScore, int levelId, int target) {
    if (!Layer::init() || !game) return false;
    // This stays 0 while the dialog is up; resumeGame puts it back to 1 as its last step.
    DataModel::getInstance()->setTimeover(0);
    game_ = game;
    finalScore_ = finalScore;
    levelId_ = levelId;
    target_ = target;
    adOffered_ = GameKeys::isHaveReviewAd();
    game->pauseDelegate();

    const float H = View::height();
    shade_ = swallowingShade(200);
    addChild(shade_, 10, kShadeTag);
    // A game whose crown number is 1 gets no popup, because bannerDone sends it to the results
    // whatever continues are left. The shade itself is still made, since it is hidden just below
    // in either case.
    if (game->getgameCrownNum() != 1) buildPopup(shade_);
    shade_->setVisible(false);

    if (auto* banner = Sprite::createWithFrame("timeout.png")) {
        // The banner starts just outside the right edge, half its own width beyond 480, and slides
        // to the middle.
        banner->setPosition(W + banner->getContentSize().width * 0.5f, H * 0.5f);
        addChild(banner, 10);
        // The second move ends where the first did, so it serves as a 0.6 second hold. The whole
        // run takes 1.2 seconds, the same as the delay used when the banner picture is missing.
        banner->runAction(Sequence::create(MoveTo::create(0.6f, {W * 0.5f, H * 0.5f}),
                                           MoveTo::create(0.6f, {W * 0.5f, H * 0.5f}),
                                           CallFunc::create([this](Node* n) { bannerDone(n); })));
    } else {
        scheduleOnce([this](float) { bannerDone(nullptr); }, 1.2f, "bannerDone");
    }
    return true;
}

void GameshoufeiLayer::buildPopup(ColorLayer* shade) {
    const float H = View::height();
    DataModel* model = DataModel::getInstance();
    auto* popup = Sprite::createWithFrame("FuHuoTanKuang.png");
    if (!popup) return;
    popup->setPosition(W * 0.5f, H * 0.5f);
    shade->addChild(popup, 1, 177);
    const Size p = popup->getContentSize();

    const int most = model->getIntegerByKey("addTimeNumMax");
    auto addCount = [popup](int value, float x) {
        if (auto* label = BitmapLabel::create(std::to_string(value), "guankaNum.fnt")) {
            label->setScale(0.7f);
            label->setPosition(x, 38);
            popup->addChild(label);
        }
    };
    // The left number is what remains and the right one is the maximum: with one of two continues
    // used they read 1 and 2.
    addCount(most - GameKeys::addTimeNum(), 240);
    addCount(most, 260);

    auto* prop = pulsing(
        ImageButton::createWithFrames("FuHuo.png", "FuHuo.png", [this](ImageButton*) { propContinue(); }));
    auto* close = cornerClose(popup, [this](ImageButton*) { closeDialog(); });
    Menu* menu = nullptr;
    if (adOffered_) {
        auto* free = ImageButton::createWithFrames("MianFeFuHuo.png", "MianFeFuHuo.png",
                                                   [this](ImageButton*) { freeContinue(); });
        // Once the advertisement has been used the button is greyed and does not pulse. It stays
        // in the menu, and freeContinue ignores the press.
        if (free && GameKeys::haveLookAdSuccess())
            free->setColor({150, 150, 150});
        else
            pulsing(free);
        if (free) free->setPosition(p.width * 0.25f + 5, free->getContentSize().height + 40);
        if (prop) prop->setPosition(p.width * 0.75f - 5, prop->getContentSize().height + 40);
        menu = Menu::create({free, close, prop});
    } else {
        if (prop) prop->setPosition(p.width * 0.5f, prop->getContentSize().height + 40);
        menu = Menu::create({close, prop});
    }
    menu->setPosition(0, 0);
    popup->addChild(menu);

    if (auto* props = Sprite::create("toolnumshow.png")) {
        props->setPosition(110, H - 55);
        shade->addChild(props, 1);
        propLabel_ = BitmapLabel::create(std::to_string(model->getPropNum()), "ziti.fnt");
        if (propLabel_) {
            propLabel_->setPosition(138, 35);
            props->addChild(propLabel_);
            // The number is read again on each tick, so the label follows a change made while the
            // popup is open. Scheduling only when the label exists spares the callback a null
            // check.
            schedule(
                [this](float) {
                    propLabel_->setString(std::to_string(DataModel::getInstance()->getPropNum()));
                },
                "updatepropNum");
        }
    }
}

ImageButton* GameshoufeiLayer::pulsing(ImageButton* button) {
    if (button)
        button->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));
    return button;
}

// The banner is null when its picture was missing and the timer called instead. With a maximum of
// 2, a count of 0 or 1 opens the popup, while 2 or more goes to the results.
void GameshoufeiLayer::bannerDone(Node* banner) {
    if (banner) banner->removeFromParent();
    const int used = GameKeys::addTimeNum();
    // Fewer used than allowed, rather than merely different: a count past the maximum (the
    // setting lowered between plays) offers nothing.
    if (game_->getgameCrownNum() != 1 && used < DataModel::getInstance()->getAddTimeNumMax()) {
        shade_->setVisible(true);
        // Only an offered continue can be granted: a report from an earlier request that comes in
        // while the banner runs must not resume a game that is on its way to the results.
        schedule([this](float dt) { checkAdvertisement(dt); }, "checkAdvertisement");
        return;
    }
    toResults();
}

void GameshoufeiLayer::freeContinue() {
    if (GameKeys::haveLookAdSuccess()) return;
    if (GameKeys::addTimeNum() >= 2) return;
    // This only sends the request. Nothing is granted here; checkAdvertisement does that when the
    // report arrives.
    HostLink::JavaCmd(1, std::to_string(GameKeys::adTime1()));
}

void GameshoufeiLayer::checkAdvertisement(float) {
    DataModel* model = DataModel::getInstance();
    if (!model->getIsLookAddSuccess()) return;
    // The report is taken down before it is judged, so a refused one is not seen again on the next
    // tick.
    model->setIsLookAddSuccess(false);
    // One advertisement continue per play, and none while a continue is already under way: a
    // second report (the host answering a repeated request) must not add a second continue.
    if (continuing_ || GameKeys::haveLookAdSuccess()) {
        logInfo("continue dialog: advertisement reported again; no further continue");
        return;
    }
    playButtonSound();
    GameKeys::setAddTimeNum(GameKeys::addTimeNum() + 1);
    // This flag outlives the dialog. If the clock runs out again in the same play, the new dialog
    // greys the free button and refuses further reports, until HistoryGame::initGame clears it for
    // the next play.
    GameKeys::setHaveLookAdSuccess(true);
    startCountdown();
}

void GameshoufeiLayer::propContinue() {
    playButtonSound();
    DataModel* model = DataModel::getInstance();
    if (model->getPropNum() < 1) {
        showNoProps();
        return;
    }
    // The prop is spent and its new count saved before the countdown begins, not when play
    // resumes.
    model->setPropNum(model->getPropNum() - 1);
    saveDataByKeyValue(19, model->getPropNum());
    GameKeys::setAddTimeNum(GameKeys::addTimeNum() + 1);
    startCountdown();
}

void GameshoufeiLayer::showNoProps() {
    // The popup is hidden rather than removed, so closeNoProps can bring it back as it was. The
    // notice has its own shade and tag, which lets it be removed alone.
    shade_->setVisible(false);
    auto* notice = swallowingShade(200);
    addChild(notice, 10, kNoPropsTag);
    auto* box = Sprite::createWithFrame("DaoJuBuZu.png");
    if (!box) return;
    box->setPosition(W * 0.5f, View::height() * 0.5f);
    notice->addChild(box, 1, 177);
    if (auto* close = cornerClose(box, [this](ImageButton*) { closeNoProps(); })) {
        auto* menu = Menu::create({close});
        menu->setPosition(0, 0);
        box->addChild(menu);
    }
}

void GameshoufeiLayer::closeNoProps() {
    removeChildByTag(kNoPropsTag);
    shade_->setVisible(true);
}

void GameshoufeiLayer::closeDialog() {
    // Once a continue has been granted the game is about to resume, so a late press on close must
    // not open the results over it.
    if (continuing_) return;
    playButtonSound();
    toResults();
}

void GameshoufeiLayer::toResults() {
    // The count belongs to one play, so it ends with it.
    GameKeys::setAddTimeNum(0);
    // Removing the dialog from its parent may drop the last other reference to it; this one keeps
    // the object alive until the function returns.
    RefPtr<GameshoufeiLayer> keep = this;
    Node* parent = game_->getParent();
    TextureCache::DecodeAside aside; // the results' pictures side by side
    if (auto* results = GameLayer::create(game_.get(), finalScore_, levelId_, target_); results && parent) {
        parent->addChild(results, 10);
        // This dialog stays until the results can show whole.
        Stage::get().showWhenReady(results, this);
        return;
    }
    logError("continue dialog: the results could not be shown");
    removeFromParent();
}

void GameshoufeiLayer::startCountdown() {
    // From here on closeDialog and checkAdvertisement refuse to act, and the poll is stopped as
    // well, so one countdown cannot be joined by a second continue or by the results.
    continuing_ = true;
    unschedule("checkAdvertisement");
    setVisible(false);
    const float H = View::height();
    countdownLayer_ = Layer::create();
    // The countdown hangs from the game's parent, not from this dialog: the dialog has just been
    // made invisible, and its children would be hidden with it.
    if (Node* parent = game_->getParent()) parent->addChild(countdownLayer_.get(), 100);
    auto* keep = Sprite::createWithFrame("keepfives.png");
    if (!keep) {
        showDigit(0);
        return;
    }
    keep->setPosition(W * 1.5f, H * 0.5f);
    countdownLayer_->addChild(keep);
    // The sign slides in from x 720 to 240, waits half a second and then starts the digits.
    // Without its picture the digits start at once.
    keep->runAction(Sequence::create(MoveTo::create(0.5f, {W * 0.5f, H * 0.5f}), DelayTime::create(0.5f),
                                     CallFunc::create([this] { showDigit(0); }), RemoveSelf::create()));
}

// Shows one digit and calls itself for the next, so indexes 0, 1 and 2 show a picture and 3
// resumes the game. Each step lasts 0.5 seconds (0.2 + 0.2 + 0.1), and a missing picture waits
// equally long, which keeps the countdown at 1.5 seconds.
void GameshoufeiLayer::showDigit(size_t index) {
    if (index >= kDigits.size()) {
        resumeGame();
        return;
    }
    Stage::get().audio().playEffect("doajishi_music.mp3");
    auto* digit = Sprite::createWithFrame(kDigits[index]);
    if (!digit) {
        scheduleOnce([this, index](float) { showDigit(index + 1); }, 0.5f, "digit");
        return;
    }
    digit->setPosition(W * 0.5f, View::height() * 0.5f);
    digit->setScale(0);
    countdownLayer_->addChild(digit, 10);
    digit->runAction(Sequence::create(
        ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.1f, 0.0f),
        CallFunc::create([this, index] { showDigit(index + 1); }), RemoveSelf::create()));
}

void GameshoufeiLayer::resumeGame() {
    // The calls below take the dialog out of the scene while its own method is still running, so a
    // reference is held until the end.
    RefPtr<GameshoufeiLayer> keep = this;
    // The clock is set before the game wakes, so its first tick already counts down from the extra
    // time and not from the expired value.
    game_->setTimes(kExtraTicks);
    game_->setTimedaojishi(true);
    // Resuming clears the clock anchors, so the time spent in the dialog is not charged.
    game_->resumeGame();
    countdownLayer_->removeFromParent();
    removeFromParent();
    DataModel::getInstance()->setTimeover(1);
}
