#pragma once

#include "level/HistoryGame.h"

namespace stage {
class Layer;
class Sprite;
class SpriteBatch;
} // namespace stage

// Level 7, lid alignment: a square grid of well lids over chalk lines, all but a few turned askew.
// A tap sets a lid straight or, when it already is, turns it askew again. A grid whose lids are all
// straight scores one point per lid, gives a second back and the next grid slides in; the grids
// grow from 2 x 2 to 3 x 3 to 4 x 4.
class HistoryGame07 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23;
    static constexpr int kLowestAskew = 10, kAskewSpread = 161; // askew lids turn 10..170 degrees

    static HistoryGame07* create() { return stage::make<HistoryGame07>(); }
    bool init() override;

    // Build a grid of 2 x 2, 3 x 3 or 4 x 4 lids and slide it in.
    void gamelevel1(float);
    void gamelevel2(float);
    void gamelevel3(float);
    // The finished grid goes; the next one comes by the wave it replaces.
    void nextLevel();
    // The rising second has gone: on to the next grid.
    void deleteaddtimenum();

    int getWave() const { return wave_; }
    int getStraightLids() const { return straightLids_; }
    int getLidTotal() const { return lidTotal_; }
    bool isGridDone() const { return gridDone_; }
    bool isHorizontal() const { return horizontal_; }
    // The batch of the grid on screen; its lids carry their index as tag.
    stage::SpriteBatch* lidBatch() const { return lidBatch_; }
    // What that batch holds: the lids (and the rising second once the grid is done).
    int lidCount() const;

protected:
    int scoreCounter() const override { return lidTotal_; }
    void startGame() override { gamelevel1(0); }
    bool canPlay() const override { return isStarted() && !gridDone_; }
    void touchBegan(stage::Touch* touch) override;

private:
    struct GridStage {
        int side;          // lids per row and column
        int straight;      // lids that start straight
        float slideInTime; // seconds
    };
    void buildGrid(const GridStage& grid);
    void layChalkLines(int side);
    void turn(stage::Node* lid);
    void finishGrid(int lids);

    int wave_ = 1;
    int straightLids_ = 0;
    int lidTotal_ = 0;
    bool gridDone_ = false;
    bool horizontal_ = false;
    stage::Layer* waveLayer_ = nullptr;
    stage::SpriteBatch* lidBatch_ = nullptr;
};
