#pragma once

#include "level/HistoryGame.h"

namespace stage {
class BitmapLabel;
class Layer;
class Sprite;
} // namespace stage

// Level 5, brush count: each wave asks for a number of brush strokes; the player presses the
// brush button that many times and then confirms. A counter helps up to nine; at ten it fades and
// the player counts in the head. A right count scores its strokes, adds a second and makes the
// next wave slide in faster; the count asked for climbs with every wave, right or wrong.
class HistoryGame06 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23, kTagPicture = 6, kTagToothbrush = 9, kTagTargetLabel = 19;
    static constexpr int kTagBrushButton = 1099, kTagConfirm = 109, kTagCounter = 1119;

    static HistoryGame06* create() { return stage::make<HistoryGame06>(); }
    bool init() override;

    // Starts a wave: draws its count and slides its picture in.
    void gamelevel1(float wave);
    // The wave has slid in: the count shows and brushing counts.
    void canshuaya();
    // The confirm button: judges the strokes against the count.
    void judgeRight(stage::Node* button);
    void waitnextLevel(float dt);
    void nextLevel();
    void clearaddshuayaNum(stage::Node* counter);

    int getWave() const { return wave_; }
    int getTarget() const { return target_; }
    int getStrokes() const { return strokes_; }
    int getStrokeTotal() const { return strokeTotal_; }
    float getSlideTime() const { return slideTime_.value; }
    bool isBrushingAllowed() const { return brushing_; }
    bool isWaiting() const { return waiting_; }
    bool isCounterShown() const { return counterShown_; }

protected:
    int scoreCounter() const override { return strokeTotal_; }
    void buildGame() override;
    void startGame() override { gamelevel1(static_cast<float>(wave_)); }
    bool canPlay() const override { return brushing_; }
    void touchBegan(stage::Touch* touch) override;

private:
    void buildControls();
    void brush();
    void rightCount();
    void showVerdict(const char* image);
    stage::Vec2 toothbrushHome() const;

    int wave_ = 1;
    int target_ = 0;
    int strokes_ = 0;
    // Each right count slides the next wave in 0.1 s faster, down to 0.3 s.
    SlideTime slideTime_{1.0f, 0.1f, 0.3f};
    int strokeTotal_ = 0;
    bool brushing_ = false;
    bool counterShown_ = true;
    bool waiting_ = false;

    stage::Sprite* brushButton_ = nullptr;
    stage::BitmapLabel* counter_ = nullptr;
    stage::Layer* waveLayer_ = nullptr;
    stage::Sprite* picture_ = nullptr;
    stage::Sprite* toothbrush_ = nullptr;
    stage::BitmapLabel* targetLabel_ = nullptr;
};
