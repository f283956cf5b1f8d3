#pragma once

#include "level/HistoryGame.h"

namespace stage {
class Sprite;
class TextLabel;
} // namespace stage

// Level 6, phone charging: phones slide in half charged; holding a finger down plugs the charger
// in and the battery fills. Letting go between 90 and 100 percent is right and earns a point per
// percent above 90; earlier is wrong; past 100 the phone explodes. Every right release makes the
// next phones arrive faster, and from the fifth phone on the battery fills twice as fast.
class HistoryGame02 : public HistoryGame {
public:
    static constexpr int kTagCharger = 11, kTagHint = 777, kTagPhone = 10, kTagBattery = 9;
    static constexpr int kTagChargeLabel = 8, kTagVerdict = 22, kTagGameBatch = 8888;

    static HistoryGame02* create() { return stage::make<HistoryGame02>(); }
    bool init() override;

    // A new phone slides in; it may be charged once it has arrived.
    void gamelevel();
    void movecharging();
    // One frame of charging.
    void updatchargingNum(float dt);
    // The overcharged phone bursts.
    void loadtimebomb(float dt);
    void nextLevel();

    int getPhoneNumber() const { return phoneNumber_; }
    float getCharge() const { return charge_; }
    float getMoveTime() const { return moveTime_.value; }
    bool isReady() const { return ready_; }
    bool isExploded() const { return exploded_; }
    int getPrecisionPoints() const { return precisionPoints_; }

protected:
    int scoreCounter() const override { return precisionPoints_; }
    void buildGame() override;
    void startGame() override { gamelevel(); }
    bool canPlay() const override { return isStarted() && ready_; }
    void touchBegan(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;
    void resumed(bool afterTimeOut) override;

private:
    static constexpr int kNoTouch = -1;

    float startingCharge();
    void slideIn(stage::Node* node, stage::Vec2 to, bool arrives);
    void showSpeedPrompt();
    // Battery frame and length, and the label, for the charge as it stands.
    void showCharge();
    // The finger that charges the phone has lifted: judge the charge it reached.
    void touchend();
    void showVerdict(const char* frame);
    stage::Vec2 chargerRest() const;
    void moveCharger(stage::Vec2 to);
    bool fingerStillDown(int id) const;

    int phoneNumber_ = 1;
    float charge_ = 0;
    // Each right release brings the next phone in 0.1 s faster, down to 0.3 s.
    SlideTime moveTime_{1.0f, 0.1f, 0.3f};
    bool ready_ = false;
    bool exploded_ = false;
    int precisionPoints_ = 0;
    int chargingTouch_ = kNoTouch;
    bool speedShown_ = false;
    float phoneHeight_ = 0;

    stage::Sprite* charger_ = nullptr;
    stage::Sprite* phone_ = nullptr;
    stage::Sprite* battery_ = nullptr;
    stage::TextLabel* chargeLabel_ = nullptr;
    stage::Sprite* verdict_ = nullptr;
};
