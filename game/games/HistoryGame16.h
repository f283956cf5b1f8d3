#pragma once

#include "level/HistoryGame.h"
#include "level/SWheadestSprite.h"

#include <vector>

// Level 16, ascending numbers: slowly turning number buttons lie scattered over a blackboard and
// are tapped from the smallest number up. The last one scores the wave's buttons, adds a second
// and lays out a new set; a tap on any other number fails the wave and lays out as many again
// with no score. From the fourth won wave on, each won wave has one button more, up to ten.
class HistoryGame16 : public HistoryGame {
public:
    static constexpr int kTagNumberLabel = 7;
    static constexpr int kMostButtons = 10;

    // Where a wave's buttons may stand: the lowest centre on each axis and how many whole units
    // the centres are drawn over, for square buttons of one size.
    struct ButtonBoard {
        stage::Vec2 lowest;
        int spanX = 0, spanY = 0;
        stage::Size button;

        // On the blackboard of a W x H view, between 108 from the bottom and 94 from the top, or
        // lower where the star bar of a tall view comes further down.
        static ButtonBoard forView(float W, float H, stage::Size button);
        // Centres for `count` buttons whose upright rectangles neither overlap nor touch. Each is
        // drawn at random at most kDraws times; when one finds no room, the whole wave goes on the
        // free cells of an even grid, shuffled. Fewer than `count` only when even the grid holds
        // fewer (a board too small for them).
        std::vector<stage::Vec2> layOut(int count) const;
        static constexpr int kDraws = 1000;

    private:
        stage::Vec2 draw() const;
        bool clear(stage::Vec2 at, const std::vector<stage::Vec2>& taken) const;
        std::vector<stage::Vec2> grid(int count) const;
    };

    static HistoryGame16* create() { return stage::make<HistoryGame16>(); }
    bool init() override;

    // Lays out a wave's buttons.
    void gamelevel(float wave);
    // Ends the wave (scoring it unless it failed) and lays out the next one.
    void nextLevel();
    void releaseArr() override { buttonList_.clear(); }

    int getWave() const { return waveNum_; }
    int getButtonNum() const { return buttonNum_; }
    int getWaveButtonNum() const { return waveButtonNum_; }
    int getRemainingNum() const { return remainingNum_; }
    int getButtonTotal() const { return buttonTotal_; }
    bool isFailed() const { return failed_; }
    // The buttons of the wave not yet ticked off, in the order they were laid out.
    const Retained<SWheadestSprite>& getButtons() const { return buttonList_; }

protected:
    int scoreCounter() const override { return buttonTotal_; }
    void startGame() override { gamelevel(static_cast<float>(waveNum_)); }
    void touchBegan(stage::Touch* touch) override;

private:
    SWheadestSprite* buttonAt(const stage::Touch* touch) const;
    void addButton(int number, stage::Vec2 at);
    void rightTap(SWheadestSprite* button);
    void wrongTap(SWheadestSprite* button);
    void showMark(const char* frame, stage::Vec2 at);
    void showPlus();
    // A faded right button is gone; after the wave's last one the wave is won.
    void deleteButton(stage::Node* button, int layout);
    // A faded mark is gone; after a wrong one of the wave still on the board, the wave is over.
    void deletejudge(stage::Node* mark, int layout);

    int waveNum_ = 1;
    bool failed_ = false;
    int buttonTotal_ = 0;
    int buttonNum_ = 3;
    int waveButtonNum_ = 0;
    int remainingNum_ = 0;
    int layout_ = 0; // counts the waves laid out, so late fades know whether their wave is still on
    Retained<SWheadestSprite> buttonList_;
};
