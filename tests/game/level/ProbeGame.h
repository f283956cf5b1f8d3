#pragma once

// A mini-game with no rules of its own: the test sets its counter and reads what the shared
// cycle did with it.
#include "level/HistoryGame.h"

#include <vector>

class ProbeGame : public HistoryGame {
public:
    static inline GameParams params = GameParams::forLevel(2);
    static ProbeGame* create() { return stage::make<ProbeGame>(); }
    bool init() override { return initGame(params); }

    int counter = 0;
    int starts = 0, gameTouches = 0, timeOuts = 0;
    std::vector<bool> resumes;
    // All at once: how many fingers each event brought, as they began and as they ended.
    std::vector<size_t> beganEvents, endedEvents;

protected:
    int scoreCounter() const override { return counter; }
    void startGame() override { ++starts; }
    void touchBegan(stage::Touch*) override { ++gameTouches; }
    void touchesBegan(const std::vector<stage::Touch*>& t) override {
        gameTouches += static_cast<int>(t.size());
        beganEvents.push_back(t.size());
    }
    void touchesEnded(const std::vector<stage::Touch*>& t) override { endedEvents.push_back(t.size()); }
    void resumed(bool afterTimeOut) override { resumes.push_back(afterTimeOut); }
    void timedOut() override { ++timeOuts; }
};
