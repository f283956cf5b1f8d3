/*
 * Shows the card that comes before a mini-game and starts that game on request. init() takes the
 * class number from the model, builds the screen and calls gameintroduce(), whose slide ends in
 * showstart(); the play button does not exist before that, while back works from the start. A
 * touch stores its button in pressed_, and the release runs play() or back() if it is still on
 * that button. Both share buttonsEnabled_: it goes off before a change of screen is asked for and
 * comes on again if the change is refused.
 */
#include "level/HistoryGame00.h"
#include "ui/View.h"

#include "host/HostLink.h"
#include "level/LevelTable.h"
#include "level/PlayKit.h"
#include "state/DataModel.h"
#include "ui/Screens.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

#include <algorithm>

using namespace stage;

namespace {
constexpr float W = 480;
constexpr int kPlayTag = 101;
constexpr int kBackTag = 103;
// The level's display, whose page is decoded while the intro is read (see showstart()).
constexpr const char* kLevelSheet = "menuimage2.plist";

// Guards what is built straight from the class number: the picture's file name and the lookup of
// the best score.
bool knownClass(int c) {
    return c >= 1 && c <= 18;
}

// The picture's frame is drawn down to 10 units above its foot (a shadow below that); the
// best-score plate's body begins 2 units under its top.
constexpr float kFrameShadow = 10, kPlateInset = 2, kClearance = 4;

// On a short screen the picture's frame would reach down over the best-score plate, which stands
// closer below it; the frame and the picture then shrink about their centre to end above it.
float cardScale() {
    const float H = View::height();
    const float plateTop = H * 21 / 48 + frameSize("menuhistoryscore.png").height / 2 - kPlateInset;
    const float reach = frameSize("gametilebg.png").height / 2 - kFrameShadow;
    // A frame 20 units high or less has no reach to divide by, so the card keeps its full size.
    if (reach <= 0) return 1;
    // Space between the card's centre and the plate, divided by what the unscaled frame needs.
    // With H = 720, a plate 60 high and a frame 300 high: 480 - 343 - 4 = 133 over a reach of 140
    // gives 0.95. The upper bound keeps a tall screen from enlarging the card.
    return std::clamp((H * 8 / 12 - plateTop - kClearance) / reach, 0.5f, 1.0f);
}
} // namespace

Scene* HistoryGame00::scene() {
    return wrapInScene(create());
}

HistoryGame00::~HistoryGame00() {
    // Left for the pager: nobody takes it.
    if (levelSheetComing_) FrameCache::get().dropSheetPreload(kLevelSheet);
}

bool HistoryGame00::init() {
    // Calls the plain layer's init and not initGame(), because the intro has its own display and
    // listeners and runs no clock.
    if (!Layer::init()) return false;
    const float H = View::height();
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(0);
    model->setGamenode(nullptr);
    classNumber_ = model->getGameNum();
    propCount_ = model->getPropNum();
    // A wrong number does not stop the screen from building: the picture is left out, the best
    // score reads 0, play() refuses, and back still leads out.
    if (!knownClass(classNumber_))
        logWarning("level intro: class number " + std::to_string(classNumber_) + " is no mini-game");

    auto* touches = TouchOneByOne::create();
    // onTouchBegan() returns true for every touch, so with swallowing on, nothing beneath the
    // intro gets one.
    touches->setSwallowTouches(true);
    touches->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    touches->onEnded = [this](Touch* t) { onTouchEnded(t); };
    addListener(touches);
    auto* keys = KeyListener::create();
    // The key is not looked at; whichever one is released goes back.
    keys->onReleased = [this](Key) { back(); };
    addListener(keys);

    // Loaded before the sprites and before cardScale(), which look frames up by name.
    for (const char* sheet : {"levelprompt.plist", "menuimage1.plist", "menuimage4.plist"})
        FrameCache::get().loadSheet(sheet);

    if (auto* background = View::backdrop("gameallSetup.png")) {
        background->setPosition(W * 0.5f, H * 0.5f);
        background->setScaleY(H / background->getContentSize().height);
        addChild(background);
    }
    pictureBatch_ = SpriteBatch::create("levelprompt.png");
    // The play and back buttons have to be children of this batch, since onTouchBegan() searches
    // it by tag.
    menuBatch_ = SpriteBatch::create("menuimage1.png");
    secondBatch_ = SpriteBatch::create("menuimage4.png");
    addChild(pictureBatch_, 1, 9999);
    addChild(menuBatch_, 1, 8888);
    addChild(secondBatch_, 1, 8889);

    if (auto* best = Sprite::createWithFrame("menuhistoryscore.png")) {
        best->setPosition(W * 0.5f, H * 21 / 48);
        addChild(best, 1, 1199);
        // Must run before the label is made, because the label's text is taken from bestScore_.
        getHistoryScore();
        if (auto* label = BitmapLabel::create(std::to_string(bestScore_), "ziti.fnt")) {
            const Size b = best->getContentSize();
            label->setPosition(b.width * 14 / 20, b.height * 12 / 20);
            best->addChild(label, 1, 1100);
        }
    }

    // Returns null when the frame is missing, so a caller that goes on to use the sprite has to
    // test it.
    auto place = [this](const char* frame, Vec2 at, int z, int tag = -1) {
        Sprite* s = Sprite::createWithFrame(frame);
        if (!s) return s;
        s->setPosition(at);
        menuBatch_->addChild(s, z, tag);
        return s;
    };
    place("timeimage.png", {W * 33 / 48, H * 13 / 14}, 2);
    place("propbg.png", {W * 25 / 32, H * 13 / 14}, 1);
    // Its x depends on its own width, so it is set after creation: a button 60 wide is centred at
    // 40, leaving 10 units at the left edge.
    if (Sprite* back = place("backitem.png", {0, H * 13 / 14}, 1, kBackTag))
        back->setPositionX(back->getContentSize().width * 0.5f + 10);
    if (auto* frame = Sprite::createWithFrame("gametilebg.png")) {
        frame->setPosition(W * 0.5f, H * 8 / 12);
        // gameintroduce() gives the picture the same scale and resting place; change them together
        // or the picture no longer fits its frame.
        frame->setScale(cardScale());
        pictureBatch_->addChild(frame, 2);
    }

    propLabel_ = BitmapLabel::create(std::to_string(propCount_), "ziti.fnt");
    if (propLabel_) {
        propLabel_->setPosition(W * 42 / 54, H * 104 / 112);
        addChild(propLabel_, 1, 10087);
    }
    schedule([this](float dt) { updatepropNum(dt); }, "updatepropNum");

    // Needs the batches in place: without a picture it calls showstart() at once, which adds to
    // menuBatch_.
    gameintroduce();
    Audio& audio = Stage::get().audio();
    // Music already playing from the screen before carries on instead of starting over.
    if (model->getMusicing_off() == 1 && !audio.isMusicPlaying())
        audio.playMusic("background_music.mp3", true);
    return true;
}

void HistoryGame00::getHistoryScore() {
    bestScore_ = knownClass(classNumber_) ? DataModel::getInstance()->getHistoryNum(classNumber_) : 0;
}

void HistoryGame00::updatepropNum(float) {
    propCount_ = DataModel::getInstance()->getPropNum();
    if (propLabel_) propLabel_->setString(std::to_string(propCount_));
}

void HistoryGame00::gameintroduce() {
    Stage::get().audio().playEffect("title_music.mp3");
    const float H = View::height();
    Sprite* picture = knownClass(classNumber_)
                          ? Sprite::createWithFrame("levelprompt" + std::to_string(classNumber_) + ".png")
                          : nullptr;
    // With no picture there is no slide to end in showstart(), so play is brought up directly.
    if (!picture) {
        showstart();
        return;
    }
    picture->setScale(cardScale());
    // Starts out of sight above the screen: with H = 720 and a picture 300 high its centre is at
    // 870, and it comes down to 480.
    picture->setPosition(W * 0.5f, H + picture->getContentSize().height * 0.5f);
    pictureBatch_->addChild(picture, 3);
    picture->runAction(Sequence::create(MoveTo::create(0.4f, {W * 0.5f, H * 8 / 12}),
                                        CallFunc::create([this] { showstart(); })));
}

void HistoryGame00::showstart() {
    auto* play = Sprite::createWithFrame("play.png");
    if (!play) return;
    play->setPosition(W * 0.5f, View::height() / 5);
    play->setScale(0);
    play->runAction(ScaleTo::create(0.2f, 1.0f));
    menuBatch_->addChild(play, 1, kPlayTag);
    // While the player reads the intro, the level's display is decoded on the workers: the tap on
    // play then builds the level without starting that.
    if (!levelSheetComing_ && !FrameCache::get().isSheetLoaded(kLevelSheet)) {
        FrameCache::get().preloadSheets({kLevelSheet});
        levelSheetComing_ = true;
    }
}

bool HistoryGame00::onTouchBegan(Touch* touch) {
    pressed_ = nullptr;
    // Still takes the touch while a change of screen is under way, so it does not fall through to
    // something below.
    if (!buttonsEnabled_) return true;
    for (int tag : {kPlayTag, kBackTag}) {
        Node* button = menuBatch_->getChildByTag(tag);
        if (isInSprite(touch, button)) {
            pressed_ = button;
            SpriteButton::press(button);
            break;
        }
    }
    return true;
}

void HistoryGame00::onTouchEnded(Touch* touch) {
    // The local reference keeps the button alive to the end of this method, even if the action it
    // triggers takes the scene down.
    RefPtr<Node> button = std::move(pressed_);
    if (!button) return;
    // Tested before the release, while the button is still in its pressed state. Sliding off the
    // button cancels the action but still releases it.
    const bool onIt = buttonsEnabled_ && isInSprite(touch, button.get());
    SpriteButton::release(button.get(), nullptr);
    if (!onIt) return;
    if (button->getTag() == kPlayTag)
        play();
    else
        back();
}

void HistoryGame00::play() {
    // Level and class are different numbers: the unlock flags below go by level, the screen table
    // by class. Both are checked before the music stops and sheets are unloaded, so a refusal here
    // leaves the intro as it was.
    const int level = LevelTable::levelOfClass(classNumber_);
    if (level == 0 || !Screens::hasGame(classNumber_)) {
        logWarning(
            "level intro: " +
            std::string(level == 0 ? "no mini-game to start" : "that mini-game is not part of this build") +
            " (class " + std::to_string(classNumber_) + "); staying on the intro");
        return;
    }
    DataModel* model = DataModel::getInstance();
    model->setTimeover(1);
    Audio& audio = Stage::get().audio();
    audio.stopMusic(true);
    FrameCache::get().unloadSheet("menuimage1.plist");
    FrameCache::get().unloadSheet("levelprompt.plist");
    FrameCache::get().preloadSheets({kLevelSheet, "menuimage4.plist"});
    FrameCache::get().loadSheet(kLevelSheet);
    FrameCache::get().loadSheet("menuimage4.plist");
    // A flag of 1 is reported once, then cleared in the model and in the save under key 46 +
    // level, so level 1 uses 47 and level 18 uses 64.
    if (model->getUnlockTrue(level) == 1) {
        HostLink::GameTalkingData(level);
        model->setUnlockTrue(level, 0);
        saveDataByKeyValue(46 + level, 0);
    }
    // Goes off before the request, so that another tap or key release cannot ask for a second
    // change.
    buttonsEnabled_ = false;
    if (!Screens::goToGame(classNumber_)) {
        buttonsEnabled_ = true;
        return;
    }
    // Reached only when the change of screen was accepted; the value is saved the first time and
    // left alone afterwards.
    if (model->getProppropmpt() == 0) {
        model->setProppropmpt(1);
        saveDataByKeyValue(45, 1);
    }
}

void HistoryGame00::back() {
    // Keys arrive here without passing the touch handlers' check, so the method needs its own.
    if (!buttonsEnabled_) return;
    buttonsEnabled_ = false;
    if (!Screens::goTo(Screen::Pager)) buttonsEnabled_ = true;
}
