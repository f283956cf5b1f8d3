/*
 * Runs the life of a panel that slides down over the screen and leaves again. A derived init calls
 * initPanel first, then addBackButton, whose sprite the touch handlers compare against. The back
 * button and a key release both end in slideOut, which moves the panel up and lets deleteLayer
 * remove it.
 */
#include "menus/GamePanelLayer.h"
#include "ui/View.h"

#include "menus/MenuParts.h"
#include "state/DataModel.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

using namespace stage;
using namespace menuparts;

bool GamePanelLayer::initPanel() {
    if (!Layer::init()) return false;
    const float H = View::height();
    if (Sprite* background = Sprite::create("mainsetbg.png")) {
        background->setAnchorPoint({0, 0});
        // The picture is stretched from its bottom edge: a view height of 854 gives scale 1, 720
        // gives about 0.84.
        background->setScaleY(H / 854);
        addChild(background);
    }
    setAnchorPoint({0, 0});
    setPosition(0, H);

    auto* touches = TouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onBegan = [this](Touch* t) {
        if (isInSprite(t, back_))
            SpriteButton::press(back_);
        else
            touchBegan(t);
        return true;
    };
    touches->onEnded = [this](Touch* t) {
        if (!isInSprite(t, back_)) return;
        SpriteButton::release(back_, nullptr);
        slideOut();
    };
    addListener(touches);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key k) { onKey(k); };
    addListener(keys);

    runAction(MoveTo::create(kSlideSeconds, {0, 0}));
    return true;
}

bool GamePanelLayer::addBackButton(Node* parent, int z) {
    back_ = Sprite::createWithFrame("backitem.png");
    if (!back_) return false;
    Size s = back_->getContentSize();
    back_->setPosition(s.width * 0.5f + 10, s.height * 0.5f + 10);
    parent->addChild(back_, z, kBackButton);
    return true;
}

void GamePanelLayer::slideOut() {
    if (closing_) return;
    // The flag is never cleared, so a panel closes once and has to be created anew.
    closing_ = true;
    // A panel closed while it still slides in turns round at once.
    stopAllActions();
    const float H = View::height();
    runAction(
        Sequence::create(MoveTo::create(kSlideSeconds, {0, H}), CallFunc::create([this] { deleteLayer(); })));
}

void GamePanelLayer::deleteLayer() {
    removeFromParent();
    DataModel::getInstance()->setMenucaidan(true);
}

void GamePanelLayer::onKey(Key key) {
    DataModel* model = DataModel::getInstance();
    // During a close by key Menucaidan is false, so a second release stops here. After a close by
    // touch it may still be true; the release then clears it, slideOut returns early and
    // deleteLayer sets it again.
    if (key == Key::Menu || !model->getMenucaidan()) return;
    model->setMenucaidan(false);
    slideOut();
}
