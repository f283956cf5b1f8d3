#pragma once

#include "stage/scene/Scene.h"

namespace stage {
struct Touch;
}

// The main menu: title, play, settings, about and two-player buttons, the player's star and crown
// totals, and the exit dialog on the back key. Building it preloads the game's sounds and runs the
// one-time data import before anything reads the model.
class Orderloom : public stage::Layer {
public:
    static constexpr int kBatchMenu1 = 9999;
    static constexpr int kBatchMenu4 = 10000;
    static constexpr int kPlay = 101;
    static constexpr int kSetup = 104;
    static constexpr int kAbout = 105;
    static constexpr int kVersus = 107;
    static constexpr int kExitDialog = 10055;

    // A scene holding one new main menu.
    static stage::Scene* createScene();
    static Orderloom* create() { return stage::make<Orderloom>(); }
    bool init() override;

    // Shows the star and crown totals and applies the music and sound switches.
    void timesss(float);
    // The exit dialog and its two buttons.
    void signout();
    void signoutpropsure();
    void signoutpropback();
    // Whether the dialog is closed (the buttons react only then).
    bool isExitClosed() const { return exitClosed; }

private:
    void preloadSounds();
    void addButtons();
    void addTotal(const char* frame, float x, int count, const char* outOf);
    stage::Node* buttonAt(const stage::Touch* touch) const;
    void act(stage::Node* button);
    void onKey(stage::Key key);
    void closeExitDialog();

    bool exitClosed = true;
    int musicOn = 1;
    int soundOn = 1;
};
