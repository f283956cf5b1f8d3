#pragma once

// Starts mini-games straight from the screen table, as the intro's play button would: the
// display sheets loaded, the model made, the scene run.
#include "support/GameHarness.h"

#include "app/Screens.h"
#include "level/HistoryGame.h"
#include "state/DataModel.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Scene.h"

#include <fstream>
#include <string>

// A level's numbers for a levelData.xml in the writable folder (which wins over the packaged one).
struct LevelNumbers {
    int level = 1;
    std::string stars[5] = {"200", "400", "600", "800", "1000"};
    std::string target = "1200";
    std::string time = "20";
};

class PlayFixture : public GameHarness {
protected:
    // Frames from the end of the intro to the go sign leaving: ready 1.1 s, go 0.6 s.
    static constexpr int kReadyGoFrames = 102;

    void SetUp() override {
        GameHarness::SetUp();
        registerAllScreens();
        DataModel::getInstance()->setPromptbool(4);
        DataModel::getInstance()->setPromptbooll(4);
        stage::FrameCache::get().loadSheet("menuimage2.plist");
        stage::FrameCache::get().loadSheet("menuimage4.plist");
    }

    void writeLevels(std::initializer_list<LevelNumbers> levels) {
        std::ofstream out(dataDir + "/levelData.xml");
        out << "<root><globalData><addTimeNumMax>3</addTimeNumMax><targetBase>1.0</targetBase>"
               "<targetStarNum>2</targetStarNum></globalData>";
        for (const LevelNumbers& l : levels) {
            out << "<level" << l.level << ">";
            for (int i = 0; i < 5; ++i)
                if (!l.stars[i].empty())
                    out << "<star" << i + 1 << ">" << l.stars[i] << "</star" << i + 1 << ">";
            if (!l.target.empty()) out << "<target>" << l.target << "</target>";
            if (!l.time.empty()) out << "<time>" << l.time << "</time>";
            out << "</level" << l.level << ">";
        }
        out << "</root>";
    }

    // Runs a scene holding the game, as the intro hands over to it.
    void runScene(stage::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        stage::Stage::get().run(scene);
        frames(1);
    }
    HistoryGame* startClass(int classNumber) {
        runScene(Screens::createGame(classNumber));
        return running<HistoryGame>();
    }
    // Starts the class and plays the ready-go intro to its end.
    HistoryGame* playClass(int classNumber) {
        HistoryGame* game = startClass(classNumber);
        frames(kReadyGoFrames);
        EXPECT_TRUE(game && game->isStarted());
        return game;
    }

    stage::BitmapLabel* timeLabel() const {
        return dynamic_cast<stage::BitmapLabel*>(findTag(HistoryGame::kTagTimeLabel));
    }
    int effectsPlayed(const std::string& file) const {
        int n = 0;
        for (const auto& c : audioCalls())
            n += c.call == "playEffect" && c.file == file;
        return n;
    }
    // The layer the game added over itself at z-order 10 (pause layer, continue dialog), if any.
    stage::Node* overlay() const {
        for (const auto& child : scene()->getChildren())
            if (child->getLocalZOrder() == 10) return child.get();
        return nullptr;
    }
    int overlays() const {
        int n = 0;
        for (const auto& child : scene()->getChildren())
            n += child->getLocalZOrder() == 10;
        return n;
    }
};
