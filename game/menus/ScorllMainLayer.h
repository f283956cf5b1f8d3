#pragma once

#include "stage/base/Geometry.h"
#include "stage/runtime/Input.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <array>

namespace stage {
class BitmapLabel;
}

// The level map of one course: its six levels in two columns and three rows, each either open
// (picture, five star places filled up to the best stars, a crown lit once earned) or greyed under a
// lock box. A level the player has just unlocked shows locked first, then its box drops and fades.
// The map also shows the course's star and crown totals, the time props owned, a back button and
// arrows to the neighbouring courses. It is one page of the course pager.
class CourseMapLayer : public stage::Layer {
public:
    static constexpr int kPropLabelTag = 10087;
    static constexpr int kBackTag = 2;
    static constexpr int kLockTagBase = 1000;

    // The course shown: 1, 2 or 3; its page in the pager is one less.
    int getCourse() const { return course; }
    stage::SpriteBatch* getLevelimagenode() const { return Levelimagenode; }
    stage::SpriteBatch* getMenuimagenode() const { return Menuimagenode; }
    // Whether the level (its number, 1..18) may be started from this map; false off the map.
    bool getLevelopen(int level) const;
    void setLevelopen(int level, bool open);

    // The class number that plays level L (1..18).
    static int classForLevel(int level);
    // Layout of the rows for a visible height: y of the top row, of the total panels, row spacing,
    // and the size of the cards (1 but on screens too short for the grid at full size).
    struct Rows {
        int R0, P, G;
        float cardScale = 1;
    };
    static Rows rowsFor(float H);

    void startbg();
    void unlock();
    void unlockover(stage::Node* box);
    void updatepropNum(float);

protected:
    bool initCourse(int course);

private:
    void buildPanels();
    void buildPictures();
    void buildTopBar();
    void buildArrows();
    void addArrow(int tag, stage::Vec2 at, bool pointsLeft, int targetPage);
    void drawOpen(int position);
    stage::Vec2 placeOf(int position) const;
    // A point on a card given from its centre in full-size units, and a sprite sized to the cards.
    stage::Vec2 onCard(int position, float dx, float dy) const;
    void sizeToCard(stage::Node* piece) const;
    stage::Sprite* picture(int position) const;
    int firstLevel() const { return (course - 1) * 6 + 1; }

    bool onTouchBegan(stage::Touch* touch);
    void onTouchMoved(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void onKeyReleased(stage::Key key);
    void pressBack(stage::Node* back);

    int course = 1;
    stage::SpriteBatch* Levelimagenode = nullptr;
    stage::SpriteBatch* Menuimagenode = nullptr;
    stage::BitmapLabel* propLabel = nullptr;
    std::array<bool, 6> Levelopen{};
    int propNum = 0;
    int unboxlocknum = 0;
    int R0 = 0, P = 0, G = 0;
    float cardScale = 1;
    stage::Vec2 touchBegin, touchNow;
    bool tapValid = false;
    // Arrows by tag with the page each one turns to.
    std::array<std::pair<int, int>, 2> arrows{{{-1, 0}, {-1, 0}}};
};

// Course 1: levels 1 to 6. Its layer also takes the back key for the whole pager.
class ScorllMainLayer01 : public CourseMapLayer {
public:
    static ScorllMainLayer01* create() { return stage::make<ScorllMainLayer01>(); }
    bool init() override { return initCourse(1); }
};

// Course 2: levels 7 to 12.
class ScorllMainLayer02 : public CourseMapLayer {
public:
    static ScorllMainLayer02* create() { return stage::make<ScorllMainLayer02>(); }
    bool init() override { return initCourse(2); }
};

// Course 3: levels 13 to 18.
class ScorllMainLayer03 : public CourseMapLayer {
public:
    static ScorllMainLayer03* create() { return stage::make<ScorllMainLayer03>(); }
    bool init() override { return initCourse(3); }
};
