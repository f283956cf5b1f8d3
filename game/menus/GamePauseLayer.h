#pragma once

#include "state/SaveSlots.h"

#include "stage/base/Ref.h"
#include "stage/scene/Scene.h"

namespace stage {
class Sprite;
struct Touch;
} // namespace stage

// The pause layer over a running level (1..18) or two-player game (19, 20): continue, restart,
// leave, and the music and sound switches. Building it pauses the game; the caller adds it to the
// game's parent at z-order 10.
class GamePauseLayer : public stage::Layer, public SlotWriter {
public:
    static constexpr int kTagShade = 10088;
    static constexpr int kTagContinue = 101, kTagRestart = 102, kTagLeave = 103;
    static constexpr int kTagMusic = 104, kTagSound = 105;
    static constexpr int kTagOffMark = 1;

    static GamePauseLayer* create(stage::Node* game, int level) {
        return stage::make<GamePauseLayer>(game, level);
    }
    // The factory the screen table hands out.
    static stage::Node* createFor(stage::Node* game, int level) { return create(game, level); }

    using stage::Layer::init;
    bool init(stage::Node* game, int level);
    void onEnter() override;

    // Pauses the game with everything in it.
    void pauseDelegate();
    // With false: gives play back to the game and takes the layer away.
    void countdownTime(bool paused);

private:
    void buildPanel();
    stage::Sprite* addButton(const char* frame, int tag, float x, float y);
    void addOffMark(stage::Node* button);
    stage::Node* buttonAt(const stage::Touch* touch) const;
    bool onTouchBegan(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void run(int tag);
    void continueGame();
    void restart();
    void leave();
    void toggleMusic();
    void toggleSound();

    stage::RefPtr<stage::Node> game_;
    int level_ = 0;
    stage::Sprite* panel_ = nullptr;
    bool musicOn_ = true;
    bool soundOn_ = true;
};
