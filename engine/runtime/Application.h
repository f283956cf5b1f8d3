#pragma once

namespace stage {

// What the platform tells the game about the app's life.
class Application {
public:
    virtual ~Application() = default;
    // The app has started; build and run the first scene. False aborts the start.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

} // namespace stage
