#include "menus/ScrollViewScene.h"
#include "ui/View.h"

#include "menus/ScorllMainLayer.h"
#include "state/DataModel.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/Texture.h"
#include "stage/audio/Audio.h"
#include "stage/runtime/Input.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <optional>

namespace {
ScrollViewScene* lastScene = nullptr;
ScrollView* lastStrip = nullptr;

// Touches shorter than this end without turning or snapping.
constexpr float kTapDistance = 20;
// A drag must pass this far beyond the page's rest place to turn the page.
constexpr int kTurnDistance = 50;
constexpr float kSnapSeconds = 0.2f;
// The opening slide takes this long per page, counting the first.
constexpr float kEntrySecondsPerPage = 0.05f;
// The level intro's page of pictures, too large to decode in the intro's fade: the pager starts on
// it, and lets go of it if the player leaves without opening a level.
constexpr const char* kIntroSheet = "levelprompt.plist";
constexpr float kIntroPreloadDelay = 0.25f;
constexpr const char* kMapSheet = "levelimage.plist";

} // namespace

ScrollViewScene* ScrollViewScene::sharedSC() {
    return lastScene;
}

ScrollViewScene::~ScrollViewScene() {
    stage::FrameCache::get().dropSheetPreload(kIntroSheet);
    if (lastScene != this) return; // a newer pager uses the sheets
    lastScene = nullptr;
    // The map pictures are for this screen alone: they are not held through a level (14 MB at
    // 1080x2340), and coming back loads them again.
    stage::FrameCache::get().unloadSheet(kMapSheet);
}

bool ScrollViewScene::init() {
    if (!Scene::init()) return false;
    lastScene = this;
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(0);
    model->setGamenode(nullptr);

    stage::FrameCache::get().loadSheet(kMapSheet);
    stage::FrameCache::get().loadSheet("menuimage1.plist");

    stage::Size visible = View::size();
    float W = visible.width, H = visible.height;
    for (int i = 0; i < 4; ++i)
        if (auto* dot = stage::Sprite::createWithFrame("dotbg.png")) {
            dot->setPosition(W / 2 - 75 + kDotSpacing * i, H / 32);
            addChild(dot, 1);
        }
    if (auto* marker = stage::Sprite::createWithFrame("dot.png")) {
        marker->setPosition(W / 2 - 75, H / 32);
        addChild(marker, 1, kMarkerTag);
    }

    ScrollView* strip = ScrollView::create();
    // The pages the opening slide passes have their pictures decoded now; those further along once
    // they come near the screen (the next page once this one is shown), so that they hold nothing
    // beside the screen going.
    const int lastReady = strip->getM_CurPage();
    auto add = [strip, lastReady](auto make) {
        std::optional<stage::TextureCache::DecodeWhenDrawn> later;
        if (int(strip->getPageCount()) > lastReady) later.emplace();
        strip->addPage(make());
    };
    add([] { return ScorllMainLayer01::create(); });
    add([] { return ScorllMainLayer02::create(); });
    add([] { return ScorllMainLayer03::create(); });
    add([] { return ScorllMainLayer07::create(); });
    addChild(strip, 0);
    // Once the fade from the last screen is over, so that its pictures and this one's new ones
    // are not in memory together with this page as well.
    scheduleOnce([](float) { stage::FrameCache::get().preloadSheets({kIntroSheet}); }, kIntroPreloadDelay,
                 "preloadIntro");

    stage::Audio& audio = stage::Stage::get().audio();
    if (model->getMusicing_off() == 1 && !audio.isMusicPlaying())
        audio.playMusic("background_music.mp3", true);
    return true;
}

ScrollView* ScrollView::sharedSC() {
    return lastStrip;
}

ScrollView::~ScrollView() {
    if (lastStrip == this) lastStrip = nullptr;
}

bool ScrollView::init() {
    if (!Layer::init()) return false;
    lastStrip = this;
    M_CurPage = DataModel::getInstance()->getLiaochengNum();
    pages.reserve(5);

    auto* listener = stage::TouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](stage::Touch* t) { return onTouchBegan(t); };
    listener->onMoved = [this](stage::Touch* t) { onTouchMoved(t); };
    listener->onEnded = [this](stage::Touch* t) { onTouchEnded(t); };
    addListener(listener);

    // Slide from the first page to the course to reopen on; both moves wait for the scene to show.
    float seconds = (M_CurPage + 1) * kEntrySecondsPerPage;
    auto* slide = stage::MoveBy::create(seconds, {-M_CurPage * View::width(), 0});
    slide->setTag(kMoveTag);
    runAction(slide);
    if (stage::Node* dot = marker())
        dot->runAction(stage::MoveBy::create(seconds, {ScrollViewScene::kDotSpacing * M_CurPage, 0}));
    return true;
}

stage::Node* ScrollView::marker() const {
    ScrollViewScene* scene = ScrollViewScene::sharedSC();
    return scene ? scene->getChildByTag(ScrollViewScene::kMarkerTag) : nullptr;
}

void ScrollView::addPage(stage::Layer* page, int) {
    if (!page) return;
    stage::Size visible = View::size();
    page->setContentSize(visible);
    page->setPosition(float(pages.size()) * visible.width, 0);
    addChild(page);
    pages.emplace_back(page);
}

bool ScrollView::onTouchBegan(stage::Touch* touch) {
    touchBegin = touchLast = touch->getLocation();
    return true;
}

void ScrollView::onTouchMoved(stage::Touch* touch) {
    stage::Vec2 at = touch->getLocation();
    // The finger takes the strip over from any slide still running.
    stopActionByTag(kMoveTag);
    setPositionX(getPositionX() + (at.x - touchLast.x));
    touchLast = at;
}

void ScrollView::onTouchEnded(stage::Touch* touch) {
    touchEnd = touch->getLocation();
    stage::Vec2 d = touchEnd - touchBegin;
    if (d.x * d.x + d.y * d.y < kTapDistance * kTapDistance) return;

    float W = View::width();
    int offset = int(getPositionX() + M_CurPage * W);
    stage::Node* dot = marker();
    if (offset > kTurnDistance && M_CurPage > 0) {
        --M_CurPage;
        if (dot) dot->setPositionX(dot->getPositionX() - ScrollViewScene::kDotSpacing);
    } else if (offset < -kTurnDistance && M_CurPage < int(pages.size()) - 1) {
        ++M_CurPage;
        if (dot) dot->setPositionX(dot->getPositionX() + ScrollViewScene::kDotSpacing);
    }
    DataModel::getInstance()->setLiaochengNum(M_CurPage);
    slideTo(M_CurPage, kSnapSeconds);
}

void ScrollView::slideTo(int page, float seconds) {
    stopActionByTag(kMoveTag);
    auto* move = stage::MoveTo::create(seconds, {-page * View::width(), 0});
    move->setTag(kMoveTag);
    runAction(move);
}

void ScrollView::gotoUserChoosePage(int page) {
    stopActionByTag(kMoveTag);
    auto* move = stage::Sequence::create(stage::MoveTo::create(kSnapSeconds, {-page * View::width(), 0}),
                                         stage::CallFunc::create([this, page] { M_CurPage = page; }));
    move->setTag(kMoveTag);
    runAction(move);
    if (stage::Node* dot = marker())
        dot->setPosition(View::width() / 2 - 75 + ScrollViewScene::kDotSpacing * page, dot->getPositionY());
}

bool ScorllMainLayer07::init() {
    if (!Layer::init()) return false;
    stage::Size visible = View::size();
    if (auto* bg = View::backdrop("gamelevel5_bg.png")) {
        bg->setPosition(visible.width / 2, visible.height / 2);
        bg->setScaleY(visible.height / bg->getContentSize().height);
        addChild(bg, 1);
    }
    if (auto* picture = stage::Sprite::createWithFrame("levelimage19.png")) {
        picture->setPosition(visible.width / 2, visible.height / 2);
        addChild(picture, 2);
    }
    return true;
}
