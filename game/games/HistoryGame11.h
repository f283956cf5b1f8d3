#pragma once

#include "level/HistoryGame.h"

#include <array>

namespace stage {
class BitmapLabel;
class Sprite;
} // namespace stage

// Level 11, vehicle count: cars, bicycles and motorbikes drive across a road while the answer
// buttons are covered. When the last one has gone the cover lifts and the player taps each kind's
// button once per vehicle seen. All three counts right is a right answer (a second back and the
// wave's vehicles scored); one tap too many is wrong; the skip button gives the wave up.
class HistoryGame11 : public HistoryGame {
public:
    enum Kind { kCar, kBicycle, kMotor };
    static constexpr int kKinds = 3;
    // Per kind: the button in the game batch and the count on the game layer.
    static constexpr std::array<int, kKinds> kButtonTags{222, 111, 333};
    static constexpr std::array<int, kKinds> kCountTags{88, 777, 99};
    static constexpr int kTagGameBatch = 8888, kTagSkip = 999, kTagVerdict = 77;
    static constexpr int kTagLowerCover = 119, kTagUpperCover = 11900;
    static constexpr int kTagFirstRoad = 186, kTagRoad = 10086;
    static constexpr int kVehicleZ = 2;

    static HistoryGame11* create() { return stage::make<HistoryGame11>(); }
    bool init() override;

    // Starts wave `wave`: draws its vehicles and sends the first one off.
    void gamelevel1(float wave);
    // Sends the next vehicle of the wave off.
    void makeCar(float dt);
    // A vehicle has left the screen; after the last one the answer buttons open.
    void deleteCar(stage::Node* vehicle);
    // 1 right, 2 wrong, 3 skipped.
    void judgeRight(int verdict);
    void nextLevel();

    int getWave() const { return waveNum_; }
    int getRoadType() const { return roadType_; }
    int getVehicleNum() const { return vehicleNum_; }
    int getArrivedNum() const { return arrivedNum_; }
    // Vehicles of a kind started in this wave, and the player's count of them.
    int getStarted(Kind kind) const { return started_[kind]; }
    int getAnswer(Kind kind) const { return answers_[kind]; }
    int getVehicleTotal() const { return vehicleTotal_; }
    float getSpawnInterval() const { return spawnInterval_; }
    bool isAnswering() const { return answering_; }

protected:
    int scoreCounter() const override { return vehicleTotal_; }
    void buildGame() override;
    void startGame() override { gamelevel1(static_cast<float>(waveNum_)); }
    bool canPlay() const override { return answering_; }
    void touchBegan(stage::Touch* touch) override;

private:
    void buildButtons();
    void buildCovers();
    void showRoad(int tag);
    // The lowest point of the score display above the road.
    float hudFloor() const;
    void fitLanes();
    Kind drawKind();
    void launch(Kind kind);
    void count(Kind kind);
    void showCover(bool covered);
    void drawSpawnInterval();

    int waveNum_ = 1;
    int roadType_ = 0;
    bool firstWave_ = true;
    int vehicleNum_ = 0;
    int toSpawnNum_ = 0;
    int arrivedNum_ = 0;
    std::array<int, kKinds> started_{};
    std::array<int, kKinds> answers_{};
    bool answering_ = false;
    float spawnInterval_ = 0.3f;
    float crossTime_ = 1.0f;
    int singleKind_ = 1;
    int kindPair_ = 1;
    std::array<float, 4> laneY_{};
    float laneX_ = 0;
    int vehicleTotal_ = 0;
    float roadBase_ = 0;  // the motorbike button's height, whole units: the road stands on it
    float laneScale_ = 1; // below 1 only on views too short for the top lane
    float vehicleScale_ = 1;

    std::array<stage::Sprite*, kKinds> buttons_{};
    std::array<stage::BitmapLabel*, kKinds> counts_{};
    stage::Sprite* skip_ = nullptr;
    stage::Node* lowerCover_ = nullptr;
};
