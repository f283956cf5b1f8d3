#pragma once

#include "stage/runtime/Application.h"

// The application object: configures the view, asks the host for its version, shows the main
// menu first, and pauses a level in play when the app comes back from the background.
class AppDelegate : public stage::Application {
public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Opens the pause layer over the running game (the model's Gamenode) for that level.
    static void gamebackpause(int level);
};
