/*
 * Opens the pager with its three course maps, six levels to a course, and checks what they show
 * and where taps lead. Progress is written to the model before the pager is opened, because the
 * maps build their cards from it. The distance between the highest unlocked level and the one last
 * shown decides whether a card is simply open or plays its unlocking. A tap that starts a level
 * leaves its class number in GameNum and changes the screen after a fade; a result of -1 means
 * that no screen was opened.
 */
#include "menus/PagerFixture.h"

#include "stage/scene/BitmapLabel.h"

#include <tuple>

namespace {
// A locked picture is dimmed to 80 of 255 in each channel; an open one keeps its own colours.
const stage::Color3 kGrey{80, 80, 80};
const stage::Color3 kWhite{255, 255, 255};
} // namespace

class CourseMapTest : public PagerTest {
protected:
    // Progress as the results layer leaves it: levels up to `unlocked` open, the maps last shown
    // with `shown` open.
    void progress(int unlocked, int shown) {
        // With equal numbers nothing is left to unlock on screen; with (2, 1) the map still has to
        // play the unlocking of level 2.
        model->setUnboxlocknum(unlocked);
        model->setLocknum(shown);
    }
    // Box, tint, the map's own flag and the star places must agree, so a card half-way through
    // unlocking is neither locked nor open. Dividing by six finds the course: level 6 gives 5 / 6
    // + 1 = 1 and level 7 gives 6 / 6 + 1 = 2.
    bool isLocked(int level) const {
        return lockBox(level) && levelPicture(level)->getColor() == kGrey &&
               !map((level - 1) / 6 + 1)->getLevelopen(level) && starPlaces(level) == 0;
    }
    // The five star places are there even when no star has been won.
    bool isOpen(int level) const {
        return !lockBox(level) && levelPicture(level)->getColor() == kWhite &&
               map((level - 1) / 6 + 1)->getLevelopen(level) && starPlaces(level) == 5;
    }
    int unlockSounds() const {
        int n = 0;
        for (const auto& c : audioCalls())
            if (c.call == "playEffect" && c.file == "deblocking_music.mp3") ++n;
        return n;
    }
    // The two numbers on a total panel of a course's map ("XingXing.png" or "HuangGuan.png").
    std::vector<std::string> panelTexts(int course, const std::string& panel) const {
        // The texts come in the order of the panel's children: first the number reached, then the
        // most possible.
        std::vector<std::string> texts;
        for (const auto& child : map(course)->getChildren()) {
            auto* s = dynamic_cast<stage::Sprite*>(child.get());
            if (!s || s->getFrameName() != panel) continue;
            for (const auto& label : s->getChildren())
                if (auto* l = dynamic_cast<stage::BitmapLabel*>(label.get())) texts.push_back(l->getString());
        }
        return texts;
    }
    std::string propCount(int course) const {
        auto* label =
            dynamic_cast<stage::BitmapLabel*>(map(course)->getChildByTag(CourseMapLayer::kPropLabelTag));
        return label ? label->getString() : "";
    }
    // Lets the opening slide end and turns to a course's page the way a player would.
    void showCourse(int course) {
        // The model counts courses from 0, the tests from 1.
        model->setLiaochengNum(course - 1);
        openPager();
        advance(0.3f);
    }
};

TEST_F(CourseMapTest, AFreshInstallationOpensOnlyTheFirstLevel) {
    openPager();
    EXPECT_TRUE(isOpen(1));
    EXPECT_EQ(starsShown(1), 0);
    EXPECT_EQ(crownOf(1), "diadema_B.png");
    for (int level = 2; level <= 18; ++level)
        EXPECT_TRUE(isLocked(level)) << "level " << level;
    using Texts = std::vector<std::string>;
    // The most possible grows with the course: six levels of five stars and one crown each make 30
    // and 6, then 60 and 12, then 90 and 18.
    for (auto [course, stars, crowns] : {std::tuple{1, "30", "6"}, {2, "60", "12"}, {3, "90", "18"}}) {
        EXPECT_EQ(panelTexts(course, "XingXing.png"), (Texts{"0", stars}));
        EXPECT_EQ(panelTexts(course, "HuangGuan.png"), (Texts{"0", crowns}));
        EXPECT_EQ(propCount(course), "3");
    }
    // An unlocking would have been heard within this time, as the next test shows.
    advance(1.5f);
    EXPECT_EQ(unlockSounds(), 0);
}

TEST_F(CourseMapTest, ANewlyUnlockedLevelShowsLockedThenItsBoxDropsAndFadesOnce) {
    progress(2, 1);
    openPager();
    // The model already calls level 2 unlocked, yet the card has to start out locked so that the
    // player sees it open.
    ASSERT_TRUE(isLocked(2));
    // The pointer is good only while the box is on the map; after the fade the test asks for the
    // level's state instead.
    stage::Node* box = lockBox(2);
    float y0 = box->getPositionY();
    // Since the counter moves before the animation runs, leaving the map early does not make it
    // play again.
    EXPECT_EQ(model->getLocknum(), 2) << "the map catches the counter up at once";

    // The box waits for about a second, then drops 50 units with one sound, fades, and is gone 2.1
    // s after opening.
    advance(0.9f);
    EXPECT_EQ(unlockSounds(), 0);
    EXPECT_FLOAT_EQ(box->getPositionY(), y0);
    advance(0.6f);
    EXPECT_EQ(unlockSounds(), 1);
    EXPECT_NEAR(box->getPositionY(), y0 - 50, 0.01);
    advance(0.3f);
    EXPECT_LT(box->getOpacity(), 255);
    advance(0.3f);
    EXPECT_TRUE(isOpen(2));
    EXPECT_EQ(starsShown(2), 0);

    clearRecords();
    // Both counters are now 2, so the second visit has nothing to animate.
    reopenPager();
    EXPECT_TRUE(isOpen(2)) << "open at once on the next visit";
    advance(2);
    EXPECT_EQ(unlockSounds(), 0);
}

// Crossing into a new course must work like any other unlocking: level 7 is the first card of the
// second map, and one sound shows that the maps do not each play it.
TEST_F(CourseMapTest, TheSeventhLevelUnlocksOnTheSecondCoursesMap) {
    progress(7, 6);
    openPager();
    for (int level = 1; level <= 6; ++level)
        EXPECT_TRUE(isOpen(level)) << "level " << level;
    EXPECT_TRUE(isLocked(7));
    advance(2.2f);
    EXPECT_TRUE(isOpen(7));
    EXPECT_TRUE(isLocked(8));
    EXPECT_EQ(unlockSounds(), 1);
    EXPECT_EQ(model->getLocknum(), 7);
}

// The second card shows class 3, and the last one class 2. Stars, crowns and the number handed to
// the game go by class, so the second card has class 3's two stars and its crown.
TEST_F(CourseMapTest, EachPositionOfTheFirstCourseShowsItsClassesPictureAndProgress) {
    progress(6, 6);
    const int stars[] = {1, 0, 2, 5, 3, 4}; // by class number
    for (int c = 1; c <= 6; ++c)
        model->setLevelstar(c, stars[c - 1]);
    model->setCrownNum(3, 1);
    openPager();
    const int classes[] = {1, 3, 4, 5, 6, 2}; // by level
    for (int level = 1; level <= 6; ++level) {
        int c = classes[level - 1];
        EXPECT_EQ(levelPicture(level)->getFrameName(), "levelimage" + std::to_string(c) + ".png");
        EXPECT_EQ(starsShown(level), stars[c - 1]) << "level " << level;
        EXPECT_EQ(crownOf(level), c == 3 ? "diadema_L.png" : "diadema_B.png") << "level " << level;
    }
    advance(0.3f);
    // Tapping the second card has to store 3, its class, not 2, its place.
    tapNode(levelPicture(2));
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(model->getGameNum(), 3);
    EXPECT_EQ(screenAfterFade(), kIntroStandIn);
}

TEST_F(CourseMapTest, OnlyATouchThatStaysWithinTenUnitsStartsALevel) {
    // The two distances lie on either side of the limit of ten: 9 units still count as a tap, 12
    // as a drag.
    for (auto [drag, starts] : {std::pair{0.0f, true}, {9.0f, true}, {12.0f, false}}) {
        // Cleared on each pass, or the 1 left by an earlier tap would look like a start.
        model->setGameNum(0);
        showCourse(1);
        stage::Vec2 at = centreOf(levelPicture(1));
        down(0, at.x, at.y);
        move(0, at.x + drag, at.y);
        up(0, at.x + drag, at.y);
        EXPECT_EQ(model->getGameNum(), starts ? 1 : 0) << "drag " << drag;
        EXPECT_EQ(screenAfterFade(), starts ? kIntroStandIn : -1) << "drag " << drag;
    }
}

TEST_F(CourseMapTest, AMapIgnoresTapsWhileThePagerIsOnAnotherPage) {
    progress(8, 8);
    showCourse(1);
    // Course 2's map in full view while the pager still counts course 1 as current.
    strip()->setPositionX(-W);
    tapNode(levelPicture(7));
    EXPECT_EQ(model->getGameNum(), 0);
    EXPECT_EQ(screenAfterFade(), -1);

    // Pages count from 0, so 1 is the second course. The same kind of tap now works, which shows
    // that it was the page that blocked the first one.
    strip()->setM_CurPage(1);
    tapNode(levelPicture(8));
    EXPECT_EQ(model->getGameNum(), 8);
    EXPECT_EQ(screenAfterFade(), kIntroStandIn);
}

TEST_F(CourseMapTest, ALockedLevelOnlyClicks) {
    showCourse(1);
    // The tap is aimed at the box, which lies where the card would otherwise be hit.
    tapNode(lockBox(3));
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(model->getGameNum(), 0);
    EXPECT_EQ(screenAfterFade(), -1);
}

TEST_F(CourseMapTest, BackButtonsAndTheBackKeyLeaveForTheMainMenu) {
    showCourse(1);
    stage::Node* back = map(1)->getMenuimagenode()->getChildByTag(CourseMapLayer::kBackTag);
    // Taken before the press, because the button changes its scale under the finger.
    stage::Vec2 at = centreOf(back);
    down(0, at.x, at.y);
    advance(0.1f);
    EXPECT_FLOAT_EQ(back->getScale(), 1.1f) << "course 1's button swells while pressed";
    up(0, at.x, at.y);
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(screenAfterFade(), kMenuStandIn);

    showCourse(2);
    back = map(2)->getMenuimagenode()->getChildByTag(CourseMapLayer::kBackTag);
    tapNode(back);
    frames(3);
    EXPECT_GT(back->getScale(), 1.1f) << "the other courses' buttons pulse on release";
    EXPECT_EQ(screenAfterFade(), kMenuStandIn);

    // The menu key does nothing here, while the back key and any key reported as Other leave the
    // map.
    for (auto [k, leaves] :
         {std::pair{stage::Key::Menu, false}, {stage::Key::Back, true}, {stage::Key::Other, true}}) {
        showCourse(3);
        key(k);
        EXPECT_EQ(screenAfterFade(), leaves ? kMenuStandIn : -1);
    }
}

TEST_F(CourseMapTest, TotalsAddUpTheCoursesSoFar) {
    progress(18, 18);
    // Each map adds its own course to those before it: 10, then 10 + 7 = 17, then 17 + 4 = 21.
    model->setAllstarnum1(10);
    model->setAllstarnum2(7);
    model->setAllstarnum3(4);
    // Classes 2 and 3 belong to the first course, 8 to the second and 14 to the third, which gives
    // 2, 3 and 4 crowns. The overall total is set to match.
    for (int c : {2, 3, 8, 14})
        model->setCrownNum(c, 1);
    model->setCrownNumAll(4);
    openPager();
    EXPECT_EQ(panelTexts(1, "XingXing.png")[0], "10");
    EXPECT_EQ(panelTexts(2, "XingXing.png")[0], "17");
    EXPECT_EQ(panelTexts(3, "XingXing.png")[0], "21");
    EXPECT_EQ(panelTexts(1, "HuangGuan.png")[0], "2");
    EXPECT_EQ(panelTexts(2, "HuangGuan.png")[0], "3");
    EXPECT_EQ(panelTexts(3, "HuangGuan.png")[0], "4");
    for (int level = 1; level <= 18; ++level)
        EXPECT_TRUE(isOpen(level)) << "level " << level;
}

// Each total panel has a slash painted half-way between the places of its two numbers; one or two
// digits on either side must keep clear of it: at least 16 units from its middle to a number's
// box (half the slash's width, the digits' outline, and room to read "27 / 90" as two numbers).
TEST_F(CourseMapTest, TheTotalsStayClearOfTheirSlash) {
    progress(18, 18);
    // Stars add up to 3, 6 and 9 over the courses, or to 27, 54 and 81, which tries one and two
    // digits in front of the slash.
    for (int stars : {3, 27}) {
        model->setAllstarnum1(stars);
        model->setAllstarnum2(stars);
        model->setAllstarnum3(stars);
        model->setCrownNumAll(stars / 3);
        openPager();
        for (int course = 1; course <= 3; ++course)
            for (const char* frame : {"XingXing.png", "HuangGuan.png"})
                for (const auto& child : map(course)->getChildren()) {
                    auto* panel = dynamic_cast<stage::Sprite*>(child.get());
                    if (!panel || panel->getFrameName() != frame) continue;
                    // The slash's middle is 35/80 of the way across the panel, so a panel 80 wide
                    // has it at 35. The labels' boxes are in the panel's own coordinates too and
                    // can be compared with it directly.
                    float slash = panel->getContentSize().width * (11.0f + 24.0f) / 80;
                    ASSERT_EQ(panel->getChildren().size(), 2u);
                    stage::Rect count = panel->getChildren()[0]->boundingBox();
                    stage::Rect most = panel->getChildren()[1]->boundingBox();
                    SCOPED_TRACE(std::string(frame) + " of course " + std::to_string(course) + ", " +
                                 std::to_string(stars) + " stars");
                    EXPECT_GE(slash - count.maxX(), 16);
                    EXPECT_GE(most.minX() - slash, 16);
                }
    }
}

TEST_F(CourseMapTest, ThePropCountFollowsTheModel) {
    openPager();
    model->setPropNum(11);
    // The maps pick up the new count on the next frame, without being opened again.
    frames(1);
    for (int course = 1; course <= 3; ++course)
        EXPECT_EQ(propCount(course), "11");
}

// On screens too short for the rows above (640, and 760 where the usual rows would run off the
// bottom), every card with its stars and crown fits between the page arrows and the totals.
TEST_F(CourseMapTest, OnAShortScreenTheCardsFitBetweenTheTotalsAndTheArrows) {
    progress(18, 18);
    for (int h : {640, 760}) {
        stage::Stage::get().setWindowPixels(480, h);
        openPager();
        for (int course = 1; course <= 3; ++course) {
            SCOPED_TRACE(std::to_string(h) + " high, course " + std::to_string(course));
            // Both start at values that the first match replaces: the lowest edge of the total
            // panels and the highest edge of the arrows, tags 231 to 234, bound the space for the
            // cards.
            float totalsBottom = 1e9f, arrowsTop = 0;
            for (const auto& child : map(course)->getChildren()) {
                auto* s = dynamic_cast<stage::Sprite*>(child.get());
                if (s && (s->getFrameName() == "XingXing.png" || s->getFrameName() == "HuangGuan.png"))
                    totalsBottom = std::min(totalsBottom, s->boundingBox().minY());
                if (child->getTag() >= 231 && child->getTag() <= 234)
                    arrowsTop = std::max(arrowsTop, child->boundingBox().maxY());
            }
            int pieces = 0;
            // The cards' pieces are spread over two batches of different types, so both are viewed
            // as plain nodes.
            for (stage::Node* batch : {(stage::Node*)map(course)->getLevelimagenode(),
                                       (stage::Node*)map(course)->getMenuimagenode()})
                for (const auto& child : batch->getChildren()) {
                    std::string frame = child->describeFrame();
                    // The batches also hold other things, such as the back button, so pieces of a
                    // card are picked by frame name.
                    bool onCard = frame.starts_with("levelimage") || frame == "box.png" ||
                                  frame.starts_with("boxstart") || frame.starts_with("diadema");
                    if (!onCard) continue;
                    ++pieces;
                    stage::Rect box = child->boundingBox();
                    EXPECT_GE(box.minY(), arrowsTop) << frame;
                    EXPECT_LE(box.maxY(), totalsBottom) << frame;
                }
            // Guards the checks above: if a frame were renamed, the filter would drop it and its
            // position would go unchecked.
            EXPECT_GE(pieces, 6 * 8); // each card: picture, frame, five star places, crown
        }
    }
}

// Window pixels, then the rows: y of the top row, of the total panels, and the row spacing.
TEST_F(CourseMapTest, RowsFollowTheScreenHeightWithItsOwnLayoutAt720) {
    for (auto [w, h, top, panels, spacing] :
         {std::tuple{640, 960, 489, 603, 180}, {360, 640, 546, 666, 195}, {1080, 2340, 665, 812, 195}}) {
        stage::Stage::get().setWindowPixels(w, h);
        openPager();
        EXPECT_FLOAT_EQ(levelPicture(1)->getPositionY(), float(top)) << w << "x" << h;
        EXPECT_FLOAT_EQ(levelPicture(2)->getPositionY(), float(top));
        // Levels 5 and 6 make the third row, two spacings below the top: 489 - 2 * 180 = 129 in
        // the first case.
        EXPECT_FLOAT_EQ(levelPicture(6)->getPositionY(), float(top - 2 * spacing));
        EXPECT_FLOAT_EQ(levelPicture(5)->getPositionX(), W / 4);
        EXPECT_FLOAT_EQ(levelPicture(6)->getPositionX(), W * 3 / 4);
        bool panelFound = false;
        for (const auto& child : map(1)->getChildren())
            if (auto* s = dynamic_cast<stage::Sprite*>(child.get());
                s && s->getFrameName() == "XingXing.png") {
                panelFound = true;
                EXPECT_FLOAT_EQ(s->getPositionY(), float(panels));
            }
        EXPECT_TRUE(panelFound);
    }
}

// The arrows are heard before the cards: a card under an arrow turns the page. No screen lays a
// card there now that short screens fit their grid, so the test moves one under the arrow.
TEST_F(CourseMapTest, AnArrowOverACardTurnsThePage) {
    stage::Stage::get().setWindowPixels(480, 640);
    // The cards used below have to be open; a locked one starts nothing anyway, so the test would
    // pass whichever was heard first.
    progress(12, 12);
    // In each case the arrow's tag, the card moved under it and the page, counted from 0, that the
    // tap must lead to: 232 goes back, 231 and 233 go forward.
    for (auto [course, tag, level, page] : {std::tuple{1, 231, 6, 1}, {2, 232, 11, 0}, {2, 233, 12, 2}}) {
        showCourse(course);
        stage::Node* arrow = map(course)->getChildByTag(tag);
        ASSERT_TRUE(arrow) << tag;
        levelPicture(level)->setPosition(arrow->getPosition());
        ASSERT_TRUE(levelPicture(level)->boundingBox().intersects(arrow->boundingBox()))
            << "the arrow " << tag << " no longer overlaps a card: this test shows nothing";
        model->setGameNum(0);
        tapNode(arrow);
        advance(0.5f);
        EXPECT_EQ(model->getGameNum(), 0) << tag;
        EXPECT_EQ(screenAfterFade(), -1) << tag;
        EXPECT_EQ(strip()->getM_CurPage(), page) << tag;
    }
}
