#pragma once

#include "support/GameHarness.h"

#include "menus/ScorllMainLayer.h"
#include "menus/ScrollViewScene.h"
#include "state/DataImport.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Level choice on its own: a fresh installation's progress (changed by the test before the pager
// opens) and plain stand-ins for the screens the pager leads to, so a test sees where it went.
class PagerTest : public GameHarness {
protected:
    static constexpr int kIntroStandIn = 7001;
    static constexpr int kMenuStandIn = 7002;
    static constexpr float W = 480;

    void SetUp() override {
        GameHarness::SetUp();
        registerAllScreens();
        for (auto [screen, standIn] :
             {std::pair{Screen::Intro, kIntroStandIn}, {Screen::MainMenu, kMenuStandIn}})
            Screens::add(screen, [tag = standIn] {
                stage::Scene* s = stage::Scene::create();
                s->setTag(tag);
                return s;
            });
        DataImport::saveFileas(DataImport::kUpdateFile);
        model = DataModel::getInstance();
    }

    // Opens level choice as the first screen and lets its first frame run.
    void openPager() {
        stage::Scene* pager = Screens::create(Screen::Pager);
        ASSERT_NE(pager, nullptr);
        stage::Stage::get().run(pager);
        frames(1);
    }
    // Opens it again, as a player coming back to level choice would.
    void reopenPager() {
        Screens::goTo(Screen::Pager);
        advance(0.2f);
    }
    // Where the running scene went (its stand-in's tag) once a fade has had time to end.
    int screenAfterFade() {
        advance(0.2f);
        return scene() ? scene()->getTag() : -1;
    }

    ScrollView* strip() const { return running<ScrollView>(); }
    stage::Node* marker() const { return find({ScrollViewScene::kMarkerTag}); }
    float markerX(int page) const { return W / 2 - 75 + 50 * page; }

    // The map of a course (1..3) in the running pager.
    CourseMapLayer* map(int course) const {
        return dynamic_cast<CourseMapLayer*>(firstOf([course](stage::Node* n) {
            auto* m = dynamic_cast<CourseMapLayer*>(n);
            return m && m->getCourse() == course;
        }));
    }
    stage::Sprite* levelPicture(int level) const {
        int course = (level - 1) / 6 + 1;
        return dynamic_cast<stage::Sprite*>(map(course)->getLevelimagenode()->getChildByTag(level - 1));
    }
    stage::Node* lockBox(int level) const {
        int course = (level - 1) / 6 + 1;
        return map(course)->getMenuimagenode()->getChildByTag(CourseMapLayer::kLockTagBase + level - 1);
    }
    // Sprites of the map's ui batch showing a frame, within the star row of a level's picture.
    int countNear(int level, const std::string& frame, float dy, float halfWidth) const {
        stage::Sprite* pic = levelPicture(level);
        int course = (level - 1) / 6 + 1;
        int n = 0;
        for (const auto& child : map(course)->getMenuimagenode()->getChildren()) {
            auto* s = dynamic_cast<stage::Sprite*>(child.get());
            if (!s || s->getFrameName() != frame) continue;
            stage::Vec2 d = s->getPosition() - pic->getPosition();
            if (std::abs(d.y - dy) < 1 && std::abs(d.x) <= halfWidth) ++n;
        }
        return n;
    }
    int starPlaces(int level) const { return countNear(level, "boxstart_bg.png", -70, 61); }
    int starsShown(int level) const { return countNear(level, "boxstart.png", -70, 61); }
    // The crown frame above the level's picture, or "" when there is none.
    std::string crownOf(int level) const {
        for (const char* frame : {"diadema_L.png", "diadema_B.png"})
            if (countNear(level, frame, 70, 80) > 0) return frame;
        return "";
    }

    DataModel* model = nullptr;
};
