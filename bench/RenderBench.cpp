// The per-frame cost of a 300-node scene: the update alone (no renderer), the software render by
// the engine, and the same draw list replayed as raw SDL calls. Prints engine/raw for the render,
// measured with the two alternating frame by frame.
#include "BenchScene.h"
#include "RawDraw.h"

#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using namespace stage;

constexpr int kWidth = 360, kHeight = 640;
constexpr Color4 kClear{0, 0, 0, 255};

// Shared by the three render benchmarks, so they all draw the same scene at the same size.
struct World {
    RefPtr<Scene> drawn; // rendered as it is; never updated, so both renders draw the same frame
    std::unique_ptr<SdlRenderer> engine;
    std::unique_ptr<bench::RawDraw> raw;
    int nodes = 0;
};

// Visits the whole scene again on each call, so the engine's time includes the tree walk and the
// transforms that the raw replay did in advance.
void drawWithEngine(World& w) {
    w.engine->beginFrame(kClear);
    w.drawn->visit(*w.engine, Transform{}, 255);
    w.engine->endFrame();
}

// Both surfaces must have 32-bit pixels and b must be at least as large as a. Pitch is in bytes,
// hence the division by 4, and each surface uses its own. A pixel counts once, however many
// channels differ.
int differingPixels(SDL_Surface* a, SDL_Surface* b) {
    int count = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* rowA = static_cast<const uint32_t*>(a->pixels) + y * a->pitch / 4;
        auto* rowB = static_cast<const uint32_t*>(b->pixels) + y * b->pitch / 4;
        for (int x = 0; x < a->w; ++x)
            count += rowA[x] != rowB[x];
    }
    return count;
}

// Built on the first call and kept, since the library may call a benchmark function several times
// while it settles on an iteration count. The sheet must be loaded before that first call.
World& world() {
    static World w = [] {
        World built;
        built.drawn = Scene::create();
        // At order -10 the background lies behind everything buildScene adds, which uses orders 0
        // to 3.
        built.drawn->addChild(ColorLayer::create({40, 44, 52, 255}), -10);
        built.nodes = bench::buildScene(built.drawn.get());
        built.engine = SdlRenderer::createOffscreen(kWidth, kHeight);
        built.raw = std::make_unique<bench::RawDraw>(kWidth, kHeight);
        drawWithEngine(built);
        built.raw->beginFrame(kClear);
        // Visiting with the recorder as the renderer fills its draw list and uploads its textures.
        // The replay after it draws the frame that is compared with the engine's.
        built.drawn->visit(*built.raw, Transform{}, 255);
        built.raw->replay();
        const auto& s = built.engine->lastFrameStats();
        std::printf("scene: %d nodes, %zu draw calls (%d copies, %d rotated, %d geometry, %d fills); "
                    "engine and raw frames differ in %d pixels\n",
                    built.nodes, built.raw->size(), s.copies, s.rotatedCopies, s.geometry, s.fills,
                    differingPixels(built.engine->surface(), built.raw->surface()));
        return built;
    }();
    return w;
}

void Update(benchmark::State& state) {
    Stage& stage = Stage::get();
    stage.setRenderer(nullptr);
    // A separate scene, because animate moves its nodes and the one in world() must keep matching
    // the recorded draw list.
    Scene* running = Scene::create();
    bench::buildScene(running);
    running->schedule([running](float dt) { bench::animate(running, dt); }, "animate");
    stage.run(running);
    for (auto _ : state)
        stage.frame(1.0f / 60);
    stage.reset();
}

void RenderEngine(benchmark::State& state) {
    World& w = world();
    for (auto _ : state)
        drawWithEngine(w);
}

void RenderRaw(benchmark::State& state) {
    World& w = world();
    for (auto _ : state)
        w.raw->replay();
}

// Engine and raw frames alternate, so load on the machine weighs on both alike.
void EngineOverRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // Fetched before the loop, so that building the scene can never fall inside the timed part.
    World& w = world();
    Clock::duration engine{}, raw{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        drawWithEngine(w);
        // One reading ends the engine's span and starts the raw one, so nothing between the two
        // goes uncounted.
        auto t1 = Clock::now();
        w.raw->replay();
        engine += t1 - t0;
        raw += Clock::now() - t1;
    }
    // A ratio of totals, not a mean of per-frame ratios: 1200 against 1000 ticks gives 1.2, and
    // one odd frame weighs only by its length.
    state.counters["ratio"] = double(engine.count()) / double(raw.count());
}

BENCHMARK(Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderEngine)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(RenderRaw)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(EngineOverRaw)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Collects the interleaved ratio of every repetition.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Aggregate rows such as the mean and the deviation carry the counter too, so only iteration
    // runs are kept; otherwise they would be mixed in with the measurements.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.counters.count("ratio"))
                ratios.push_back(r.counters.at("ratio"));
    }
    std::vector<double> ratios;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Stage::get().setWindowPixels(kWidth, kHeight);
    if (!bench::loadResources()) {
        std::fprintf(stderr, "cannot load the benchmark sheet\n");
        return 1;
    }
    // Called for its side effect: the scene is built and its summary line printed before any
    // benchmark output.
    world();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!reporter.ratios.empty()) {
        auto& r = reporter.ratios;
        std::sort(r.begin(), r.end());
        // Index size / 2 is the middle of the sorted list: with five ratios it is the third. For
        // an even count it is the upper of the two middle ones.
        std::printf("render engine/raw: %.3f (median of %zu interleaved runs; goal 1.2 or less)\n",
                    r[r.size() / 2], r.size());
    }
    // Lets go of the scene while main is still running, instead of leaving it to the destruction
    // of static objects, when others that it uses may already be gone.
    world().drawn = nullptr;
    benchmark::Shutdown();
    return 0;
}
