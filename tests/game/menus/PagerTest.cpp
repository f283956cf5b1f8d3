/*
 * Checks level choice, a strip of four pages, each 480 units wide, with a marker that shows the
 * current one. The strip rests at minus 480 times the page number, and the model's course number
 * decides which page it slides to on opening, so tests set that number before they open the pager.
 * A swipe changes page and model on release and then snaps; an arrow changes the page when its
 * slide ends and leaves the model alone. The last tests cover music and when page pictures are
 * decoded.
 */
#include "menus/PagerFixture.h"

#include "stage/audio/null/NullAudio.h"
#include "stage/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {
// A swipe at a height between the map's rows, so nothing but the strip cares about it.
constexpr float kSwipeY = 450;
} // namespace

// Swipe from page `from` by dx units: the page it lands on, checked before and after the snap.
struct SwipeCase {
    // Pages count from 0: 0 to 2 are the courses, 3 is the closing page.
    int from;
    // Negative values drag the strip left, towards later pages.
    float dx;
    int to;
};

// Adds the swipe table to the pager fixture, so the one test body below runs once per row.
class PagerSwipeTest : public PagerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PagerSwipeTest, TurnsThePageOnlyPastFiftyUnitsAndSnapsToIt) {
    const SwipeCase c = GetParam();
    model->setLiaochengNum(c.from);
    openPager();
    // Lets the opening slide finish, since the swipe is measured from the page's rest position.
    advance(0.3f);
    ASSERT_FLOAT_EQ(strip()->getPositionX(), -c.from * W);

    down(0, 300, kSwipeY);
    move(0, 300 + c.dx, kSwipeY);
    up(0, 300 + c.dx, kSwipeY);
    EXPECT_EQ(strip()->getM_CurPage(), c.to);
    EXPECT_EQ(model->getLiaochengNum(), c.to);
    EXPECT_FLOAT_EQ(marker()->getPositionX(), markerX(c.to)) << "the marker moves at once";
    // For the row {0, -60, 1} the finger leaves the strip at -60 and it comes to rest at -480. For
    // {3, -60, 3} it is let go at -1500, beyond the last page, and returns to -1440.
    float released = -c.from * W + c.dx, rest = -c.to * W;
    EXPECT_FLOAT_EQ(strip()->getPositionX(), released);

    // Halfway through the snap the strip must be away from both ends. The shortest snap in the
    // table is 40 units, which leaves ample room for the one-unit margins.
    advance(0.1f);
    float x = strip()->getPositionX();
    EXPECT_GT(std::abs(x - released), 1.0f) << "the snap is under way";
    EXPECT_GT(std::abs(x - rest), 1.0f) << "and takes 0.2 s";
    advance(0.1f);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), rest);
}

INSTANTIATE_TEST_SUITE_P(Swipes, PagerSwipeTest,
                         ::testing::Values(SwipeCase{0, -60, 1},   // to the next course
                                           SwipeCase{0, -40, 0},   // too short: back to where it was
                                           SwipeCase{1, 60, 0},    // back to the previous course
                                           SwipeCase{0, 60, 0},    // nothing before the first page
                                           SwipeCase{3, -60, 3},   // nothing after the closing page
                                           SwipeCase{2, -51, 3},   // just past the turning distance
                                           SwipeCase{2, -50, 2})); // not past it

TEST_F(PagerTest, ADragShorterThanTwentyUnitsLeavesTheStripWhereTheFingerLeftIt) {
    openPager();
    advance(0.3f);
    down(0, 300, kSwipeY);
    move(0, 285, kSwipeY);
    up(0, 285, kSwipeY);
    // Five times the length of a snap, so a strip still at -15 is not going to move by itself.
    advance(1);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -15);
    EXPECT_EQ(strip()->getM_CurPage(), 0);

    // The next swipe counts from where the strip stands: 40 more units are 55 past the rest place.
    down(0, 300, kSwipeY);
    move(0, 260, kSwipeY);
    up(0, 260, kSwipeY);
    advance(0.3f);
    EXPECT_EQ(strip()->getM_CurPage(), 1);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -W);
}

TEST_F(PagerTest, EnteringOnTheThirdCourseSlidesThereInAFewFrames) {
    model->setLiaochengNum(2);
    openPager();
    // The page number is already the target while the strip is still on its way.
    EXPECT_EQ(strip()->getM_CurPage(), 2);
    advance(0.05f);
    // Strictly between 0 and -960, which tells a slide from a jump; the marker is likewise caught
    // between 165 and 265.
    float x = strip()->getPositionX();
    EXPECT_LT(x, 0);
    EXPECT_GT(x, -2 * W);
    EXPECT_GT(marker()->getPositionX(), markerX(0));
    EXPECT_LT(marker()->getPositionX(), markerX(2));
    advance(0.1f);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -2 * W);
    EXPECT_FLOAT_EQ(marker()->getPositionX(), markerX(2));
    EXPECT_FLOAT_EQ(marker()->getPositionY(), stage::Stage::get().getVisibleSize().height / 32);
}

TEST_F(PagerTest, ArrowsJumpToTheNeighbouringCourseWithoutChangingTheCourseToReopenOn) {
    openPager();
    advance(0.3f);
    // The arrows are children of their course's map and are found by tag: 231 leads on from course
    // 1, 232 and 233 go back and on from course 2, and 234 goes back from course 3.
    tapNode(map(1)->getChildByTag(231));
    EXPECT_FLOAT_EQ(marker()->getPositionX(), markerX(1));
    EXPECT_EQ(strip()->getM_CurPage(), 0) << "the page changes when the slide ends";
    advance(0.25f);
    EXPECT_EQ(strip()->getM_CurPage(), 1);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -W);

    // Course 2 has arrows both ways; the left one points left.
    stage::Node* left = map(2)->getChildByTag(232);
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->getRotation(), 180);
    tapNode(map(2)->getChildByTag(233));
    advance(0.25f);
    EXPECT_EQ(strip()->getM_CurPage(), 2);
    tapNode(map(3)->getChildByTag(234));
    advance(0.25f);
    EXPECT_EQ(strip()->getM_CurPage(), 1);
    EXPECT_FLOAT_EQ(marker()->getPositionX(), markerX(1));

    // Unlike a swipe, the arrows have left the model at course 0, so reopening shows the first
    // page although the strip last stood on the second.
    EXPECT_EQ(model->getLiaochengNum(), 0);
    reopenPager();
    advance(0.3f);
    EXPECT_EQ(strip()->getM_CurPage(), 0);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), 0);
}

TEST_F(PagerTest, BuildsFourPagesDotsAndTheClosingPicture) {
    // A level number left over from play, which opening the pager has to reset.
    model->setGamelevel(4);
    openPager();
    EXPECT_EQ(model->getGamelevel(), 0);
    EXPECT_EQ(model->getGamenode(), nullptr);
    ASSERT_EQ(strip()->getPageCount(), 4u);
    for (int course = 1; course <= 3; ++course) {
        ASSERT_NE(map(course), nullptr);
        // The maps sit side by side at 0, 480 and 960, and the closing page follows at 1440.
        EXPECT_FLOAT_EQ(map(course)->getPositionX(), (course - 1) * W);
    }
    auto* closing = running<ScorllMainLayer07>();
    ASSERT_NE(closing, nullptr);
    EXPECT_FLOAT_EQ(closing->getPositionX(), 3 * W);
    float H = stage::Stage::get().getVisibleSize().height;
    bool picture = false, background = false;
    for (const auto& child : closing->getChildren()) {
        auto* s = dynamic_cast<stage::Sprite*>(child.get());
        if (s && s->getFrameName() == "levelimage19.png") picture = true;
        if (s && s->getFrameName() == "gamelevel5_bg.png") {
            background = true;
            // The background is scaled to fill the screen's height; the tolerance allows for
            // rounding in the product.
            EXPECT_NEAR(s->getContentSize().height * s->getScaleY(), H, 0.01);
        }
    }
    EXPECT_TRUE(picture && background);

    int dots = 0;
    // The dots are counted among the scene's own children, outside the strip, so they stay put
    // while the pages slide.
    for (const auto& child : scene()->getChildren())
        if (auto* s = dynamic_cast<stage::Sprite*>(child.get()); s && s->getFrameName() == "dotbg.png")
            ++dots;
    EXPECT_EQ(dots, 4);
}

TEST_F(PagerTest, PlaysTheBackgroundMusicOnlyWhenMusicIsOnAndNothingPlays) {
    // Filters by file as well as by call, so other music would not be counted.
    auto musicStarts = [this] {
        int n = 0;
        for (const auto& c : audioCalls())
            if (c.call == "playMusic" && c.file == "background_music.mp3") ++n;
        return n;
    };
    openPager();
    EXPECT_EQ(musicStarts(), 1);
    reopenPager();
    EXPECT_EQ(musicStarts(), 1) << "already playing";

    // Silence removes the reason for the previous result, so now the switch alone must keep the
    // music from starting.
    stage::Stage::get().audio().stopMusic();
    model->setMusicing_off(0);
    reopenPager();
    EXPECT_EQ(musicStarts(), 1);
}

TEST_F(PagerTest, StartsDecodingTheIntrosPageOnceItsFadeIsOverAndDropsItWhenLeft) {
    auto& textures = stage::TextureCache::get();
    reopenPager(); // from another screen, as after a level: 0.2 s, the fade and a little more
    EXPECT_FALSE(textures.isPreloading("levelprompt.png")) << "not beside the last screen's pictures";
    advance(0.1f);
    EXPECT_TRUE(textures.isPreloading("levelprompt.png"));
    // Leaving for another screen must also cancel the decoding that has begun.
    Screens::goTo(Screen::MainMenu);
    advance(0.2f);
    EXPECT_FALSE(textures.isPreloading("levelprompt.png")) << "left without opening a level";
}

TEST_F(PagerTest, PagesPastTheCourseShownHoldNoPicturesUntilTheyComeNear) {
    // An offscreen renderer makes the pager really draw, so pictures take the path from decoded
    // bytes to renderer textures.
    stage::Stage::get().setRenderer(stage::SdlRenderer::createOffscreen(480, 854));
    auto& textures = stage::TextureCache::get();
    // A picture's data may be in the texture itself or with the renderer, so both places count.
    // The renderer is null in the last part of the test, hence the check before it is asked.
    auto holds = [&](const char* file) {
        const stage::Texture* t = textures.find(file);
        auto* renderer = static_cast<stage::SdlRenderer*>(stage::Stage::get().renderer());
        return t && (t->heldBytes() > 0 || (renderer && renderer->textureBytes(*t) > 0));
    };
    // Frames until the picture holds something, with time for the workers to decode it.
    auto comesIn = [&](const char* file) {
        // Frames move game time while the workers decode in real time, so each round needs both a
        // frame and a sleep. The limit of 1000 rounds ends the wait if the picture fails to
        // arrive.
        for (int i = 0; i < 1000 && !holds(file); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return holds(file);
    };
    openPager();
    advance(0.3f);
    EXPECT_TRUE(holds("treatment1.png"));
    EXPECT_TRUE(comesIn("treatment2.png")) << "the next page, readied once this one is shown";
    EXPECT_FALSE(holds("treatment3.png"));
    EXPECT_FALSE(holds("gamelevel5_bg.png"));

    down(0, 300, kSwipeY);
    // 100 units left is past the turning distance of 50, so this goes to the second course.
    move(0, 200, kSwipeY);
    up(0, 200, kSwipeY);
    advance(0.5f);
    EXPECT_TRUE(comesIn("treatment3.png")) << "next to the page now shown";
    EXPECT_FALSE(holds("gamelevel5_bg.png"));

    // Back on the closing page (with nothing drawn, so the pictures keep what they decode): the
    // opening slide passes every page.
    stage::Stage::get().setRenderer(nullptr);
    Screens::goTo(Screen::MainMenu);
    advance(0.3f);
    // Page 3 makes the opening slide run from 0 to -1440, across the three courses.
    model->setLiaochengNum(3);
    reopenPager();
    const std::vector<const char*> passed = {"treatment1.png", "treatment2.png", "treatment3.png",
                                             "gamelevel5_bg.png"};
    const auto allHeld = [&] { return std::all_of(passed.begin(), passed.end(), holds); };
    // No frame runs in this loop, so the decoding must have been requested during reopenPager();
    // waiting merely lets it finish.
    for (int i = 0; i < 1000 && !allHeld(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the workers' time to decode
    for (const char* file : passed)
        EXPECT_TRUE(holds(file)) << file;
}
