// What a frame costs at the sizes players' screens have, how smooth a walk through the game is,
// and how much memory it takes. Each measurement runs in a child process of its own (so peak
// memory is the walk's alone); the results come back through a pipe and are printed as ratios
// against a baseline measured in the same run, one line each:
//   render 1080x2340 / 480x854    the busiest level's frame, with rendering (goal: the pixel ratio)
//   render 360x640 / 480x854      the same at a small window (goal: at most 0.6)
//   peak frame / median frame     over a walk main menu -> pager (its first map) -> intro -> level
//                                 -> results, paced at 60 frames a second and handing scenes over
//                                 as a window does, each screen built inside the frame that asks
//                                 for it; at 480x854, and again at 1080x2340 (the 3x art). Each
//                                 frame counts at its median over three walks (see walkFrames())
//   cold start                    ms from an empty process to the first frame of the main menu,
//                                 drawn at 480x854
//   peak RSS 480x854, peak RSS 1080x2340   in MB, over a walk through every level and its results
#include "level/GameLayer.h"
#include "level/HistoryGame.h"
#include "level/LevelTable.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "app/Backends.h"
#include "host/HostLink.h"

#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/base/Log.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace stage;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;

// Frame durations in microseconds, as the walk ran them.
std::vector<double> frameTimes;
// Whether frames keep to 60 a second (sleeping out the rest of each), as a window's do: work
// handed to other threads gets the time a real frame leaves it.
bool paced = false;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// SCREEN_BENCH_TRACE=1 prints the memory after each level (back on the pager) and the textures
// held there; SCREEN_BENCH_TRACE=frames prints the memory after every frame as well.
const char* const trace = std::getenv("SCREEN_BENCH_TRACE");

double residentMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    if (f) std::fclose(f);
    return kb / 1024;
}

double mb(size_t bytes) {
    return double(bytes) / 1048576;
}

SdlRenderer* sdlRenderer() {
    return dynamic_cast<SdlRenderer*>(Stage::get().renderer());
}

// Resident memory, the renderer's copies and the pixels the textures (and untaken preloads) hold.
void traceMemory(const std::string& where) {
    const size_t preloads = TextureCache::get().preloadedBytes();
    size_t held = preloads;
    for (const Texture* t : TextureCache::get().textures())
        held += t->heldBytes();
    SdlRenderer* r = sdlRenderer();
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::fprintf(stderr,
                 "%s: RSS %.1f MB (peak so far %.1f), renderer copies %.1f MB, pixels held %.1f MB (%.1f MB "
                 "untaken)\n",
                 where.c_str(), residentMb(), double(use.ru_maxrss) / 1024, r ? mb(r->textureBytes()) : 0.0,
                 mb(held), mb(preloads));
}

// Each texture with memory to its name, largest first.
void traceTextures() {
    std::vector<std::pair<size_t, std::string>> rows;
    SdlRenderer* r = sdlRenderer();
    for (const Texture* t : TextureCache::get().textures()) {
        const size_t copies = r ? r->textureBytes(*t) : 0, held = t->heldBytes();
        if (copies + held == 0) continue;
        char row[256];
        std::snprintf(row, sizeof row, "  %-24s %5dx%-5d at %.0fx: copies %5.1f MB, pixels %5.1f MB\n",
                      t->getFileName().c_str(), t->getPixelsWide(), t->getPixelsHigh(), t->getDensity(),
                      mb(copies), mb(held));
        rows.emplace_back(copies + held, row);
    }
    std::sort(rows.rbegin(), rows.rend());
    for (const auto& [bytes, row] : rows)
        std::fputs(row.c_str(), stderr);
}

// One frame, with whatever `before` does (building a screen, as a tap would) counted in it.
template <class Before> void frameAfter(Before before) {
    auto start = Clock::now();
    before();
    Stage::get().frame(kFrame);
    frameTimes.push_back(microsSince(start));
    if (trace && std::strcmp(trace, "frames") == 0) traceMemory("frame " + std::to_string(frameTimes.size()));
    if (paced) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
}

void frame() {
    frameAfter([] {});
}

void frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void start(int width, int height, const std::string& dataDir) {
    Files::get().setResourceDir(BENCH_ASSETS_DIR);
    Files::get().setWritableDir(dataDir);
    Backends::mapFonts();
    Backends::openStore(dataDir);
    Backends::useHeadless(width, height);
    Stage::get().setRenderer(SdlRenderer::createOffscreen(width, height));
    setLogThreshold(LogLevel::Error);
    registerAllScreens();
    HostLink::install();
    DataModel::getInstance()->setPromptbool(4);
    DataModel::getInstance()->setPromptbooll(4);
}

// Builds a screen and fades to it in one frame, as a button does, then runs n more frames.
template <class Make> void show(Make make, int n) {
    frameAfter([&] {
        if (Scene* scene = make()) Stage::get().replace(scene, 0.1f);
    });
    frames(n);
}

void showScreen(Screen screen, int n) {
    show([=] { return Screens::create(screen); }, n);
}

void tap(Vec2 at) {
    Stage::get().queueDesignTouches(TouchPhase::Began, {{0, at}});
    frame();
    Stage::get().queueDesignTouches(TouchPhase::Ended, {{0, at}});
    frame();
}

// Taps across the play area now and then, so each level's pieces move as they do in play.
void play(int n) {
    for (int i = 0; i < n; ++i) {
        const float x = float(80 + (i / 10 % 3) * 160), y = 200 + float(i / 30 % 3) * 150;
        if (i % 10 == 0) Stage::get().queueDesignTouches(TouchPhase::Began, {{0, {x, y}}});
        if (i % 10 == 1) Stage::get().queueDesignTouches(TouchPhase::Ended, {{0, {x, y}}});
        if (auto* game = dynamic_cast<HistoryGame*>(DataModel::getInstance()->getGamenode()))
            game->setTimes(std::max(game->getTimes(), 600.0f)); // the clock never runs out here
        frame();
    }
}

// One level from its intro through play to the results, then leaving it as the results do.
void visitLevel(int classNumber) {
    auto traceAt = [classNumber](const char* where) {
        if (!trace) return;
        traceMemory(std::string(where) + " class " + std::to_string(classNumber));
        traceTextures();
    };
    DataModel::getInstance()->setGameNum(classNumber);
    showScreen(Screen::Intro, 45);
    traceAt("intro of");
    // The intro's play button, once its picture has come down and the button has grown.
    tap({240, Stage::get().getVisibleSize().height / 5});
    if (!DataModel::getInstance()->getGamenode()) std::fprintf(stderr, "the intro did not start the level\n");
    play(120);
    traceAt("playing");
    auto* game = dynamic_cast<HistoryGame*>(DataModel::getInstance()->getGamenode());
    if (game && game->getParent()) {
        frameAfter([game] {
            TextureCache::DecodeAside aside; // as the continue dialog opens the results
            game->pauseDelegate();
            Node* results =
                GameLayer::create(game, game->getScore(), game->getLevelNumber(), game->getTargetCopy());
            game->getParent()->addChild(results, 10);
            Stage::get().showWhenReady(results);
        });
        frames(150);
        traceAt("results of");
    }
    show(
        [] {
            LevelTable::unloadLevelSheets();
            return Screens::create(Screen::Pager);
        },
        0);
    traceAt("pager's first frame after");
    frames(20);
    traceAt("after");
}

constexpr int kMaxFrames = 1024; // of a walk through one level, as handed back from its process

struct Result {
    double medianMicros = 0, peakMicros = 0, peakMb = 0;
    int peakFrame = 0;                 // where in the run the slowest frame came
    int slowFrames = 0, allFrames = 0; // over twice the median
    SdlRenderer::Stats quads;          // of the last frame
    float frameMicros[kMaxFrames] = {}; // the first allFrames (up to kMaxFrames) frames, in turn
};

// The median, peak and slow frames of frame times in turn; `list`: as BENCH_SLOW asks.
void describeFrames(const std::vector<double>& inTurn, Result& r, bool list) {
    std::vector<double> t = inTurn;
    if (t.empty()) return;
    std::sort(t.begin(), t.end());
    r.medianMicros = t[t.size() / 2];
    r.peakMicros = t.back();
    r.peakFrame = int(std::max_element(inTurn.begin(), inTurn.end()) - inTurn.begin());
    r.allFrames = int(t.size());
    r.slowFrames = int(std::count_if(t.begin(), t.end(), [&](double f) { return f > 2 * r.medianMicros; }));
    // BENCH_SLOW=1 lists the frames over twice the median, BENCH_SLOW=all every frame.
    if (const char* slow = std::getenv("BENCH_SLOW"); slow && list)
        for (size_t i = 0; i < inTurn.size(); ++i)
            if (inTurn[i] > 2 * r.medianMicros || std::strcmp(slow, "all") == 0)
                std::fprintf(stderr, "frame %zu %.0f us\n", i, inTurn[i]);
}

Result summarise() {
    Result r;
    describeFrames(frameTimes, r, false);
    for (size_t i = 0; i < frameTimes.size() && i < size_t(kMaxFrames); ++i)
        r.frameMicros[i] = float(frameTimes[i]);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    r.peakMb = double(use.ru_maxrss) / 1024;
    if (SdlRenderer* renderer = sdlRenderer()) r.quads = renderer->lastFrameStats();
    return r;
}

// Runs `work` in a child process and hands back what it measured.
template <class Work> Result inChild(Work work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string dir = (std::filesystem::temp_directory_path() / "tidybench-XXXXXX").string();
        if (!mkdtemp(dir.data())) _exit(1);
        Result r = work(dir);
        ssize_t written = write(pipeEnds[1], &r, sizeof r);
        std::filesystem::remove_all(dir);
        _exit(written == sizeof r ? 0 : 1);
    }
    close(pipeEnds[1]);
    // More than a pipe hands over at once: read until it is all here or the child has gone.
    Result r;
    size_t got = 0;
    while (got < sizeof r) {
        const ssize_t n = read(pipeEnds[0], reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof r ? r : Result{};
}

constexpr int kBusiest = 3; // headphone sorting: the most sprites on screen at once

// The busiest level's frames with rendering: a median over a few seconds of play.
Result renderLevel(int width, int height, int classNumber) {
    return inChild([=](const std::string& dir) {
        start(width, height, dir);
        // The intro loads the display's sheets before it hands over to the level.
        FrameCache::get().loadSheet("menuimage2.plist");
        FrameCache::get().loadSheet("menuimage4.plist");
        DataModel::getInstance()->setGameNum(classNumber);
        Stage::get().run(Screens::createGame(classNumber));
        play(120);
        frameTimes.clear();
        play(240);
        return summarise();
    });
}

Result walk(int width, int height, bool everyLevel) {
    return inChild([=](const std::string& dir) {
        paced = !everyLevel;
        start(width, height, dir);
        Stage::get().setHoldUntilReady(paced); // as a window does
        // The start-up frame is the cold start's, measured on its own.
        Stage::get().run(Screens::create(Screen::MainMenu));
        Stage::get().frame(kFrame);
        frames(60);
        showScreen(Screen::Pager, 60);
        for (int c = 1; c <= 18; ++c) {
            if (!Screens::hasGame(c)) continue;
            visitLevel(c);
            if (!everyLevel) break;
        }
        // A second round: from here on memory should stay where it is.
        if (everyLevel)
            for (int c = 1; c <= 18; ++c)
                if (Screens::hasGame(c)) visitLevel(c);
        return summarise();
    });
}

// A frame of the walk is the same work each time it runs, but this machine stops now and then for
// work of its own (a single frame took five times its usual time in one walk and not in the next).
// So the walk runs a few times, each frame counts at its median over them, and a frame that is
// slow in most walks is one the game makes slow.
constexpr int kWalks = 3;

struct WalkFrames {
    Result typical;        // of each frame's median over the walks
    double worstRatio = 0; // the highest of the walks' own peak / median
    int worstFrame = 0;    // and where that walk's peak came
};

WalkFrames walkFrames(int width, int height) {
    std::vector<Result> walks;
    for (int i = 0; i < kWalks; ++i)
        if (Result r = walk(width, height, false); r.medianMicros > 0) walks.push_back(r);
    WalkFrames out;
    if (walks.empty()) return out;
    int frames = kMaxFrames;
    for (const Result& r : walks) {
        frames = std::min(frames, r.allFrames);
        if (r.peakMicros / r.medianMicros > out.worstRatio) {
            out.worstRatio = r.peakMicros / r.medianMicros;
            out.worstFrame = r.peakFrame;
        }
    }
    std::vector<double> typical(size_t(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) {
        std::vector<double> runs;
        for (const Result& r : walks)
            runs.push_back(r.frameMicros[i]);
        std::sort(runs.begin(), runs.end());
        typical[size_t(i)] = runs[runs.size() / 2];
    }
    describeFrames(typical, out.typical, true);
    return out;
}

// From an empty cache to the main menu's first frame on screen, in microseconds.
Result coldStart() {
    return inChild([](const std::string& dir) {
        auto begin = Clock::now();
        start(480, 854, dir);
        Stage::get().run(Screens::create(Screen::MainMenu));
        Stage::get().frame(kFrame);
        Result r;
        r.peakMicros = microsSince(begin);
        return r;
    });
}

bool wanted(int argc, char** argv, const char* part) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], part) == 0) return true;
    return false;
}

// The machine's speed drifts over seconds (other work on it, and a frame at 1080x2340 leans on
// memory bandwidth that others share, which one at 480x854 does not): the sizes take turns over a
// few rounds, and each size's frame is its best round's, the one least disturbed.
void renderRatios() {
    constexpr int kRounds = 8;
    double base = 0, phone = 0, small = 0;
    Result last[3];
    const auto best = [](double& kept, double got) {
        if (got > 0 && (kept == 0 || got < kept)) kept = got;
    };
    for (int round = 0; round < kRounds; ++round) {
        last[0] = renderLevel(480, 854, kBusiest);
        last[1] = renderLevel(1080, 2340, kBusiest);
        last[2] = renderLevel(360, 640, kBusiest);
        best(base, last[0].medianMicros);
        best(phone, last[1].medianMicros);
        best(small, last[2].medianMicros);
    }
    std::printf("frame with rendering: 480x854 %.0f us, 1080x2340 %.0f us, 360x640 %.0f us (best of %d rounds)\n",
                base, phone, small, kRounds);
    for (const Result& r : last)
        std::printf("  quads: %d copies (%d pixel for pixel, %d of them in place), %d rotated, %d geometry, "
                    "%d fills; %d backdrop pieces copied only where the frame before drew over them\n",
                    r.quads.copies, r.quads.plainCopies, r.quads.inPlace, r.quads.rotatedCopies,
                    r.quads.geometry, r.quads.fills, r.quads.keptBackdrop);

    if (base > 0) {
        std::printf("render 1080x2340 / 480x854 %.2f (pixels %.2f)\n", phone / base, 1080.0 * 2340 / (480.0 * 854));
        std::printf("render 360x640 / 480x854 %.2f\n", small / base);
    }
}

} // namespace

// With no arguments, everything; otherwise the parts named: render, walk, rss, start (and a size,
// 480x854 or 1080x2340, to walk at that size only for rss).
// "frame WxH" runs the busiest level at that size alone and prints its median frame (to profile).
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "frame") == 0) {
        int w = 0, h = 0;
        if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
        std::printf("frame with rendering at %dx%d: %.0f us\n", w, h, renderLevel(w, h, kBusiest).medianMicros);
        return 0;
    }
    if (wanted(argc, argv, "render")) renderRatios();
    if (wanted(argc, argv, "start")) {
        // The best of a few: the first run pays for the disk cache, the others show the work.
        double best = 0;
        for (int i = 0; i < 5; ++i) {
            double t = coldStart().peakMicros;
            if (t > 0 && (best == 0 || t < best)) best = t;
        }
        std::printf("cold start %.1f ms\n", best / 1000);
    }
    if (wanted(argc, argv, "walk"))
        for (auto [w, h] : {std::pair{480, 854}, std::pair{1080, 2340}}) {
            const WalkFrames smooth = walkFrames(w, h);
            const Result& r = smooth.typical;
            const char* size = w == 480 ? "" : " 1080x2340";
            if (r.medianMicros > 0)
                std::printf(
                    "peak frame / median frame%s %.2f (peak %.0f us at frame %d, median %.0f us; each "
                    "frame its median over %d walks)\n",
                    size, r.peakMicros / r.medianMicros, r.peakMicros, r.peakFrame, r.medianMicros, kWalks);
            std::printf(
                "  %d of %d frames over twice the median; the worst walk's own peak / median %.2f (frame "
                "%d)\n",
                r.slowFrames, r.allFrames, smooth.worstRatio, smooth.worstFrame);
        }
    if (wanted(argc, argv, "rss")) {
        // "rss 1080x2340" walks at that size only.
        const bool one = wanted(argc, argv, "480x854") != wanted(argc, argv, "1080x2340");
        if (!one || wanted(argc, argv, "480x854"))
            std::printf("peak RSS 480x854 %.1f MB\n", walk(480, 854, true).peakMb);
        if (!one || wanted(argc, argv, "1080x2340"))
            std::printf("peak RSS 1080x2340 %.1f MB\n", walk(1080, 2340, true).peakMb);
    }
    return 0;
}
