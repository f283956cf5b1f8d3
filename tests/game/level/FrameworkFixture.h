#pragma once

// The level framework's screens around a running mini-game: the intro, the continue dialog and
// the results. The pager and the main menu are stand-in scenes whose tags say where the player
// went; the mini-game is the probe, played at whatever level the test gives it.
#include "level/PlayFixture.h"
#include "level/ProbeGame.h"

#include "host/HostLink.h"
#include "state/GameKeys.h"
#include "state/SaveSlots.h"

#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

#include <fstream>
#include <optional>

class FrameworkFixture : public PlayFixture {
protected:
    static constexpr int kPagerTag = 7001, kMainMenuTag = 7002;

    void SetUp() override {
        PlayFixture::SetUp();
        HostLink::install();
        ProbeGame::params = GameParams::forLevel(2);
        standIn(Screen::Pager, kPagerTag);
        standIn(Screen::MainMenu, kMainMenuTag);
        writeLevelFile();
    }

    static void standIn(Screen screen, int tag) {
        Screens::add(screen, [tag] {
            stage::Scene* s = stage::Scene::create();
            s->setTag(tag);
            return s;
        });
    }

    // Every level scores its stars at 200, 400, 600, 800 and 1000 and its crown at 1200, in 20 s.
    void writeLevelFile(int addTimeNumMax = 3) {
        LevelFile file;
        file.addTimeNumMax = addTimeNumMax;
        file.moreGlobals = "<pinglunTimes>8</pinglunTimes><versionCode>tt1</versionCode>"
                           "<timeFor2Ad>3</timeFor2Ad><adTime1>41</adTime1>";
        file.levels = LevelFile::allLevels(LevelNumbers{});
        file.write(dataDir + "/levelData.xml");
        DataModel::getInstance()->setAddTimeNumMax(addTimeNumMax);
    }

    // The probe playing level L, past its ready-go intro; the display sheets are loaded first, as
    // the intro's play button does.
    ProbeGame* playLevel(int level) {
        stage::FrameCache::get().loadSheet("menuimage2.plist");
        stage::FrameCache::get().loadSheet("menuimage4.plist");
        ProbeGame::params = GameParams::forLevel(level);
        runScene(
            HistoryGame::createScene<ProbeGame>(LevelTable::classOfLevel(ProbeGame::params.entry.level)));
        frames(kReadyGoFrames);
        return running<ProbeGame>();
    }
    // A score of `counter` times the level's multiplier, reached just before the clock runs out.
    void timeOut(ProbeGame* game, int counter = 0) {
        game->counter = counter;
        frames(1);
        game->setTimes(1);
        frames(2);
    }

    template <class T> T* layerOf() const { return running<T>(); }
    int sceneTag() const { return scene() ? scene()->getTag() : -1; }
    std::optional<int> slot(int n) const {
        if (!store().has(slotKey(n))) return std::nullopt;
        return loadDataByKey(n);
    }
    int hostCallsOf(const std::string& method) const {
        int n = 0;
        for (const auto& c : hostCalls())
            n += c.method == method;
        return n;
    }
    // The text arguments of every JavaCmd call with that code.
    std::vector<std::string> commands(int code) const {
        std::vector<std::string> texts;
        for (const auto& c : hostCalls())
            if (c.method == "JavaCmd" && std::get<int>(c.args[0]) == code)
                texts.push_back(std::get<std::string>(c.args[1]));
        return texts;
    }
    // The first node under `from` showing that frame or image.
    stage::Node* withFrame(const std::string& frame, stage::Node* from = nullptr) const {
        stage::Node* found = nullptr;
        stage::Node* root = from ? from : scene();
        root->walkInDrawOrder([&](stage::Node* n) {
            if (!found && n->describeFrame() == frame) found = n;
        });
        return found;
    }
    int countFrame(const std::string& frame) const {
        int n = 0;
        scene()->walkInDrawOrder([&](stage::Node* node) { n += node->describeFrame() == frame; });
        return n;
    }
    // Taps a node where it stands on screen (its bounding box centre).
    void tapOn(const stage::Node* node) {
        ASSERT_NE(node, nullptr);
        tapNode(node);
    }
};
