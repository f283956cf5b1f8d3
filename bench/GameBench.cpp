// The per-frame cost of a running level 1 (hand washing, tapped four times a second) beside the
// engine's 300-node baseline scene: the update alone, and the update with the software render.
// Repetitions of the four are interleaved at random so load on the machine weighs on all alike;
// the level/baseline ratios of the medians are printed at the end.
#include "BenchScene.h"

#include "games/HistoryGame01.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/null/NullAudio.h"
#include "stage/base/Log.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace stage;

constexpr int kWidth = 360, kHeight = 640;
constexpr float kFrame = 1.0f / 60;
// Filled in by main before the benchmarks run, since freshStage builds the store's path from it.
std::string dataDir;

// Repetitions of different benchmarks follow each other in random order, so each one starts by
// resetting the stage and giving it its own clock and store. A renderer is installed only when
// render is true; otherwise the run measures the update alone.
void freshStage(bool render) {
    Stage& stage = Stage::get();
    stage.reset();
    stage.setWindowPixels(kWidth, kHeight);
    stage.setClock(std::make_unique<VirtualClock>());
    auto store = std::make_unique<KeyValueStore>();
    store->open((std::filesystem::path(dataDir) / "store.db").string());
    stage.setStore(std::move(store));
    if (render) stage.setRenderer(SdlRenderer::createOffscreen(kWidth, kHeight));
}

void runBaseline(benchmark::State& state, bool render) {
    freshStage(render);
    // Repeated for each run, because startLevel and buildScene both point the resource folder
    // elsewhere.
    bench::loadResources();
    Scene* scene = Scene::create();
    bench::buildScene(scene);
    scene->schedule([scene](float dt) { bench::animate(scene, dt); }, "animate");
    Stage::get().run(scene);
    for (auto _ : state)
        Stage::get().frame(kFrame);
    Stage::get().reset();
}

// Level 1 past its ready-go, its clock held up so it never runs out.
HistoryGame01* startLevel() {
    // The folder has to be set before the two sheets are loaded from it, and the sheets are loaded
    // before the game screen is created.
    Files::get().setResourceDir(BENCH_ASSETS_DIR);
    FrameCache::get().loadSheet("menuimage2.plist");
    FrameCache::get().loadSheet("menuimage4.plist");
    DataModel::getInstance()->setPromptbool(4);
    Stage& stage = Stage::get();
    stage.run(Screens::createGame(1));
    // 120 frames of 1/60 are two seconds of game time, run here so that they stay out of the timed
    // loop.
    for (int i = 0; i < 120; ++i)
        stage.frame(kFrame);
    // Takes the scene's first child as the game. The cast gives null when that child is another
    // type, which runLevel reports as an error.
    return dynamic_cast<HistoryGame01*>(stage.getRunningScene()->getChildren().front().get());
}

void playFrame(HistoryGame01* game, int frame) {
    Stage& stage = Stage::get();
    // Centre of the running column when a 480-unit width is split in three: columns 1, 2 and 3
    // give x = 80, 240 and 400.
    const float x = 480.0f * static_cast<float>(2 * game->getRunningColumn() - 1) / 6;
    // A tap is a press on one frame and a release on the next, repeated every 15 frames. Both are
    // queued before frame() so that they are waiting when it runs.
    if (frame % 15 == 0) stage.queueDesignTouches(TouchPhase::Began, {{0, {x, 200}}});
    if (frame % 15 == 1) stage.queueDesignTouches(TouchPhase::Ended, {{0, {x, 200}}});
    // The recording audio keeps every call; a long run would otherwise grow it without end.
    if (frame % 6000 == 0) dynamic_cast<NullAudio&>(stage.audio()).clearCalls();
    // Set again before every frame, so the level's clock cannot run down however many iterations
    // the library chooses.
    game->setTimes(1800);
    stage.frame(kFrame);
}

void runLevel(benchmark::State& state, bool render) {
    freshStage(render);
    HistoryGame01* game = startLevel();
    if (!game) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    int frame = 0;
    for (auto _ : state)
        playFrame(game, frame++);
    // Read before the reset below, as game is a plain pointer to a node in the running scene. The
    // counter shows whether the taps had an effect.
    state.counters["washes"] = game->getWashes();
    Stage::get().reset();
}

void BaselineUpdate(benchmark::State& state) {
    runBaseline(state, false);
}
void Level1Update(benchmark::State& state) {
    runLevel(state, false);
}
void BaselineUpdateRender(benchmark::State& state) {
    runBaseline(state, true);
}
void Level1UpdateRender(benchmark::State& state) {
    runLevel(state, true);
}

// The repetitions are what make the library report aggregates, and MedianReporter depends on the
// median among them. The unit matters too: printRatio labels the stored times as microseconds.
BENCHMARK(BaselineUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Level1Update)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BaselineUpdateRender)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Level1UpdateRender)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps the median time per frame of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Prints the usual console table first, then picks out the median rows. Keying by function
    // name leaves out suffixes such as the repetition count, so printRatio can look results up by
    // the plain function name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

// Prints nothing when either benchmark has no median, for example when a command-line filter left
// it out, or when the baseline is not positive and cannot be divided by.
void printRatio(const MedianReporter& r, const char* what, const std::string& level,
                const std::string& base) {
    auto l = r.medians.find(level), b = r.medians.find(base);
    if (l == r.medians.end() || b == r.medians.end() || b->second <= 0) return;
    std::printf("%s: level 1 %.1f us, baseline %.1f us per frame; level/baseline %.3f\n", what, l->second,
                b->second, l->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the user's own flags, so that a later flag on
    // the command line can still override it. The vector holds pointers into interleave, which
    // must therefore outlive Initialize.
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    std::string pattern = (std::filesystem::temp_directory_path() / "tidybench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the
    // folder it made.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a data folder\n");
        return 1;
    }
    dataDir = pattern;
    Files::get().setWritableDir(dataDir);
    setLogThreshold(LogLevel::Error);
    registerAllScreens();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "update", "Level1Update", "BaselineUpdate");
    printRatio(reporter, "update and software render", "Level1UpdateRender", "BaselineUpdateRender");
    DataModel::reset();
    benchmark::Shutdown();
    // The folder goes last, after the benchmarks that open their store inside it have finished.
    std::filesystem::remove_all(dataDir);
    return 0;
}
