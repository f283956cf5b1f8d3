/*
 * Turns a touch on a course map into a level start, a page turn, a return to the main menu or a
 * mere click sound. The start of the touch records its position, moving too far cancels the tap,
 * and the release acts only if the tap still holds and this map is the strip's current page.
 * Targets are tried in a fixed order and the first hit ends the search.
 */
#include "menus/ScorllMainLayer.h"
#include "menus/ScrollViewScene.h"
#include "state/DataModel.h"
#include "ui/Screens.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"

namespace {
// A touch that strays further than this from where it began is a drag, not a tap.
constexpr float kTapSlop = 10;

void playButtonSound() {
    stage::Stage::get().audio().playEffect("button_music.mp3");
}
} // namespace

bool CourseMapLayer::onTouchBegan(stage::Touch* touch) {
    touchBegin = touchNow = touch->getLocation();
    tapValid = true;
    if (course == 1) {
        stage::Node* back = Menuimagenode->getChildByTag(kBackTag);
        if (back && isInSprite(touch, back)) back->runAction(stage::ScaleTo::create(0.05f, 1.1f));
    }
    return true;
}

void CourseMapLayer::onTouchMoved(stage::Touch* touch) {
    touchNow = touch->getLocation();
    stage::Vec2 d = touchNow - touchBegin;
    // Squared lengths are compared: a move of (6, 8) gives 100 and is still a tap, (8, 8) gives
    // 128 and is not. Returning to the start does not restore the tap.
    if (d.x * d.x + d.y * d.y > kTapSlop * kTapSlop) tapValid = false;
}

void CourseMapLayer::onTouchEnded(stage::Touch* touch) {
    ScrollView* strip = ScrollView::sharedSC();
    if (!strip || strip->getM_CurPage() != course - 1 || !tapValid) return;

    // The arrows are drawn over the cards (on a short screen they overlap the bottom row): a tap
    // on one turns the page.
    for (auto [tag, page] : arrows)
        if (tag >= 0 && isInSprite(touch, getChildByTag(tag))) {
            strip->gotoUserChoosePage(page);
            return;
        }
    for (int p = 0; p < 6; ++p)
        if (Levelopen[size_t(p)] && isInSprite(touch, picture(p))) {
            playButtonSound();
            // On course 2 the fourth card has p = 3, so level 7 + 3 = 10 goes through
            // classForLevel.
            DataModel::getInstance()->setGameNum(classForLevel(firstLevel() + p));
            Screens::goTo(Screen::Intro);
            return;
        }
    if (stage::Node* back = Menuimagenode->getChildByTag(kBackTag); back && isInSprite(touch, back)) {
        pressBack(back);
        return;
    }
    // Lock tags run on across the courses: those of course 2 start at 1000 + 7 - 1 = 1006.
    for (int p = 0; p < 6; ++p)
        if (isInSprite(touch, Menuimagenode->getChildByTag(kLockTagBase + firstLevel() - 1 + p))) {
            playButtonSound();
            return;
        }
}

void CourseMapLayer::pressBack(stage::Node* back) {
    playButtonSound();
    if (course == 1)
        back->runAction(stage::ScaleTo::create(0.05f, 1.0f));
    else
        back->runAction(stage::Sequence::create(stage::ScaleTo::create(0.05f, 1.2f),
                                                stage::ScaleTo::create(0.05f, 1.0f)));
    Screens::goTo(Screen::MainMenu);
}

void CourseMapLayer::onKeyReleased(stage::Key key) {
    // The menu key is ignored; the release of any other key leaves the map.
    if (key == stage::Key::Menu) return;
    Screens::goTo(Screen::MainMenu);
}
