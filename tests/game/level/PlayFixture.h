#pragma once

// Starts mini-games straight from the screen table, as the intro's play button would: the
// display sheets loaded, the model made, the scene run.
#include "support/GameHarness.h"
#include "support/LevelFile.h"

#include "level/HistoryGame.h"
#include "menus/GamePauseLayer.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Scene.h"

#include <fstream>
#include <string>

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

    // A levelData.xml in the writable folder (which wins over the packaged one) with these levels.
    void writeLevels(std::initializer_list<LevelNumbers> levels) {
        LevelFile file;
        file.levels = levels;
        file.write(dataDir + "/levelData.xml");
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

    // Plays class c as Game with a level file giving its level this time (in seconds).
    template <class Game> Game* playAs(int classNumber, const std::string& seconds = "60") {
        writeLevels({LevelNumbers{.level = LevelTable::levelOfClass(classNumber), .time = seconds}});
        return dynamic_cast<Game*>(playClass(classNumber));
    }

    // What the game hands the continue dialog at time-out. standInForContinue puts a plain layer
    // in the dialog's place that records it and stops the game, as the dialog does.
    struct HandOver {
        int score = -1, level = -1, target = -1, calls = 0;
    };
    static void standInForContinue(HandOver& handed) {
        Screens::setContinueFactory([&handed](stage::Node* game, int score, int level, int target) {
            handed = {score, level, target, handed.calls + 1};
            game->pauseTree();
            return stage::Layer::create();
        });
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
    // With the level's gate shut (TouchGate::PausePress): pressing the pause button gives no
    // feedback, releasing on it still opens the pause layer, whose continue button closes it.
    void expectPauseWithoutPress() {
        clearRecords();
        stage::Node* pause = findTag(HistoryGame::kTagPauseButton);
        ASSERT_NE(pause, nullptr);
        const stage::Vec2 at = centreOf(pause);
        down(0, at.x, at.y);
        frames(3);
        EXPECT_FLOAT_EQ(pause->getScale(), 1.0f);
        EXPECT_FALSE(played("button_music.mp3"));
        up(0, at.x, at.y);
        frames(4);
        ASSERT_NE(overlay(), nullptr);
        tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
        EXPECT_EQ(overlay(), nullptr);
    }
    // Runs frames until the running game's clock is at `ticks` or less.
    void runClockTo(float ticks) {
        waitUntil(
            [&] {
                auto* game = running<HistoryGame>();
                return !game || game->getTimes() <= ticks;
            },
            60 * 600);
    }
    // Whether the last effect started from `file` has been stopped since.
    bool lastPlayStopped(const std::string& file) const {
        int id = 0;
        bool stopped = false;
        for (const auto& c : audioCalls()) {
            if (c.call == "playEffect" && c.file == file) id = c.id, stopped = false;
            stopped |= c.call == "stopEffect" && id != 0 && c.id == id;
        }
        return stopped;
    }
    int overlays() const {
        int n = 0;
        for (const auto& child : scene()->getChildren())
            n += child->getLocalZOrder() == 10;
        return n;
    }
};
