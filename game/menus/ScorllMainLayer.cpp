/*
 * Draws one page of the course map: six level cards in three rows of two, the star and crown
 * totals, the top bar and the arrows to neighbouring pages. initCourse fixes the course and the
 * layout numbers first, since the build methods place by them, and makes the two batches that hold
 * the card sprites. Pictures must exist before startbg, which greys or opens them. A newly opened
 * level is first drawn locked; unlock drops its box and unlockover then draws the card open.
 */
#include "menus/ScorllMainLayer.h"
#include "ui/View.h"

#include "state/DataModel.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* kBackgrounds[] = {"treatment1.png", "treatment2.png", "treatment3.png"};
constexpr const char* kTitles[] = {"onetreatment.png", "twotreatment.png", "threetreatment.png"};
constexpr stage::Color3 kGrey{80, 80, 80};
constexpr stage::Color3 kWhite{255, 255, 255};
constexpr float kUnlockDelay = 1.0f;

// A bitmap-font number on a panel at a fraction of its width. The panel's slash stands half-way
// between the count and the maximum; the count leans left of its place and the maximum right of
// its own (anchor 0.7 and 0.3), so one or two digits of either keep clear of the slash.
enum class Lean { Left, Right };
void addPanelLabel(stage::Node* panel, const std::string& text, float widthFraction, Lean lean) {
    if (auto* label = stage::BitmapLabel::create(text, "ziti.fnt")) {
        stage::Size s = panel->getContentSize();
        label->setAnchorPoint({lean == Lean::Left ? 0.7f : 0.3f, 0.5f});
        label->setPosition(s.width * widthFraction, s.height / 2 + 2);
        panel->addChild(label);
    }
}
} // namespace

// Levels 1 to 6 use a different order of classes: level 2 gives class 3 and level 6 gives class 2.
// From 7 on the two numbers are equal. Pictures, stars and crowns go by class, number labels and
// locks by level.
int CourseMapLayer::classForLevel(int level) {
    static constexpr int kFirstCourse[] = {1, 3, 4, 5, 6, 2};
    return level >= 1 && level <= 6 ? kFirstCourse[level - 1] : level;
}

namespace {
// A row reaches 89 above its centre (the crown's top) and 85 below it (the star places' bottom).
constexpr float kRowAbove = 89, kRowBelow = 85;
} // namespace

CourseMapLayer::Rows CourseMapLayer::rowsFor(float H) {
    if (H == 720) return {489, 603, 180};
    Rows rows{int(H * 16 / 25), int(H * 125 / 160), 195};
    // Above the page arrows and dots (their tops stand 26 above H/32) these rows fit from about
    // 805 units up; on a shorter screen the bottom row would run off it and the totals lie over
    // the top row. There the grid is fitted between the totals, just under the back button, and
    // the arrows, with the spacing of the 720 layout, and the cards shrink to fit.
    const float floor = H / 32 + 28;
    // The 4 units are slack. A height of 854 gives rows at 546, 351 and 156, so the bottom edge is
    // 71 against a floor of about 55 and the rows stay; 800 gives 37 against 53 and goes on to the
    // fitted grid.
    if (float(rows.R0 - 2 * rows.G) - kRowBelow >= floor - 4) return rows;
    // The back button reaches 36 below the top bar's line; a total panel reaches 32 either side
    // of its centre (the visible plate 26).
    rows.P = int(H * 13 / 14 - 36 - 30);
    const float gridTop = float(rows.P) - 34;
    // The grid needs 534 units at full size: two gaps of 180 plus 89 and 85. A height of 640
    // leaves 446, from 48 to 494, so k is about 0.835, G 150 and R0 419. The cap at 1 keeps the
    // cards from growing: a height of 800 gives k 1 and R0 553.
    const float k = std::min(1.0f, (gridTop - floor) / (2 * 180 + kRowAbove + kRowBelow));
    rows.G = int(180 * k);
    rows.R0 = int(gridTop - kRowAbove * k);
    rows.cardScale = k;
    return rows;
}

bool CourseMapLayer::getLevelopen(int level) const {
    // A level of another course falls outside 0 to 5 and reads as closed; setLevelopen ignores it.
    int p = level - firstLevel();
    return p >= 0 && p < 6 && Levelopen[size_t(p)];
}

void CourseMapLayer::setLevelopen(int level, bool open) {
    int p = level - firstLevel();
    if (p >= 0 && p < 6) Levelopen[size_t(p)] = open;
}

stage::Vec2 CourseMapLayer::placeOf(int p) const {
    float W = View::size().width;
    // Even places are the left column, odd ones the right, and p / 2 is the row: place 3 on a
    // width of 480 stands at x 360, one G below the top row.
    return {p % 2 == 0 ? W / 4 : W * 3 / 4, float(R0 - G * (p / 2))};
}

// Offsets are given for a card at full size and shrink with it, so the pieces keep their place on
// a smaller card.
stage::Vec2 CourseMapLayer::onCard(int p, float dx, float dy) const {
    stage::Vec2 at = placeOf(p);
    return {at.x + dx * cardScale, at.y + dy * cardScale};
}

void CourseMapLayer::sizeToCard(stage::Node* piece) const {
    if (cardScale != 1) piece->setScale(cardScale);
}

stage::Sprite* CourseMapLayer::picture(int p) const {
    if (!Levelimagenode) return nullptr;
    return dynamic_cast<stage::Sprite*>(Levelimagenode->getChildByTag(firstLevel() - 1 + p));
}

bool CourseMapLayer::initCourse(int courseNumber) {
    if (!Layer::init()) return false;
    // The clamp keeps course - 1 a valid index into the backgrounds and titles: 0 becomes 1 and 9
    // becomes 3.
    course = std::clamp(courseNumber, 1, 3);
    Rows rows = rowsFor(View::size().height);
    R0 = rows.R0, P = rows.P, G = rows.G, cardScale = rows.cardScale;
    Levelopen.fill(false);
    DataModel* model = DataModel::getInstance();
    propNum = model->getPropNum();
    unboxlocknum = model->getUnboxlocknum();

    auto* touches = stage::TouchOneByOne::create();
    touches->onBegan = [this](stage::Touch* t) { return onTouchBegan(t); };
    touches->onMoved = [this](stage::Touch* t) { onTouchMoved(t); };
    touches->onEnded = [this](stage::Touch* t) { onTouchEnded(t); };
    addListener(touches);
    // Only course 1 listens for keys, so with several courses up at once a release is still
    // handled once.
    if (course == 1) {
        auto* keys = stage::KeyListener::create();
        keys->onReleased = [this](stage::Key k) { onKeyReleased(k); };
        addListener(keys);
    }

    Levelimagenode = stage::SpriteBatch::create("levelimage.png");
    Menuimagenode = stage::SpriteBatch::create("menuimage1.png");
    if (!Levelimagenode || !Menuimagenode) return false;
    // The tags differ by course: 20 and 21 for course 1, 22 and 23 for course 2, 24 and 25 for
    // course 3.
    addChild(Levelimagenode, 1, 18 + 2 * course);
    addChild(Menuimagenode, 1, 19 + 2 * course);

    buildPanels();
    buildPictures();
    float W = View::size().width, H = View::size().height;
    if (auto* bg = View::backdrop(kBackgrounds[course - 1])) {
        bg->setPosition(W / 2, H / 2);
        bg->setScaleY(H / bg->getContentSize().height);
        addChild(bg, 0);
    }
    if (auto* title = stage::Sprite::createWithFrame(kTitles[course - 1])) {
        title->setPosition(W * 5 / 12, H * 26 / 28);
        Levelimagenode->addChild(title);
    }
    buildTopBar();
    buildArrows();
    startbg();
    schedule([this](float dt) { updatepropNum(dt); }, "updatepropNum");
    return true;
}

void CourseMapLayer::buildPanels() {
    DataModel* model = DataModel::getInstance();
    // Totals run from course 1 up to this one, so course 2 shows its stars out of 60 and its
    // crowns out of 12.
    int stars = 0;
    for (int k = 1; k <= course; ++k)
        stars += model->getAllstarnum(k);
    int crowns = model->getCrownNumAll();
    // The crowns of course 1 are summed directly, those of course 2 are all crowns less classes 13
    // to 18, and course 3 takes the full number.
    if (course == 1) {
        crowns = 0;
        for (int c = 1; c <= 6; ++c)
            crowns += model->getCrownNum(c);
    } else if (course == 2) {
        for (int c = 13; c <= 18; ++c)
            crowns -= model->getCrownNum(c);
    }
    float W = View::size().width;
    if (auto* starPanel = stage::Sprite::createWithFrame("XingXing.png")) {
        starPanel->setPosition(W / 4, float(P));
        addChild(starPanel, 1);
        addPanelLabel(starPanel, std::to_string(stars), 11.0f / 40, Lean::Left);
        addPanelLabel(starPanel, std::to_string(30 * course), 24.0f / 40, Lean::Right);
    }
    if (auto* crownPanel = stage::Sprite::createWithFrame("HuangGuan.png")) {
        crownPanel->setPosition(W * 3 / 4, float(P));
        addChild(crownPanel, 1);
        addPanelLabel(crownPanel, std::to_string(crowns), 11.0f / 40, Lean::Left);
        addPanelLabel(crownPanel, std::to_string(6 * course), 24.0f / 40, Lean::Right);
    }
}

void CourseMapLayer::buildPictures() {
    for (int p = 0; p < 6; ++p) {
        int level = firstLevel() + p;
        stage::Vec2 at = placeOf(p);
        std::string name = "levelimage" + std::to_string(classForLevel(level)) + ".png";
        if (auto* pic = stage::Sprite::createWithFrame(name)) {
            pic->setPosition(at);
            sizeToCard(pic);
            Levelimagenode->addChild(pic, 1, level - 1);
        }
        if (auto* box = stage::Sprite::createWithFrame("box.png")) {
            box->setPosition(at);
            sizeToCard(box);
            Menuimagenode->addChild(box, 1);
        }
        if (auto* number = stage::BitmapLabel::create(std::to_string(level), "guankaNum.fnt")) {
            number->setPosition(onCard(p, -70, 55));
            sizeToCard(number);
            addChild(number, 1);
        }
    }
}

void CourseMapLayer::buildTopBar() {
    float W = View::size().width, H = View::size().height;
    float top = H * 13 / 14;
    if (auto* bar = stage::Sprite::createWithFrame("propbg.png")) {
        bar->setPosition(W * 25 / 32, top);
        Menuimagenode->addChild(bar);
    }
    if (auto* clock = stage::Sprite::createWithFrame("timeimage.png")) {
        clock->setPosition(W * 33 / 48, top);
        Menuimagenode->addChild(clock, 11);
    }
    propLabel = stage::BitmapLabel::create(std::to_string(propNum), "ziti.fnt");
    if (propLabel) {
        propLabel->setPosition(W * 42 / 54, H * 104 / 112);
        addChild(propLabel, 9, kPropLabelTag);
    }
    if (auto* back = stage::Sprite::createWithFrame("backitem.png")) {
        back->setPosition(back->getContentSize().width / 2 + 10, top);
        Menuimagenode->addChild(back, 10, kBackTag);
    }
}

void CourseMapLayer::buildArrows() {
    stage::Size s = View::size();
    stage::Vec2 left{50, s.height / 32}, right{s.width - 50, s.height / 32};
    if (course == 1) addArrow(231, right, false, 1);
    if (course == 2) {
        addArrow(232, left, true, 0);
        addArrow(233, right, false, 2);
    }
    if (course == 3) addArrow(234, left, true, 1);
}

void CourseMapLayer::addArrow(int tag, stage::Vec2 at, bool pointsLeft, int targetPage) {
    auto* arrow = stage::Sprite::create("jiantou1.png");
    if (!arrow) return;
    arrow->setPosition(at);
    // The picture points right, so an arrow to the left is turned half round.
    if (pointsLeft) arrow->setRotation(180);
    addChild(arrow, 1, tag);
    arrow->runAction(stage::Animate::create({"jiantou1.png", "jiantou2.png", "jiantou3.png"}, 1.0f / 3,
                                            stage::Animate::kForever));
    // A negative tag marks a free slot. Two are enough, as course 2 with its two arrows has the
    // most.
    auto& slot = arrows[0].first < 0 ? arrows[0] : arrows[1];
    slot = {tag, targetPage};
}

void CourseMapLayer::startbg() {
    DataModel* model = DataModel::getInstance();
    int U = unboxlocknum;
    // The drop is played only on the page that holds the newest level; elsewhere Locknum is left
    // behind, so the drop waits for that page.
    bool inCourse = course == 1 ? U <= 6 : course == 2 ? U >= 7 && U <= 12 : U >= 13;
    int counter = U;
    // Take U 8 and Locknum 7 on course 2: Locknum becomes 8 at once, so a later visit does not
    // repeat the drop, counter becomes 7, and level 8 is drawn locked until unlock runs a second
    // later.
    if (model->getLocknum() < U && inCourse) {
        model->setLocknum(U);
        // The newly opened level shows locked until its box has dropped away.
        counter = U - 1;
        scheduleOnce([this](float) { unlock(); }, kUnlockDelay, "unlock");
    }
    for (int p = 0; p < 6; ++p) {
        int level = firstLevel() + p;
        if (level <= counter) {
            drawOpen(p);
            continue;
        }
        if (auto* lock = stage::Sprite::createWithFrame("boxlock.png")) {
            lock->setPosition(onCard(p, 0, -10));
            sizeToCard(lock);
            Menuimagenode->addChild(lock, 3, kLockTagBase + level - 1);
        }
        if (stage::Sprite* pic = picture(p)) pic->setColor(kGrey);
    }
}

void CourseMapLayer::drawOpen(int p) {
    DataModel* model = DataModel::getInstance();
    int c = classForLevel(firstLevel() + p);
    stage::Sprite* pic = picture(p);
    // The stars stand on the lower edge of the picture, at -60, -30, 0, 30 and 60 from the centre;
    // without a picture they fall on the card's centre line.
    float h = pic ? pic->getContentSize().height : 0;
    int stars = std::clamp(model->getLevelstar(c), 0, 5);
    for (int k = 0; k < 5; ++k) {
        stage::Vec2 place = onCard(p, -60.0f + 30 * k, -h / 2);
        if (auto* slot = stage::Sprite::createWithFrame("boxstart_bg.png")) {
            slot->setPosition(place);
            sizeToCard(slot);
            Menuimagenode->addChild(slot, 2);
        }
        if (k >= stars) continue;
        if (auto* star = stage::Sprite::createWithFrame("boxstart.png")) {
            star->setPosition(place);
            sizeToCard(star);
            Menuimagenode->addChild(star, 3);
        }
    }
    // The crown stands at 16/40 or 36/40 of the width: 72 right of the card's centre.
    float W = View::size().width;
    if (auto* crown =
            stage::Sprite::createWithFrame(model->getCrownNum(c) == 1 ? "diadema_L.png" : "diadema_B.png")) {
        crown->setPosition(onCard(p, (p % 2 == 0 ? W * 16 / 40 : W * 36 / 40) - placeOf(p).x, 70));
        sizeToCard(crown);
        Menuimagenode->addChild(crown, 4);
    }
    Levelopen[size_t(p)] = true;
}

void CourseMapLayer::unlock() {
    int tag = kLockTagBase - 1 + unboxlocknum;
    stage::Node* box = Menuimagenode->getChildByTag(tag);
    // There is no box when the newest level lies past this page, for example 19 on course 3, where
    // the levels up to 18 are already open.
    if (!box) {
        stage::logWarning("course map: no lock box " + std::to_string(tag) + " to open");
        return;
    }
    stage::Stage::get().audio().playEffect("deblocking_music.mp3");
    // The steps run one after another: the box moves down, then fades, and only then does
    // unlockover remove it.
    box->runAction(stage::Sequence::create(
        stage::MoveBy::create(0.5f, {0, -50 * cardScale}), stage::FadeOut::create(0.5f),
        stage::CallFunc::create([this](stage::Node* b) { unlockover(b); })));
}

void CourseMapLayer::unlockover(stage::Node* box) {
    if (!box) return;
    // The tag is read before the box is removed, as removal may free it. With 7 as the first
    // level, the box of level 8 gives 7 - 6 = 1, the second card.
    int p = box->getTag() - kLockTagBase - (firstLevel() - 1);
    box->removeFromParent();
    if (p < 0 || p >= 6) return;
    if (stage::Sprite* pic = picture(p)) pic->setColor(kWhite);
    drawOpen(p);
}

void CourseMapLayer::updatepropNum(float) {
    // The number is read from the model on each call, so the label follows changes without being
    // told.
    if (propLabel) propLabel->setString(std::to_string(DataModel::getInstance()->getPropNum()));
}
