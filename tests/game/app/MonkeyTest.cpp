// A seeded monkey: random taps, drags, back and menu keys and trips to the background, first
// through the menus and then through every mini-game this build has, each for a stretch of
// simulated time. Whatever it does, nothing is logged as an error, nothing crashes and what the game
// saved stays whole. The only thing it never does is confirm leaving the app.
//
// Short in CTest; for a long run set TIDY_MONKEY_SECONDS (simulated seconds per stretch) and
// TIDY_MONKEY_SEED, e.g. TIDY_MONKEY_SECONDS=600 build/tests/game/game_tests --gtest_filter='Monkey*'.
#include "support/GameHarness.h"

#include "menus/Orderloom.h"
#include "state/DataModel.h"
#include "state/SaveSlots.h"
#include "ui/Screens.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"

#include <cstdlib>
#include <random>

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class MonkeyTest : public GameHarness {
protected:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    float anywhereX() { return float(pick(0, 480)); }
    float anywhereY() { return float(pick(0, int(stage::Stage::get().getVisibleSize().height))); }

    // One random thing a player might do; returns the frames it took.
    int act() {
        auto* menu = running<Orderloom>();
        if (menu && !menu->isExitClosed()) {
            key(stage::Key::Back); // the exit dialog: stay in the app
            return 1;
        }
        switch (pick(0, 11)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            tap(anywhereX(), anywhereY());
            return 2;
        case 5:
        case 6: {
            const int id = pick(0, 2), steps = pick(2, 30);
            float x = anywhereX(), y = anywhereY();
            down(id, x, y);
            for (int s = 0; s < steps; ++s)
                move(id, x += float(pick(-40, 40)), y += float(pick(-40, 40)));
            up(id, x, y);
            return steps + 2;
        }
        case 7:
            key(stage::Key::Back);
            return 1;
        case 8:
            key(stage::Key::Menu);
            return 1;
        case 9: {
            background();
            const int away = pick(1, 120);
            frames(away);
            foreground();
            return away;
        }
        default: {
            const int wait = pick(1, 90);
            frames(wait);
            return wait;
        }
        }
    }

    void monkeyFor(int seconds) {
        for (int frame = 0; frame < seconds * 60 && !stage::Stage::get().isEnded();)
            frame += act();
    }

    // The saved slots are in range and every course total is the sum of its levels' stars.
    void expectSavesWhole() {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!isSlotInUse(slot)) continue;
            const SlotRange range = slotRange(slot);
            const int value = loadDataByKey(slot);
            EXPECT_TRUE(value >= range.low && value <= range.high) << "slot " << slot << " holds " << value;
        }
        for (int course = 0; course < 3; ++course) {
            int sum = 0;
            for (int slot = 6 * course; slot < 6 * course + 6; ++slot)
                sum += loadDataByKey(slot);
            EXPECT_EQ(loadDataByKey(20 + course), sum) << "course " << course + 1;
        }
    }

    std::mt19937 rng{unsigned(fromEnvironment("TIDY_MONKEY_SEED", 20261223))};
};

} // namespace

TEST_F(MonkeyTest, RandomPlayThroughTheMenusAndEveryGameBreaksNothing) {
    const int seconds = fromEnvironment("TIDY_MONKEY_SECONDS", 20);
    saveDataByKeyValue(18, 18); // every level open, so the maps lead anywhere
    boot();
    monkeyFor(seconds);
    for (int game = 1; game <= 18; ++game) {
        if (!Screens::hasGame(game) || stage::Stage::get().isEnded()) continue;
        SCOPED_TRACE(game);
        // The display sheets go first, as the intro's play button loads them.
        DataModel::getInstance()->setGameNum(game);
        stage::FrameCache::get().loadSheet("menuimage2.plist");
        stage::FrameCache::get().loadSheet("menuimage4.plist");
        ASSERT_TRUE(Screens::goToGame(game));
        frames(10);
        monkeyFor(seconds);
        expectSavesWhole();
    }
    // The two-player mode, when this build has it: its menu leads to its games.
    if (!stage::Stage::get().isEnded() && Screens::goTo(Screen::VersusMenu)) monkeyFor(seconds);
    EXPECT_FALSE(stage::Stage::get().isEnded()) << "the monkey never leaves the app";
    expectSavesWhole();
}
