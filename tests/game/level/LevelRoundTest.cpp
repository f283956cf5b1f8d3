// One round of level 1 with the real screens: intro, play, a continue bought with a prop, the
// results and back to the pager with level 2 unlocked.
#include "level/PlayFixture.h"

#include "games/HistoryGame01.h"
#include "level/GameLayer.h"
#include "level/GameshoufeiLayer.h"
#include "level/HistoryGame00.h"
#include "menus/ScrollViewScene.h"
#include "state/GameKeys.h"

using namespace stage;

namespace {

class LevelRoundTest : public PlayFixture {
protected:
    Node* withFrame(const std::string& frame) const {
        return firstOf([&](Node* n) { return n->describeFrame() == frame; });
    }
    // Washes under whichever tap runs until the level has that many.
    void washUntil(HistoryGame01* game, int washes) {
        for (int n = 0; n < 400 && game->getWashes() < washes; ++n) {
            tapNode(findTag(HistoryGame01::kPanelTags[game->getRunningColumn() - 1]));
            frames(4);
        }
    }
};

TEST_F(LevelRoundTest, Level1FromTheIntroToTheResultsAndBackToThePager) {
    DataModel* model = DataModel::getInstance();
    model->setUnboxlocknum(1);
    model->setPropNum(1);
    model->setGameNum(1);
    runScene(Screens::create(Screen::Intro));
    frames(40);
    tapNode(findTag(101));
    frames(12);
    auto* game = running<HistoryGame01>();
    ASSERT_NE(game, nullptr);
    frames(kReadyGoFrames);
    const LevelParams& params = game->getLevelParams();
    washUntil(game, params.stars[1] / 100); // two stars: enough to open level 2
    ASSERT_GE(game->getGamelevelNum(), 2);

    advance(31);
    ASSERT_NE(running<GameshoufeiLayer>(), nullptr);
    frames(75);
    tapNode(withFrame("FuHuo.png"));
    advance(3);
    EXPECT_EQ(running<GameshoufeiLayer>(), nullptr);
    EXPECT_EQ(model->getPropNum(), 0);
    EXPECT_NEAR(game->getTimes(), 300 - 0.5 * 60, 3);
    const int washes = game->getWashes();
    washUntil(game, washes + 1); // play goes on after the continue
    EXPECT_GT(game->getWashes(), washes);

    advance(6);
    ASSERT_NE(running<GameshoufeiLayer>(), nullptr);
    frames(75);
    tapNode(withFrame("overclose.png"));
    GameLayer* results = running<GameLayer>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(model->getUnboxlocknum(), 2);
    EXPECT_EQ(loadDataByKey(18), 2);
    EXPECT_EQ(model->getLevelstar1(), game->getGamelevelNum());
    for (int n = 0; n < 600 && !results->areButtonsActive(); ++n)
        frames(1);
    EXPECT_EQ(model->getHistoryNum1(), game->getScore());
    // Fewer than five stars on what was the highest level: retry only, or close.
    EXPECT_EQ(results->getChildByTag(119)->getChildByTag(103), nullptr);
    tapNode(withFrame("overclose.png"));
    frames(12);
    EXPECT_NE(dynamic_cast<ScrollViewScene*>(scene()), nullptr);
    EXPECT_EQ(GameKeys::gamePlayTimes(), 1);
}

} // namespace
