/*
 * Plays a script against the stage with no window, advancing time only by the frames it asks for.
 * run launches the app and passes the script to runScript, which parses all of it before handing
 * the commands one by one to execute. Most input is queued on the shared Stage and then given a
 * frame to take effect. Screenshots are drawn separately, by a renderer made when first needed and
 * then kept.
 */
#include "stage/platform/headless/HeadlessDriver.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/host/HostBridge.h"
#include "stage/platform/headless/Dumps.h"
#include "stage/platform/sdl/SdlThreads.h"
#include "stage/render/Renderer.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/Application.h"
#include "stage/runtime/Stage.h"

#include <cstdio>
#include <iostream>

namespace stage {

namespace {
// Returned by reference so that setOffscreenFactory can replace the default.
HeadlessDriver::RendererFactory& offscreenFactory() {
    // Screenshots go through SDL's software renderer into a surface: no display needed.
    static HeadlessDriver::RendererFactory factory = [](int w, int h) -> std::unique_ptr<Renderer> {
        prepareSdlForThreads(); // pictures may be decoding on the workers meanwhile
        return SdlRenderer::createOffscreen(w, h);
    };
    return factory;
}
} // namespace

// A driver that has already taken a screenshot keeps its renderer; the new factory serves those
// that have not. An empty factory makes their screenshots fail with a logged error.
void HeadlessDriver::setOffscreenFactory(RendererFactory factory) {
    offscreenFactory() = std::move(factory);
}

HeadlessDriver::~HeadlessDriver() = default;

// Each frame advances 1/60 s whatever the real time spent, so 60 frames are one second of game
// time. Stops early once the stage ends; zero or a negative count runs nothing.
void HeadlessDriver::runFrames(int n) {
    Stage& stage = Stage::get();
    for (int i = 0; i < n && !stage.isEnded(); ++i)
        stage.frame(1.0f / 60);
}

bool HeadlessDriver::screenshot(const std::string& path) {
    Stage& stage = Stage::get();
    Size px = stage.getWindowPixels();
    if (!offscreen_) {
        if (!offscreenFactory()) {
            logError("no offscreen renderer for screenshots");
            return false;
        }
        offscreen_ = offscreenFactory()(int(px.width), int(px.height));
        if (!offscreen_) return false;
    }
    // Set again for each shot, because the renderer outlives the call while the window size and
    // visible height are read anew.
    offscreen_->setViewport(int(px.width), int(px.height), stage.getVisibleSize().height);
    stage.drawTo(*offscreen_);
    return offscreen_->saveScreenshot(path);
}

bool HeadlessDriver::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    Stage& stage = Stage::get();
    // Every input line takes one frame, so its effect is there for the next line.
    switch (c.kind) {
    // The parser has already turned the seconds of a wait into frames, so both kinds run alike.
    case Kind::Wait:
    case Kind::Frames:
        runFrames(c.frames);
        return true;
    case Kind::Down:
    case Kind::Move:
    case Kind::Up: {
        TouchPhase phase = c.kind == Kind::Down   ? TouchPhase::Began
                           : c.kind == Kind::Move ? TouchPhase::Moved
                                                  : TouchPhase::Ended;
        std::vector<std::pair<int, Vec2>> points;
        for (const auto& f : c.fingers)
            points.push_back({f.id, {f.x, f.y}});
        // All fingers go in one call, so the stage gets them as one event.
        stage.queueDesignTouches(phase, points);
        runFrames(1);
        return true;
    }
    // A tap is finger 0 landing in one frame and lifting in the next, so it takes two frames.
    case Kind::Tap:
        stage.queueDesignTouches(TouchPhase::Began, {{0, {c.x, c.y}}});
        runFrames(1);
        stage.queueDesignTouches(TouchPhase::Ended, {{0, {c.x, c.y}}});
        runFrames(1);
        return true;
    case Kind::Key:
        if (c.name == "back" || c.name == "menu" || c.name == "other") {
            stage.queueKey(c.name == "back" ? Key::Back : c.name == "menu" ? Key::Menu : Key::Other);
        } else {
            // An ordinary key is pressed and released in separate frames, two in all. A system key
            // is a single event and takes one.
            stage.queueKeyEvent(KeyPhase::Pressed, c.name);
            runFrames(1);
            stage.queueKeyEvent(KeyPhase::Released, c.name);
        }
        runFrames(1);
        return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
        stage.queueKeyEvent(c.kind == Kind::KeyDown ? KeyPhase::Pressed : KeyPhase::Released, c.name);
        runFrames(1);
        return true;
    // Background and foreground call the app directly and run no frame.
    case Kind::Background:
        app_.didEnterBackground();
        return true;
    case Kind::Foreground:
        app_.willEnterForeground();
        return true;
    case Kind::Host: {
        // The script's words are passed on as text; nothing here turns them into numbers.
        std::vector<HostArg> args(c.args.begin(), c.args.end());
        stage.host().deliver(c.name, std::move(args));
        runFrames(1);
        return true;
    }
    case Kind::Shot:
        return screenshot(c.file);
    case Kind::Dump: {
        bool known = false;
        // The dump is built before the name is checked; for an unknown name the text is just
        // "null" and is dropped.
        std::string text = dumpByName(c.name, known).dump(2) + "\n";
        if (!known) {
            logError("no dump named " + c.name);
            return false;
        }
        if (c.file.empty()) {
            std::cout << text << std::flush;
            return true;
        }
        return Files::writeFile(c.file, text);
    }
    }
    return false;
}

int HeadlessDriver::runScript(const std::string& text, const std::string& sourceName) {
    int line = 0;
    std::string error;
    auto commands = parseScript(text, line, error);
    if (!commands) {
        std::fprintf(stderr, "%s:%d: cannot parse: %s\n", sourceName.c_str(), line, error.c_str());
        return 2;
    }
    for (const auto& c : *commands) {
        // A stage that ends midway is no failure: the remaining commands are skipped and the
        // status is still 0.
        if (Stage::get().isEnded()) break;
        if (!execute(c)) {
            std::fprintf(stderr, "%s:%d: failed\n", sourceName.c_str(), c.line);
            return 1;
        }
    }
    return 0;
}

// The app must launch before any command can run. A failed script skips the extra frames and the
// final screenshot, and its status is returned.
int HeadlessDriver::run(const LaunchOptions& options) {
    if (!app_.didFinishLaunching()) return 1;
    int status = 0;
    if (!options.script.empty()) {
        auto text = Files::readFile(options.script);
        if (!text) {
            std::fprintf(stderr, "cannot read script %s\n", options.script.c_str());
            return 2;
        }
        status = runScript(*text, options.script);
    }
    if (status == 0 && options.frames > 0) runFrames(options.frames);
    // With neither a script nor a frame count the game runs for one second. An explicit count of 0
    // runs no frames, so a screenshot then shows the stage as launched.
    if (status == 0 && options.script.empty() && options.frames < 0) runFrames(60);
    if (status == 0 && !options.screenshot.empty() && !screenshot(options.screenshot)) status = 1;
    return status;
}

} // namespace stage
