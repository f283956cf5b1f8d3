/*
 * Freezes a running game under a dark shade with a panel of five buttons, then either gives play
 * back or changes the screen. init pauses the game and clears the game level and node in the
 * model; onEnter installs the listeners. A touch goes through buttonAt to a button's tag, and run
 * picks the action. Timeover is the gate: touches and keys act only while it is 1, and
 * continueGame holds it at 0 until countdownTime has resumed the game.
 */
#include "menus/GamePauseLayer.h"
#include "ui/View.h"

#include "level/HistoryGame.h"
#include "level/LevelTable.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {
constexpr int kMusicSlot = 23, kSoundSlot = 24;
constexpr int kFirstVersusLevel = 19;

bool isVersus(int level) {
    return level >= kFirstVersusLevel;
}
} // namespace

bool GamePauseLayer::init(Node* game, int level) {
    // Later methods use game_ without a check, so a null game fails here, before the model is
    // changed.
    if (!Layer::init() || !game) return false;
    Stage::get().audio().stopAllEffects();
    DataModel* model = DataModel::getInstance();
    model->setTimeover(1);
    game_ = game;
    level_ = level;
    pauseDelegate();
    // Going to the background and back while paused must not open a second layer.
    model->setGamelevel(0);
    model->setGamenode(nullptr);
    // Despite the names of the getters, 1 means on; any other value counts as off.
    musicOn_ = model->getMusicing_off() == 1;
    soundOn_ = model->getSounding_off() == 1;

    const Size visible = View::size();
    addChild(ColorLayer::create({0, 0, 0, 200}, visible.width, visible.height), 1, kTagShade);
    buildPanel();
    return true;
}

void GamePauseLayer::buildPanel() {
    const Size visible = View::size();
    panel_ = Sprite::createWithFrame("ZanTing.png");
    if (!panel_) return;
    panel_->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(panel_, 1);
    const Size p = panel_->getContentSize();
    const float x = p.width / 2;
    // The rows stand at odd elevenths of the panel height plus 20: a height of 440 gives 300, 220
    // and 140, with the two switches at 60.
    addButton("JiXuTiaoZhan_1.png", kTagContinue, x, p.height * 7 / 11 + 20);
    addButton("ChongXinKaiShi.png", kTagRestart, x, p.height * 5 / 11 + 20);
    addButton("TuiChuBeGuan.png", kTagLeave, x, p.height * 3 / 11 + 20);
    Sprite* music = addButton("YinYueShengYin.png", kTagMusic, x - 60, p.height / 11 + 20);
    Sprite* sound = addButton("ShengYingTuBiao.png", kTagSound, x + 60, p.height / 11 + 20);
    if (!musicOn_) addOffMark(music);
    if (!soundOn_) addOffMark(sound);
}

Sprite* GamePauseLayer::addButton(const char* frame, int tag, float x, float y) {
    Sprite* button = Sprite::createWithFrame(frame);
    if (!button) return nullptr;
    button->setPosition(x, y);
    panel_->addChild(button, 3, tag);
    return button;
}

void GamePauseLayer::addOffMark(Node* button) {
    if (!button) return;
    if (Sprite* mark = Sprite::createWithFrame("GuanBiXiaoGuo.png")) {
        Size s = button->getContentSize();
        mark->setPosition(s.width / 2, s.height / 2);
        // As a child of the button the mark scales with it, and the toggles can remove it by its
        // tag.
        button->addChild(mark, 1, kTagOffMark);
    }
}

void GamePauseLayer::onEnter() {
    Layer::onEnter();
    // onEnter runs again if the layer is put back into a scene; listeners that are already there
    // must not be doubled, or one tap would act twice.
    if (!getListeners().empty()) return;
    auto* touches = TouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    touches->onEnded = [this](Touch* t) { onTouchEnded(t); };
    addListener(touches);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key key) {
        DataModel* model = DataModel::getInstance();
        // The handler sets Timeover to 0 below, so a second release or a touch that comes before
        // the scheduled call is ignored.
        if (key == Key::Menu || !model->getMenucaidan() || model->getTimeover() != 1) return;
        // Every key listener hears this release, the game's among them; give play back once
        // they all have, or the game would take the same key as a new pause.
        model->setTimeover(0);
        scheduleOnce([this](float) { continueGame(); }, 0, "continueByKey");
    };
    addListener(keys);
}

// A HistoryGame has its own pause routine; any other node is paused as a whole tree. countdownTime
// makes the same choice, so pausing and resuming stay paired.
void GamePauseLayer::pauseDelegate() {
    if (auto* game = dynamic_cast<HistoryGame*>(game_.get()))
        game->pauseDelegate();
    else
        game_->pauseTree();
}

Node* GamePauseLayer::buttonAt(const Touch* touch) const {
    if (!panel_) return nullptr;
    // The buttons are children of the panel, so the touch is brought into panel space, where their
    // bounding boxes are given.
    Vec2 at = panel_->convertToNodeSpace(touch->getLocation());
    for (int tag : {kTagContinue, kTagRestart, kTagLeave, kTagMusic, kTagSound}) {
        Node* button = panel_->getChildByTag(tag);
        if (button && button->boundingBox().contains(at)) return button;
    }
    return nullptr;
}

// Returning true even off a button claims the touch, and with swallowing on it stays away from the
// game below.
bool GamePauseLayer::onTouchBegan(Touch* touch) {
    if (DataModel::getInstance()->getTimeover() != 1) return true;
    if (Node* button = buttonAt(touch)) button->runAction(ScaleTo::create(0.05f, 1.1f));
    return true;
}

void GamePauseLayer::onTouchEnded(Touch* touch) {
    if (DataModel::getInstance()->getTimeover() != 1) return;
    Node* button = buttonAt(touch);
    if (!button) return;
    Stage::get().audio().playEffect("button_music.mp3", false);
    button->runAction(ScaleTo::create(0.05f, 1.0f));
    run(button->getTag());
}

void GamePauseLayer::run(int tag) {
    switch (tag) {
    case kTagContinue:
        continueGame();
        break;
    case kTagRestart:
        restart();
        break;
    case kTagLeave:
        leave();
        break;
    case kTagMusic:
        toggleMusic();
        break;
    case kTagSound:
        toggleSound();
        break;
    }
}

void GamePauseLayer::continueGame() {
    DataModel* model = DataModel::getInstance();
    model->setTimeover(0);
    setVisible(false);
    // With ten seconds or less left the warning sounds again; resuming gives the clock a fresh anchor.
    if (auto* game = dynamic_cast<HistoryGame*>(game_.get())) game->setTimedaojishi(true);
    model->setGamelevel(level_);
    model->setGamenode(game_.get());
    countdownTime(false);
}

void GamePauseLayer::countdownTime(bool paused) {
    if (paused) return;
    // removeFromParent may drop the last reference to this layer, and game_ is still read after
    // it; the local reference keeps the object alive to the end.
    RefPtr<Node> keep = this;
    if (auto* game = dynamic_cast<HistoryGame*>(game_.get()))
        game->resumeGame();
    else
        game_->resumeTree();
    removeFromParent();
    DataModel* model = DataModel::getInstance();
    model->setTimeover(1);
    model->setGamelevel(level_);
    model->setGamenode(game_.get());
}

// releaseArr comes first, before the screen changes. A level such as 7 then goes through its class
// number and the intro, while 19 or 20 starts again directly.
void GamePauseLayer::restart() {
    if (auto* game = dynamic_cast<HistoryGame*>(game_.get())) game->releaseArr();
    if (isVersus(level_)) {
        Screens::goToGame(level_);
        return;
    }
    int classNumber = LevelTable::classOfLevel(level_);
    DataModel::getInstance()->setGameNum(classNumber);
    // The intro starts the level again; a build without it restarts the level directly.
    if (!Screens::goTo(Screen::Intro)) Screens::goToGame(classNumber);
}

void GamePauseLayer::leave() {
    LevelTable::unloadLevelSheets();
    Screens::goTo(isVersus(level_) ? Screen::VersusMenu : Screen::Pager);
    if (auto* game = dynamic_cast<HistoryGame*>(game_.get())) game->releaseArr();
}

void GamePauseLayer::toggleMusic() {
    DataModel* model = DataModel::getInstance();
    Audio& audio = Stage::get().audio();
    Node* button = panel_ ? panel_->getChildByTag(kTagMusic) : nullptr;
    if (musicOn_) {
        audio.stopMusic();
        addOffMark(button);
    } else {
        audio.playMusic("background_music.mp3", true);
        if (button) button->removeChildByTag(kTagOffMark);
    }
    // The branch above acts on the old state, so the flip comes after it; the model and the save
    // slot then get the new value.
    musicOn_ = !musicOn_;
    model->setMusicing_off(musicOn_ ? 1 : 0);
    saveDataByKeyValue(kMusicSlot, musicOn_ ? 1 : 0);
}

void GamePauseLayer::toggleSound() {
    DataModel* model = DataModel::getInstance();
    Node* button = panel_ ? panel_->getChildByTag(kTagSound) : nullptr;
    if (soundOn_) {
        // Effects are silenced through the volume, so code that plays them need not ask for the
        // switch.
        Stage::get().audio().setEffectsVolume(0);
        addOffMark(button);
    } else {
        Stage::get().audio().setEffectsVolume(1.0f);
        if (button) button->removeChildByTag(kTagOffMark);
    }
    soundOn_ = !soundOn_;
    model->setSounding_off(soundOn_ ? 1 : 0);
    saveDataByKeyValue(kSoundSlot, soundOn_ ? 1 : 0);
}
