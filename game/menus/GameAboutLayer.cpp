/*
 * Fills the shared sliding panel with a back button, a title, a text picture and a version label.
 * Each piece is added only when its picture or font can be loaded, so a missing asset leaves a gap
 * and init still succeeds.
 */
#include "menus/GameAboutLayer.h"
#include "ui/View.h"

#include "host/HostLink.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

using namespace stage;

bool GameAboutLayer::init(Node*) {
    if (!initPanel()) return false;
    addBackButton(this, 2);
    const float W = 480, H = View::height();
    if (Sprite* title = Sprite::createWithFrame("abouttitle.png")) {
        title->setPosition(W * 0.5f, H * 7 / 8);
        addChild(title, 1);
    }
    if (Sprite* text = Sprite::create("aboutword.png")) {
        text->setPosition(W * 0.5f, H * 4 / 8);
        addChild(text, 2);
    }
    if (BitmapLabel* version = BitmapLabel::create("V" + HostLink::versionText(), "aboutworld.fnt")) {
        version->setPosition(W * 0.5f, H * 24 / 40);
        addChild(version, 2, kVersionLabel);
    }
    return true;
}
