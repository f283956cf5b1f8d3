// The game binary: a desktop window by default, or headless for tests, scripts and screenshots.
#include "app/AppDelegate.h"
#include "app/Backends.h"
#include "host/DesktopHost.h"

#include "stage/assets/Files.h"
#include "stage/audio/sdl/SdlAudio.h"
#include "stage/base/Log.h"
#include "stage/platform/Options.h"
#include "stage/platform/desktop/DesktopWindow.h"
#include "stage/platform/headless/HeadlessDriver.h"
#include "stage/runtime/Stage.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kAppName = "tidytherapy";
// Frames the simulated player takes to watch a rewarded advertisement in headless runs.
constexpr int kHeadlessAdFrames = 30;

// The installed assets beside the installed binary, then the source tree's (a build folder), then
// a folder in the working directory.
std::string assetsDir(const stage::LaunchOptions& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path installed = self.parent_path() / TIDY_INSTALLED_ASSETS;
    if (!ec && std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    if (std::filesystem::is_directory(TIDY_ASSETS_DIR, ec)) return TIDY_ASSETS_DIR;
    return "assets";
}

DesktopHost::Options hostOptions(const stage::LaunchOptions& o) {
    DesktopHost::Options options;
    options.version = TIDY_VERSION;
    if (auto it = o.extra.find("import-dir"); it != o.extra.end()) options.importDir = it->second;
    if (o.headless) options.adDelayFrames = kHeadlessAdFrames;
    return options;
}

int runHeadless(const stage::LaunchOptions& o) {
    stage::Stage& stage = stage::Stage::get();
    Backends::useHeadless(o.width, o.height);
    stage.setHost(std::make_unique<DesktopHost>(hostOptions(o)));
    AppDelegate app;
    stage::HeadlessDriver driver(app);
    int status = driver.run(o);
    stage.reset();
    return status;
}

int runWindow(const stage::LaunchOptions& o) {
    stage::DesktopWindow window;
    std::string error;
    if (!window.open("My Game", o.width, o.height, error)) {
        std::fprintf(stderr,
                     "%s: %s\nWithout a display, run it headless, for example:\n"
                     "  %s --headless --frames 120 --screenshot menu.png\n",
                     kAppName, error.c_str(), kAppName);
        return 1;
    }
    stage::Stage& stage = stage::Stage::get();
    // The audio device opens on a thread of its own (a missing one can take a while to give up
    // on) and the main menu's pictures decode on worker threads, while the renderer (which takes
    // a while too) is created. Sounds asked for before the device is open come a moment later.
    stage.setAudio(std::make_unique<stage::SdlAudio>(stage::SdlAudio::Opening::Aside));
    stage.setHost(std::make_unique<DesktopHost>(hostOptions(o)));
    AppDelegate app;
    if (!app.didFinishLaunching()) return 1;
    auto renderer = window.createRenderer(error);
    if (!renderer) {
        std::fprintf(stderr, "%s: cannot draw in the window: %s\n", kAppName, error.c_str());
        return 1;
    }
    stage.setRenderer(std::move(renderer));
    return window.run(app, o.frames, o.screenshot, stage::DesktopWindow::Launch::Done);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = stage::parseLaunchOptions(argc, argv, {"import-dir"}, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", kAppName, error.c_str(), stage::launchUsage(kAppName).c_str());
        return 2;
    }
    if (options->help) {
        std::printf(
            "%s  --import-dir DIR     report DIR as the folder with an earlier installation's saves\n",
            stage::launchUsage(kAppName).c_str());
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", kAppName, TIDY_VERSION);
        return 0;
    }
    stage::Files& files = stage::Files::get();
    files.setResourceDir(assetsDir(*options));
    files.setWritableDir(options->dataDir.empty() ? stage::Files::defaultWritableDir(kAppName)
                                                  : options->dataDir);
    Backends::mapFonts();
    if (!Backends::openStore(files.writableDir()))
        std::fprintf(stderr, "%s: saves cannot be kept this run\n", kAppName);
    return options->headless ? runHeadless(*options) : runWindow(*options);
}
