/*
 * Builds the main menu, routes touches and keys, and applies the saved sound settings. init adds
 * listeners, loads sheets, places buttons and runs the import, all without reading the model;
 * timesss does that shortly after and adds the totals. A touch passes through buttonAt to act,
 * which changes the screen or lays a panel on top. The flag exitClosed decides who gets input:
 * while the exit dialog is up the menu buttons are not found, and a key release closes the dialog
 * instead of opening it.
 */
#include "menus/Orderloom.h"
#include "ui/View.h"

#include "host/HostLink.h"
#include "menus/GameAboutLayer.h"
#include "menus/GameSetupLayer.h"
#include "menus/MenuParts.h"
#include "state/DataImport.h"
#include "state/DataModel.h"
#include "ui/Screens.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

#include <string>

using namespace stage;
using namespace menuparts;

namespace {
constexpr float W = 480;
constexpr const char* kMusic = "background_music.mp3";
constexpr float kParseSheetsAfter = 0.5f;
constexpr const char* kEffects[] = {
    "button_music.mp3",   "readygo_music.mp3",    "timeout_music.mp3",  "brush_music.mp3",
    "wrong_music.mp3",    "right_music.mp3",      "doajishi_music.mp3", "title_music.mp3",
    "canjiao_music.mp3",  "car_music.mp3",        "number_music.mp3",   "fivestar_music.mp3",
    "star_music.mp3",     "deblocking_music.mp3", "surplus_music.mp3",  "clock_music.wav",
    "washhand_music.mp3", "vsmodelmusic1.wav",    "vsmodelmusic2.mp3",
};

} // namespace

Scene* Orderloom::createScene() {
    Scene* scene = Scene::create();
    Orderloom* layer = Orderloom::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool Orderloom::init() {
    if (!Layer::init()) return false;
    exitClosed = true;
    preloadSounds();

    auto* touches = TouchOneByOne::create();
    touches->onBegan = [this](Touch* t) {
        if (Node* button = buttonAt(t)) SpriteButton::press(button);
        return true;
    };
    touches->onMoved = [](Touch*) {};
    // The button under the lifted finger acts; where the touch began is not kept.
    touches->onEnded = [this](Touch* t) {
        if (Node* button = buttonAt(t)) {
            SpriteButton::release(button, nullptr);
            act(button);
        }
    };
    addListener(touches);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key k) { onKey(k); };
    addListener(keys);

    // The sheets are loaded before addButtons, which asks for their frames by name.
    for (const char* sheet : {"menuimage1.plist", "menuimage3.plist", "menuimage4.plist"})
        FrameCache::get().loadSheet(sheet);
    addButtons();

    // The import has to come before anything touches the model: making the model loads the slots.
    DataImport::saveFileas(DataImport::kUpdateFile);
    scheduleOnce([this](float dt) { timesss(dt); }, 0.01f, "timesss");
    // Once the menu is up and its pictures are in: the sheets of the screens to come, so that
    // building them reads and parses none of them.
    scheduleOnce([](float) { FrameCache::get().parseEverySheetAhead(); }, kParseSheetsAfter, "parseSheetsAhead");
    HostLink::JavaCmd(3, "");
    return true;
}

void Orderloom::preloadSounds() {
    Audio& audio = Stage::get().audio();
    audio.preloadMusic(kMusic);
    for (const char* effect : kEffects)
        audio.preloadEffect(effect);
}

void Orderloom::addButtons() {
    const float H = View::height();
    if (Sprite* background = Sprite::create("maininterface.png")) {
        background->setPosition(W / 2, H / 2);
        addChild(background);
    }
    SpriteBatch* menu1 = SpriteBatch::create("menuimage1.png");
    SpriteBatch* menu4 = SpriteBatch::create("menuimage4.png");
    if (!menu1 || !menu4) return;
    addChild(menu1, 1, kBatchMenu1);
    addChild(menu4, 1, kBatchMenu4);

    addFrame(menu1, "gameTile.png", {W / 2, H * 13 / 16}, 0);
    // help.png is never shown; its width sets the left column of buttons.
    Sprite* help = Sprite::createWithFrame("help.png");
    // Half this width plus 10 leaves a margin of 10 at the left for a button as wide: a width of
    // 100 puts the centre at 60. A missing frame counts as 0.
    float helpWidth = help ? help->getContentSize().width : 0;
    // On a height of 720 the centres stand at 135 for play, 465 for settings and 390 for about.
    addFrame(menu1, "play.png", {W / 2, H * 3 / 16}, 0, kPlay);
    addFrame(menu1, "setup.png", {helpWidth / 2 + 10, H * 31 / 48}, 0, kSetup);
    addFrame(menu1, "about.png", {helpWidth / 2 + 10, H * 13 / 24}, 0, kAbout);
    // This button hangs on the layer itself, not on a batch, so buttonAt looks it up separately.
    addFrame(this, "VSmodelimage.png", {W * 7 / 8 - 5, H * 3 / 16 + 5}, 1, kVersus);
}

void Orderloom::timesss(float) {
    DataModel* model = DataModel::getInstance();
    // No level is running on the menu, so the level and node a game left in the model are cleared.
    model->setGamelevel(0);
    model->setGamenode(nullptr);
    int stars = model->getAllstarnum1() + model->getAllstarnum2() + model->getAllstarnum3();
    addTotal("allstarNum.png", W / 4, stars, "90");
    addTotal("alldiademaNum.png", W * 3 / 4, model->getCrownNumAll(), "18");

    musicOn = model->getMusicing_off();
    soundOn = model->getSounding_off();
    Audio& audio = Stage::get().audio();
    if (musicOn == 1) {
        // Music that is already playing is left alone, so coming back to the menu does not start
        // the track over.
        if (!audio.isMusicPlaying()) audio.playMusic(kMusic, true);
    } else {
        audio.pauseMusic();
    }
    // Only 0 mutes; with any other value the volume stays as it was.
    if (soundOn == 0) audio.setEffectsVolume(0);
}

// A panel with "count" beside "outOf" on it, at the bottom of the screen.
void Orderloom::addTotal(const char* frame, float x, int count, const char* outOf) {
    Sprite* panel = addFrame(this, frame, {x, View::height() / 16}, 1);
    if (!panel) return;
    Size s = panel->getContentSize();
    // Offsets are fractions of the panel width: on a panel 200 wide the count stands at 45 and the
    // maximum at 110.
    const std::pair<std::string, float> labels[] = {{std::to_string(count), s.width * 9 / 40},
                                                    {outOf, s.width * 22 / 40}};
    for (const auto& [text, lx] : labels)
        if (BitmapLabel* label = BitmapLabel::create(text, "guankaNum.fnt")) {
            label->setPosition(lx, s.height / 2);
            panel->addChild(label);
        }
}

Node* Orderloom::buttonAt(const Touch* touch) const {
    // Both touch handlers come through here, so an open dialog blocks the press effect as well as
    // the action.
    if (!exitClosed) return nullptr;
    Node* menu1 = getChildByTag(kBatchMenu1);
    for (int tag : {kPlay, kSetup, kAbout}) {
        Node* button = menu1 ? menu1->getChildByTag(tag) : nullptr;
        if (isInSprite(touch, button)) return button;
    }
    Node* versus = getChildByTag(kVersus);
    return isInSprite(touch, versus) ? versus : nullptr;
}

void Orderloom::act(Node* button) {
    switch (button->getTag()) {
    case kPlay:
        DataModel::getInstance()->setLiaochengNum(0);
        Screens::goTo(Screen::Pager);
        break;
    case kSetup:
        // Both panels go in at z-order 10, above the menu's own pieces at 0 and 1; a panel that
        // could not be built is not added.
        if (Node* setup = GameSetupLayer::create(this)) addChild(setup, 10);
        break;
    case kAbout:
        if (Node* about = GameAboutLayer::create(this)) addChild(about, 10);
        break;
    case kVersus:
        Screens::goTo(Screen::VersusMenu);
        break;
    default:
        break;
    }
}

void Orderloom::onKey(Key key) {
    if (key == Key::Menu || !DataModel::getInstance()->getMenucaidan()) return;
    if (exitClosed)
        signout();
    else
        closeExitDialog();
}

void Orderloom::signout() {
    const float H = View::height();
    exitClosed = false;
    ColorLayer* dialog = ColorLayer::create({0, 0, 0, 200});
    if (!dialog) return;
    // The dialog starts at scale 0, and the action at the end grows it to full size in 0.2
    // seconds.
    dialog->setScale(0);
    addChild(dialog, 10, kExitDialog);
    if (Sprite* box = Sprite::create("promptBox.png")) {
        box->setPosition(W / 2, H / 2);
        dialog->addChild(box, 1);
    }
    addFrame(dialog, "signout.png", {W / 2, H * 11 / 20}, 2);
    ImageButton* sure =
        ImageButton::createWithFrames("sure.png", "sure.png", [this](ImageButton*) { signoutpropsure(); });
    ImageButton* cancel = ImageButton::createWithFrames("cancel.png", "cancel.png",
                                                        [this](ImageButton*) { signoutpropback(); });
    // The buttons come as a pair or not at all; without them a key release still closes the
    // dialog.
    if (sure && cancel) {
        sure->setPosition(W / 2 - 120, H / 2 - 70);
        cancel->setPosition(W / 2 + 120, H / 2 - 70);
        Menu* buttons = Menu::create({sure, cancel});
        // With the menu at the origin the button positions are dialog coordinates: x 120 and 360.
        buttons->setPosition(0, 0);
        dialog->addChild(buttons, 2);
    }
    dialog->runAction(ScaleTo::create(0.2f, 1.0f));
}

void Orderloom::closeExitDialog() {
    exitClosed = true;
    removeChildByTag(kExitDialog);
}

void Orderloom::signoutpropsure() {
    closeExitDialog();
    Audio& audio = Stage::get().audio();
    audio.playEffect("button_music.mp3");
    if (audio.isMusicPlaying()) audio.stopMusic();
    // The layer itself runs the delay, since the dialog is already gone by now; the half second
    // leaves time for the click sound.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] { Stage::get().end(); })));
}

void Orderloom::signoutpropback() {
    closeExitDialog();
    Stage::get().audio().playEffect("button_music.mp3");
}
