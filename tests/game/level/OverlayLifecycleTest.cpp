// Coming back from the background pauses a level only while it is in play: not under the continue
// dialog, not on the results, not on a map.
#include "level/FrameworkFixture.h"

#include "level/GameLayer.h"
#include "level/GameshoufeiLayer.h"
#include "menus/GamePauseLayer.h"

namespace {

constexpr int kBannerFrames = 75;

class OverlayLifecycleTest : public FrameworkFixture {
protected:
    int pauseLayers() const {
        int n = 0;
        if (stage::Node* root = scene())
            root->walkInDrawOrder(
                [&](stage::Node* node) { n += dynamic_cast<GamePauseLayer*>(node) ? 1 : 0; });
        return n;
    }
    void awayAndBack() {
        background();
        frames(3);
        foreground();
        frames(3);
    }
};

} // namespace

TEST_F(OverlayLifecycleTest, OnlyAGameInPlayIsPausedOnReturn) {
    ProbeGame* game = playLevel(2);
    awayAndBack();
    EXPECT_EQ(pauseLayers(), 1) << "in play";

    game = playLevel(2);
    timeOut(game);
    ASSERT_NE(running<GameshoufeiLayer>(), nullptr);
    awayAndBack();
    EXPECT_EQ(pauseLayers(), 0) << "under the continue dialog";

    game = playLevel(2);
    GameKeys::setAddTimeNum(3); // no continue left: the banner leads to the results
    timeOut(game);
    frames(kBannerFrames);
    ASSERT_NE(running<GameLayer>(), nullptr);
    awayAndBack();
    EXPECT_EQ(pauseLayers(), 0) << "on the results";
}
