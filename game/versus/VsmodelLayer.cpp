/*
 * Builds the menu that leads to the two-player games and decides whether the race can be entered.
 * init() loads the sheets, lays out the pictures and buttons, and then lets showLock() dim and
 * cover the race button where needed. The lock is judged from the crown count, both when the menu
 * is built and again when the race is pressed. While the notice is up, noticeOpen makes the menu's
 * own buttons do nothing, until nowClose() clears it.
 */
#include "versus/VsmodelLayer.h"

#include "menus/MenuParts.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"
#include "ui/Screens.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {
// The layout width is fixed while the height comes from View, so the pieces are placed around the
// middle of the height.
constexpr float W = 480;
constexpr int kRaceLevel = 19, kTugLevel = 20;
constexpr Color3 kDimmed{80, 80, 80}, kBright{255, 255, 255};
const char* const kSheets[] = {"gameresVS.plist", "menuimage2.plist", "menuimage4.plist", "vsmodel.plist"};

void playButtonSound() {
    Stage::get().audio().playEffect("button_music.mp3", false);
}

// A menu at the origin holding one button.
void addInMenu(Node* parent, ImageButton* button, int z) {
    if (!button) return;
    auto* menu = Menu::create({button});
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
}
} // namespace

Scene* VsmodelLayer::createScene() {
    VsmodelLayer* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// Gamelevel and Gamenode are cleared because a match sets them to itself, and the model should not
// go on pointing at it. The sheets must be loaded before frames are taken from them, and the
// buttons must exist before showLock() tints one.
bool VsmodelLayer::init() {
    if (!Layer::init()) return false;
    noticeOpen = false;
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(0);
    model->setGamenode(nullptr);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key key) { onKey(key); };
    addListener(keys);
    for (const char* sheet : kSheets)
        FrameCache::get().loadSheet(sheet);

    const float H = View::height();
    if (Sprite* bg = Sprite::create("Vsmodebg.png")) {
        bg->setPosition(W / 2, H / 2);
        addChild(bg, 1);
    }
    // The frames share their centres with the two game buttons, 170 above and 100 below the
    // middle, and lie one layer over them.
    menuparts::addFrame(this, "bigframe.png", {W / 2, H / 2 + 170}, 3);
    menuparts::addFrame(this, "bigframe.png", {W / 2, H / 2 - 100}, 3);
    menuparts::addFrame(this, "vstile1.png", {W / 2, H / 2 + 60}, 2);
    menuparts::addFrame(this, "vstile2.png", {W / 2, H / 2 - 220}, 2);
    buildButtons();
    showLock();
    return true;
}

// A button that could not be made stays null and is skipped here, in addInMenu() and in
// showLock().
void VsmodelLayer::buildButtons() {
    const float H = View::height();
    back_ = ImageButton::createWithFrames("backiteming.png", "", [this](ImageButton*) { onBack(); });
    if (back_) back_->setPosition(back_->getContentSize().width / 2 + 10, H * 13 / 14 + 10);
    addInMenu(this, back_, 2);
    upper_ = ImageButton::createWithFrames("vstwo.png", "", [this](ImageButton*) { onVS1(); });
    if (upper_) upper_->setPosition(W / 2, H / 2 + 170);
    addInMenu(this, upper_, 2);
    lower_ = ImageButton::createWithFrames("vsone.png", "", [this](ImageButton*) { onVS2(); });
    if (lower_) lower_->setPosition(W / 2, H / 2 - 100);
    addInMenu(this, lower_, 2);
}

bool VsmodelLayer::raceLocked() {
    DataModel* model = DataModel::getInstance();
    // Reaching the number exactly opens the race: if 30 crowns were asked for, 29 would keep it
    // locked and 30 would not.
    return model->getCrownNumAll() < model->getIntegerByKey("unlockVS2CrownNum");
}

// There are three cases: a locked race gets a dimmed button and a lock that stays, a newly opened
// one gets the same and then the unlocking animation, and one opened earlier is left as it was
// built.
void VsmodelLayer::showLock() {
    const bool locked = raceLocked();
    if (!locked && !GameKeys::isFirstVsUnlock()) return;
    // Cleared before the animation runs, so leaving the menu halfway does not bring it back. While
    // the race is locked the flag is not touched.
    if (!locked) GameKeys::setFirstVsUnlock(false);
    if (lower_) lower_->setColor(kDimmed);
    Sprite* lock = menuparts::addFrame(this, "biglock.png", {W / 2, View::height() / 2 - 100}, 2, kTagLock);
    if (locked) return;
    // The race has just opened: its lock grows and fades away, then the button lights up.
    auto lightUp = [this] {
        if (lower_) lower_->setColor(kBright);
    };
    // Without the lock picture there is no action to wait for, so the button is lit at once and
    // does not stay dimmed.
    if (!lock) {
        lightUp();
        return;
    }
    lock->runAction(Sequence::create(ScaleTo::create(0.5f, 2.0f), FadeOut::create(0.5f),
                                     CallFunc::create([lightUp](Node* n) {
                                         lightUp();
                                         n->removeFromParent();
                                     })));
}

void VsmodelLayer::onVS1() {
    if (noticeOpen) return;
    playButtonSound();
    Screens::goToGame(kTugLevel);
}

void VsmodelLayer::onVS2() {
    if (noticeOpen) return;
    playButtonSound();
    if (raceLocked())
        prompt(2);
    else
        Screens::goToGame(kRaceLevel);
}

// The flag goes up before the shade has grown in, so a second press during those 0.2 s does not
// open another notice. The box and its buttons are children of the shade and grow with it.
void VsmodelLayer::prompt(int) {
    noticeOpen = true;
    const float H = View::height();
    auto* shade = ColorLayer::create({0, 0, 0, 150}, W, H);
    shade->setScale(0);
    addChild(shade, 10, kTagNotice);
    shade->runAction(ScaleTo::create(0.2f, 1.0f));
    Sprite* box = menuparts::addFrame(shade, "DuiZhanGuanQiaTanKuang.png", {W / 2, H / 2}, 0);
    if (!box) return;
    const Size b = box->getContentSize();
    auto* go = ImageButton::createWithFrames("TiaoZhanTanKuang.png", "",
                                             [this](ImageButton*) { gotoChooseLevel(); });
    auto* close = ImageButton::createWithFrames("overclose.png", "", [this](ImageButton*) { nowClose(); });
    if (!go || !close) return;
    go->setPosition(b.width / 2, 75);
    // A third of the button's size, not half, makes it stick out of the corner: with a box 300
    // wide and a button 60 wide, the centre is at 280 and the right edge at 310.
    close->setPosition(b.width - close->getContentSize().width / 3,
                       b.height - close->getContentSize().height / 3);
    auto* menu = Menu::create({go, close});
    menu->setPosition(0, 0);
    box->addChild(menu);
}

// Levels are grouped by six: up to 6 gives 0, 7 to 12 gives 1, and 13 to 18 gives 2. Above 18 the
// stored number stays as it was.
void VsmodelLayer::gotoChooseLevel() {
    DataModel* model = DataModel::getInstance();
    const int next = model->getUnboxlocknum();
    if (next <= 6)
        model->setLiaochengNum(0);
    else if (next <= 12)
        model->setLiaochengNum(1);
    else if (next <= 18)
        model->setLiaochengNum(2);
    Screens::goTo(Screen::Pager);
}

// Removing the shade takes the box and both its buttons with it.
void VsmodelLayer::nowClose() {
    noticeOpen = false;
    removeChildByTag(kTagNotice);
}

void VsmodelLayer::onBack() {
    if (noticeOpen) return;
    // These are the four sheets init() loaded. Going on to a game leaves them in place, since the
    // match uses two of them.
    for (const char* sheet : {"menuimage2.plist", "menuimage4.plist", "vsmodel.plist", "gameresVS.plist"})
        FrameCache::get().unloadSheet(sheet);
    playButtonSound();
    Screens::goTo(Screen::MainMenu);
}

void VsmodelLayer::onKey(Key key) {
    if (key == Key::Menu) return;
    Screens::goTo(Screen::MainMenu);
}
