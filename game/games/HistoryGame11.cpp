#include "games/HistoryGame11.h"
#include "ui/View.h"

#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <string>

using namespace stage;

namespace {
constexpr float kBonusTicks = 60; // a right answer gives a second back
constexpr int kButtonZ = 10, kCountZ = 4, kSkipZ = 2, kRoadZ = 1;
constexpr int kLowerCoverZ = 20, kUpperCoverZ = 0, kVerdictZ = 10, kBonusZ = 100;
constexpr float kButtonPress = 0.05f;
// The verge of the road, behind the buttons once the cover has lifted.
constexpr stage::Color4 kGrass{150, 210, 140, 255};
constexpr int kGrassZ = -1;
constexpr float kLaneSpacing = 137; // between neighbouring lanes of every road
constexpr float kHudGap = 15;       // kept clear above a vehicle and between vehicles
const char* const kCountFont = "gameScoreNum.fnt";
constexpr float kCountScale = 0.7f; // the score digits, small enough for the disc on the button

// By kind (car, bicycle, motorbike).
constexpr std::array<const char*, 3> kVehicleFrames{"car.png", "bicycle.png", "motor.png"};
constexpr std::array<const char*, 3> kButtonFrames{"carbutton.png", "bicyclebutton.png", "motorbutton.png"};

// By road type: two, three or four lanes, their heights above the road's foot.
struct Road {
    const char* image;
    int lanes;
    std::array<float, 4> offsets;
};
constexpr std::array<Road, 3> kRoads{{
    {"roadtwo.png", 2, {250, 387}},
    {"roadthree.png", 3, {188, 325, 462}},
    {"roadfour.png", 4, {120, 257, 394, 531}},
}};

// The kinds that waves 2 to 4 mix, by pair 1..3: the first is taken on an odd draw.
using Kind = HistoryGame11::Kind;
constexpr Kind kPairs[3][2] = {
    {Kind::kBicycle, Kind::kCar}, {Kind::kMotor, Kind::kCar}, {Kind::kMotor, Kind::kBicycle}};

// Vehicles in wave `wave`: 2..5 at first, 3..6 from wave 4, 4..8 from wave 7.
int drawVehicleCount(int wave) {
    if (wave <= 3) return Chance::between(2, 5);
    if (wave <= 6) return Chance::between(3, 6);
    return Chance::between(4, 8);
}

} // namespace

bool HistoryGame11::init() {
    GameParams p = registeredParams();
    p.unloadSheets = {"walkLine.plist", "gameres1.plist", "gameres3.plist"};
    p.loadSheets = {"gameres2.plist"};
    p.gameBatch = {"gameres2.png", 3, kTagGameBatch};
    p.z.hudBatch = 5;
    p.z.secondBatch = 5;
    p.z.timeLabel = 8;
    // While vehicles drive the pause button gives no press; releasing on it still pauses.
    p.gate = TouchGate::PausePress;
    return initGame(p);
}

void HistoryGame11::buildGame() {
    buildButtons();
    buildCovers();
    roadType_ = Chance::below(static_cast<int>(kRoads.size()));
    showRoad(kTagFirstRoad);
    if (Sprite* skip = Sprite::createWithFrame("pass.png"); skip && gameBatch()) {
        skip->setPosition(View::width() / 2, View::height() / 2);
        skip->setVisible(false);
        gameBatch()->addChild(skip, kSkipZ, kTagSkip);
        skip_ = skip;
    }
}

void HistoryGame11::buildButtons() {
    const float W = View::width();
    const std::array<float, kKinds> xs{W / 2, W / 4 - 50, W * 3 / 4 + 50};
    for (int k = 0; k < kKinds; ++k) {
        Sprite* button = Sprite::createWithFrame(kButtonFrames[k]);
        if (!button || !gameBatch()) continue;
        const Vec2 at{xs[k], button->getContentSize().height / 2};
        button->setPosition(at);
        gameBatch()->addChild(button, kButtonZ, kButtonTags[k]);
        buttons_[k] = button;
        if (BitmapLabel* label = BitmapLabel::create("0", kCountFont)) {
            label->setPosition(at);
            label->setScale(kCountScale);
            addChild(label, kCountZ, kCountTags[k]);
            counts_[k] = label;
        }
    }
    // Lanes are measured from the top of the buttons, in whole units.
    if (buttons_[kMotor])
        roadBase_ = static_cast<float>(static_cast<int>(buttons_[kMotor]->getContentSize().height));
}

void HistoryGame11::buildCovers() {
    const float W = View::width(), H = View::height();
    if (ColorLayer* grass = ColorLayer::create(kGrass)) addChild(grass, kGrassZ);
    if (Sprite* lower = Sprite::create("carzhegai.png")) {
        lower->setPosition(W / 2, lower->getContentSize().height / 2);
        addChild(lower, kLowerCoverZ, kTagLowerCover);
        lowerCover_ = lower;
    }
    if (Sprite* upper = Sprite::create("carzhegai.png")) {
        upper->setPosition(W / 2, H - upper->getContentSize().height / 2);
        addChild(upper, kUpperCoverZ, kTagUpperCover);
    }
}

float HistoryGame11::hudFloor() const {
    float floor = View::height();
    for (int tag : {kTagBarBack, kTagFirstStarMark})
        if (Node* n = getChildByTag(tag)) floor = std::min(floor, n->boundingBox().minY());
    return floor;
}

void HistoryGame11::fitLanes() {
    // On a view too short for the top lane to clear the score display the lanes move closer
    // together (the road squeezed with them), and the vehicles shrink so neighbours never touch.
    const Road& road = kRoads[roadType_];
    const float top = road.offsets[static_cast<size_t>(road.lanes - 1)];
    const float half = frameSize(kVehicleFrames[kCar]).height / 2;
    const float room = hudFloor() - kHudGap - half - roadBase_;
    laneScale_ = top > 0 && room > 0 ? std::min(1.0f, room / top) : 1.0f;
    vehicleScale_ = std::min(1.0f, kLaneSpacing * laneScale_ / (2 * half + kHudGap));
}

void HistoryGame11::showRoad(int tag) {
    fitLanes();
    Sprite* road = Sprite::create(kRoads[roadType_].image);
    if (!road) return;
    road->setScaleY(laneScale_);
    road->setAnchorPoint({0.5f, 0});
    road->setPosition(View::width() / 2, roadBase_);
    addChild(road, kRoadZ, tag);
}

void HistoryGame11::drawSpawnInterval() {
    spawnInterval_ = static_cast<float>(Chance::between(3, 5)) * 0.1f;
}

void HistoryGame11::gamelevel1(float wave) {
    waveNum_ = static_cast<int>(wave);
    audio().playEffect("car_music.mp3", false);
    showCover(true);
    answering_ = false;
    arrivedNum_ = 0;
    started_ = {};
    answers_ = {};
    drawSpawnInterval();
    vehicleNum_ = toSpawnNum_ = drawVehicleCount(waveNum_);

    // The first vehicle's kind sets the wave's kinds: one kind, then a pair, then all three.
    if (waveNum_ == 1) {
        singleKind_ = Chance::between(1, 3);
    } else if (waveNum_ <= 4) {
        kindPair_ = Chance::between(1, 3);
    }
    const Kind first = drawKind();

    if (firstWave_) {
        // The road drawn at build stays: the player has looked at it through ready-go.
        firstWave_ = false;
        removeChildByTag(kTagFirstRoad);
    } else {
        roadType_ = Chance::below(static_cast<int>(kRoads.size()));
    }
    showRoad(kTagRoad);

    // Every vehicle of the wave starts just left of the screen, where this first one fits.
    const Size firstSize = frameSize(kVehicleFrames[first]);
    laneX_ = -firstSize.width * vehicleScale_ / 2;
    for (int lane = 0; lane < kRoads[roadType_].lanes; ++lane)
        laneY_[lane] = roadBase_ + kRoads[roadType_].offsets[lane] * laneScale_;
    launch(first);
    if (toSpawnNum_ > 0) schedule([this](float dt) { makeCar(dt); }, "makeCar", spawnInterval_);
}

HistoryGame11::Kind HistoryGame11::drawKind() {
    if (waveNum_ == 1) return static_cast<Kind>(singleKind_ - 1);
    if (waveNum_ <= 4) return kPairs[kindPair_ - 1][Chance::below(2) == 1 ? 0 : 1];
    return static_cast<Kind>(Chance::below(kKinds));
}

void HistoryGame11::launch(Kind kind) {
    ++started_[kind];
    --toSpawnNum_;
    const int lane = Chance::below(kRoads[roadType_].lanes);
    Sprite* vehicle = gameBatch() ? Sprite::createWithFrame(kVehicleFrames[kind]) : nullptr;
    if (!vehicle) {
        // Nothing to watch, but the wave still has to end so the game goes on.
        deleteCar(nullptr);
        return;
    }
    vehicle->setScale(vehicleScale_);
    vehicle->setPosition(laneX_, laneY_[lane]);
    gameBatch()->addChild(vehicle, kVehicleZ);
    const float distance = View::width() + vehicle->getContentSize().width * vehicleScale_;
    vehicle->runAction(Sequence::create(MoveBy::create(crossTime_, {distance, 0}),
                                        CallFunc::create([this](Node* n) { deleteCar(n); })));
}

void HistoryGame11::makeCar(float) {
    if (toSpawnNum_ <= 0) {
        unschedule("makeCar");
        return;
    }
    launch(drawKind());
    if (toSpawnNum_ > 0) {
        drawSpawnInterval();
        schedule([this](float dt) { makeCar(dt); }, "makeCar", spawnInterval_);
    } else {
        unschedule("makeCar");
    }
}

void HistoryGame11::deleteCar(Node* vehicle) {
    ++arrivedNum_;
    if (vehicle) vehicle->removeFromParent();
    if (arrivedNum_ != vehicleNum_) return;
    answering_ = true;
    showCover(false);
    if (skip_) skip_->setVisible(true);
}

void HistoryGame11::showCover(bool covered) {
    if (lowerCover_) lowerCover_->setVisible(covered);
}

void HistoryGame11::touchBegan(Touch* touch) {
    if (isInSprite(touch, buttons_[kBicycle])) {
        count(kBicycle);
    } else if (isInSprite(touch, buttons_[kCar])) {
        count(kCar);
    } else if (isInSprite(touch, buttons_[kMotor])) {
        count(kMotor);
    } else if (isInSprite(touch, skip_)) {
        audio().playEffect("button_music.mp3", false);
        judgeRight(3);
    }
    if (answering_ && answers_ == started_) {
        audio().playEffect("right_music.mp3", false);
        judgeRight(1);
    }
}

void HistoryGame11::count(Kind kind) {
    audio().playEffect("button_music.mp3", false);
    ++answers_[kind];
    if (counts_[kind]) counts_[kind]->setString(std::to_string(answers_[kind]));
    if (Sprite* button = buttons_[kind]) {
        button->stopAllActions();
        button->setScale(1.0f);
        button->runAction(
            Sequence::create(ScaleTo::create(kButtonPress, 1.1f), ScaleTo::create(kButtonPress, 1.0f)));
    }
    if (answers_[kind] > started_[kind]) {
        audio().playEffect("wrong_music.mp3", false);
        judgeRight(2);
    }
}

void HistoryGame11::judgeRight(int verdict) {
    if (skip_) skip_->setVisible(false);
    showCover(true);
    answering_ = false;
    const Verdict how{.z = kVerdictZ, .tag = kTagVerdict};
    if (verdict == 1) {
        addTime(kBonusTicks);
        riseBonus("game2_onesecond.png", gameBatch(), kBonusZ);
        vehicleTotal_ += vehicleNum_;
        blinkVerdict("res2right.png", gameBatch(), how, [this] { nextLevel(); });
    } else if (verdict == 2) {
        blinkVerdict("res2wrong.png", gameBatch(), how, [this] { nextLevel(); });
    } else {
        nextLevel();
    }
}

void HistoryGame11::nextLevel() {
    for (BitmapLabel* label : counts_)
        if (label) label->setString("0");
    removeChildByTag(kTagRoad);
    if (gameBatch()) gameBatch()->removeChildByTag(kTagVerdict);
    ++waveNum_;
    gamelevel1(static_cast<float>(waveNum_));
}
