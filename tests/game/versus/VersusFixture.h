#pragma once

// The two-player screens from the screen table, with the sheets the two-player menu loads.
#include "support/GameHarness.h"
#include "support/LevelFile.h"

#include "state/DataModel.h"
#include "ui/Screens.h"
#include "versus/VsMatch.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <string>

class VersusFixture : public GameHarness {
protected:
    static constexpr int kRace = 19, kTug = 20;

    void SetUp() override {
        GameHarness::SetUp();
        registerAllScreens();
        for (const char* sheet : {"gameresVS.plist", "menuimage2.plist", "menuimage4.plist", "vsmodel.plist"})
            stage::FrameCache::get().loadSheet(sheet);
    }

    float H() const { return stage::Stage::get().getVisibleSize().height; }

    // A levelData.xml in the writable folder asking for this many crowns for the race.
    void writeCrownsNeeded(int crowns) {
        std::ofstream out(dataDir + "/levelData.xml");
        out << "<root><globalData><unlockVS2CrownNum>" << crowns
            << "</unlockVS2CrownNum></globalData></root>";
    }

    template <class Game> Game* startMatch(int level) {
        stage::Stage::get().run(Screens::createGame(level));
        frames(1);
        return running<Game>();
    }
    // Plays the banner and the ready-go until the players may touch.
    void untilOpen(VsMatch* match) {
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(waitUntil([match] { return !match->isInputLocked(); }));
    }
    void keyDown(const std::string& name) {
        stage::Stage::get().queueKeyEvent(stage::KeyPhase::Pressed, name);
        frames(1);
    }
    void keyUp(const std::string& name) {
        stage::Stage::get().queueKeyEvent(stage::KeyPhase::Released, name);
        frames(1);
    }
    // The layer the game's parent holds at z-order 10 (the pause layer), if any.
    stage::Node* overlay() const {
        for (const auto& child : scene()->getChildren())
            if (child->getLocalZOrder() == 10) return child.get();
        return nullptr;
    }
};
