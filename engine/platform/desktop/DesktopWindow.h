#pragma once

#include "stage/platform/desktop/FrameTouches.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace stage {

class Application;
class Renderer;

// The desktop platform: one resizable window and the SDL event loop. The mouse is one finger, a
// touchscreen gives every finger, those of one frame together (FrameTouches); Escape/Backspace is
// Back, F1 is Menu, F11 toggles full screen, F12 saves a screenshot into the data folder.
class DesktopWindow {
public:
    DesktopWindow() = default;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    ~DesktopWindow();

    // Opens the window; false with a reason when there is no display to open it on.
    bool open(const std::string& title, int width, int height, std::string& error);
    SDL_Window* window() const { return window_; }
    // A renderer drawing into the window (accelerated where there is a GPU); null with a reason.
    std::unique_ptr<Renderer> createRenderer(std::string& error) const;
    // Launches the app and runs frames until the stage ends or the window is closed. Stops after
    // maxFrames frames when that is positive, and saves the last frame to `screenshot` when one
    // is named (smoke tests).
    // With Launch::Done the caller has launched the app already (to get on with it while the
    // renderer is created, say).
    enum class Launch { Here, Done };
    int run(Application& app, int maxFrames = -1, const std::string& screenshot = "",
            Launch launch = Launch::Here);

private:
    void handleEvents(Application& app);
    // Gathers a mouse or finger event into this frame's touches; false for any other event.
    bool addTouch(const SDL_Event& e);
    void syncSize();
    int fingerId(long long sdlFinger);

    SDL_Window* window_ = nullptr;
    bool quit_ = false, minimised_ = false;
    long long fingers_[10] = {};
    FrameTouches touches_;
};

} // namespace stage
