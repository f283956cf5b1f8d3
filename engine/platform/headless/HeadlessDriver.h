#pragma once

#include "stage/platform/Options.h"
#include "stage/platform/headless/Script.h"
#include "stage/render/Renderer.h"

#include <functional>
#include <memory>
#include <string>

namespace stage {

class Application;

// Runs the game with no window: a fixed 1/60 s step, the virtual clock, and script commands.
// Rendering happens only for screenshots, into an offscreen surface.
class HeadlessDriver {
public:
    using RendererFactory = std::function<std::unique_ptr<Renderer>(int width, int height)>;
    // The offscreen renderer used for screenshots (installed by the SDL render backend).
    static void setOffscreenFactory(RendererFactory factory);

    explicit HeadlessDriver(Application& app) : app_(app) {}
    ~HeadlessDriver();

    // Launches the app and runs script, frames and screenshot as the options say. Returns the
    // process exit status: 0 done, 1 failed to start or to write, 2 a script line did not parse.
    int run(const LaunchOptions& options);
    // Runs one script text (already launched). Same statuses.
    int runScript(const std::string& text, const std::string& sourceName);
    // Executes one command; false when it failed (a file could not be written).
    bool execute(const ScriptCommand& command);
    void runFrames(int n);
    bool screenshot(const std::string& path);

private:
    Application& app_;
    std::unique_ptr<Renderer> offscreen_;
};

} // namespace stage
