#include "stage/platform/desktop/DesktopWindow.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/platform/sdl/SdlThreads.h"
#include "stage/render/Renderer.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/Application.h"
#include "stage/runtime/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

namespace stage {

namespace {
// Set as the program is loaded, before main: how long start-up takes is measured from here.
const auto processStart = std::chrono::steady_clock::now();
} // namespace

DesktopWindow::~DesktopWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<Renderer> DesktopWindow::createRenderer(std::string& error) const {
    std::unique_ptr<Renderer> renderer = window_ ? SdlRenderer::createForWindow(window_) : nullptr;
    if (!renderer) error = window_ ? SDL_GetError() : "no window is open";
    return renderer;
}

bool DesktopWindow::open(const std::string& title, int width, int height, std::string& error) {
    // Before any thread of ours (picture decoding, the audio opener) or the renderer uses SDL.
    prepareSdlForThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    // With no display SDL settles on a driver that shows nothing; only take it when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to open a window on";
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers arrive as fingers only
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    syncSize();
    return true;
}

void DesktopWindow::syncSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Stage::get().setWindowPixels(w, h);
}

int DesktopWindow::fingerId(long long sdlFinger) {
    for (int i = 0; i < 10; ++i)
        if (fingers_[i] == sdlFinger + 1) return i + 1;
    for (int i = 0; i < 10; ++i)
        if (fingers_[i] == 0) {
            fingers_[i] = sdlFinger + 1;
            return i + 1;
        }
    return 10;
}

namespace {
// SDL's name of the key in lower case ("a", "space", "left shift"); empty for an unnamed key.
std::string keyName(SDL_Keycode k) {
    std::string name = SDL_GetKeyName(k);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
} // namespace

void DesktopWindow::handleEvents(Application& app) {
    Stage& stage = Stage::get();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (addTouch(e)) continue;
        // A key or a change of the window keeps its place after the touches that came before it.
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_WINDOWEVENT) touches_.flush(stage);
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncSize();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                app.didEnterBackground();
            }
            if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                minimised_) {
                minimised_ = false;
                app.willEnterForeground();
            }
            break;
        case SDL_KEYDOWN:
            // Holding a key gives one press: the system's repeats are not new presses.
            if (!e.key.repeat) stage.queueKeyEvent(KeyPhase::Pressed, keyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP: {
            SDL_Keycode k = e.key.keysym.sym;
            stage.queueKeyEvent(KeyPhase::Released, keyName(k));
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) stage.queueKey(Key::Back);
            if (k == SDLK_F1) stage.queueKey(Key::Menu);
            if (k == SDLK_F11) {
                bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            if (k == SDLK_F12 && stage.renderer()) {
                std::string path = (std::filesystem::path(Files::get().writableDir()) /
                                    ("screenshot-" + std::to_string(stage.getFrameCount()) + ".png"))
                                       .string();
                if (stage.renderer()->saveScreenshot(path)) logInfo("saved " + path);
            }
            break;
        }
        default:
            break;
        }
    }
    touches_.flush(stage);
}

bool DesktopWindow::addTouch(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            touches_.add(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, 0,
                         {float(e.button.x), float(e.button.y)});
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.state & SDL_BUTTON_LMASK)
            touches_.add(TouchPhase::Moved, 0, {float(e.motion.x), float(e.motion.y)});
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Size px = Stage::get().getWindowPixels();
        Vec2 at{e.tfinger.x * px.width, e.tfinger.y * px.height};
        int id = fingerId(e.tfinger.fingerId);
        TouchPhase phase = e.type == SDL_FINGERDOWN     ? TouchPhase::Began
                           : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                        : TouchPhase::Ended;
        touches_.add(phase, id, at);
        if (phase == TouchPhase::Ended) fingers_[id - 1] = 0;
        return true;
    }
    default:
        return false;
    }
}

int DesktopWindow::run(Application& app, int maxFrames, const std::string& screenshot, Launch launch) {
    if (launch == Launch::Here && !app.didFinishLaunching()) return 1;
    Stage& stage = Stage::get();
    // Frames keep to the clock here: a screen whose pictures are not ready yet waits a frame or
    // two behind the fade rather than stalling one frame.
    stage.setHoldUntilReady(true);
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    for (int n = 0; !quit_ && !stage.isEnded() && (maxFrames <= 0 || n < maxFrames); ++n) {
        if (stage.isPaused()) SDL_WaitEventTimeout(nullptr, 100);
        handleEvents(app);
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / frequency);
        last = now;
        stage.frame(std::clamp(dt, 0.0f, 0.1f));
        if (n == 0) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            processStart);
            logInfo("first frame on screen " + std::to_string(ms.count()) + " ms after start");
        }
        // Keep to about 60 frames a second when the renderer does not wait for the display.
        double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < stage.getFrameTime()) SDL_Delay(Uint32((stage.getFrameTime() - spent) * 1000));
    }
    int status = 0;
    if (!screenshot.empty() && (!stage.renderer() || !stage.renderer()->saveScreenshot(screenshot)))
        status = 1;
    stage.reset();
    return status;
}

} // namespace stage
