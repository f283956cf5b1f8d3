#pragma once

#include "stage/base/Geometry.h"
#include "stage/scene/Scene.h"

#include <vector>

// Level choice: a strip of four pages one screen wide (the three course maps and a closing page)
// that the player swipes through, with a row of dots marking the current page. It opens on the
// course kept in DataModel's LiaochengNum, sliding there from the first page.
class ScrollViewScene : public stage::Scene {
public:
    static ScrollViewScene* create() { return stage::make<ScrollViewScene>(); }
    // The pager built last, while it exists.
    static ScrollViewScene* sharedSC();
    bool init() override;
    ~ScrollViewScene() override;

    static constexpr int kMarkerTag = 888;
    static constexpr float kDotSpacing = 50;
};

// The page strip. It follows the finger; on release a drag of more than 50 units turns the page,
// anything else snaps back, and a touch that moved less than 20 units leaves the strip where it is.
class ScrollView : public stage::Layer {
public:
    static ScrollView* create() { return stage::make<ScrollView>(); }
    // The strip built last, while it exists.
    static ScrollView* sharedSC();
    bool init() override;
    ~ScrollView() override;

    // Adds a page one screen to the right of the last; a null page is ignored.
    void addPage(stage::Layer* page, int unused = 0);
    // Slides to a page (the maps' arrows); the current page changes when the slide ends. The course
    // to reopen on is not changed.
    void gotoUserChoosePage(int page);
    int getM_CurPage() const { return M_CurPage; }
    void setM_CurPage(int page) { M_CurPage = page; }
    size_t getPageCount() const { return pages.size(); }

    static constexpr int kMoveTag = 77;

private:
    bool onTouchBegan(stage::Touch* touch);
    void onTouchMoved(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void slideTo(int page, float seconds);
    stage::Node* marker() const;

    int M_CurPage = 0;
    stage::Vec2 touchBegin, touchLast, touchEnd;
    std::vector<stage::RefPtr<stage::Layer>> pages;
};

// The last page: a picture announcing more to come. It reacts to nothing.
class ScorllMainLayer07 : public stage::Layer {
public:
    static ScorllMainLayer07* create() { return stage::make<ScorllMainLayer07>(); }
    bool init() override;
};
