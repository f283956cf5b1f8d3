#include "AssetFixture.h"

#include "stage/assets/ImageJob.h"
#include "stage/render/sdl/ResampleJob.h"
#include "stage/render/sdl/SdlRenderer.h"
#include "stage/runtime/WorkerPool.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <future>
#include <thread>

using namespace stage;

namespace {

const std::string kImage = std::string(TEST_FIXTURES_DIR) + "/image.png";
constexpr Color4 kOld{200, 0, 0, 255}, kNew{0, 0, 200, 255};

// Keeps a pool's only thread busy until released, so that what is queued behind it waits.
struct Blocker {
    std::promise<void> started, release;
    bool released = false;
    void occupy(WorkerPool& pool) {
        pool.submit([this, go = release.get_future().share()] {
            started.set_value();
            go.wait();
        });
        started.get_future().wait();
    }
    void letGo() {
        if (!released) release.set_value();
        released = true;
    }
};

} // namespace

// A 240x400 window, a scene of one colour on screen and a hand-over to a scene of another colour
// whose pictures are still being decoded on a pool that is kept busy.
class HandOverTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Stage::get().setWindowPixels(240, 400);
        Stage::get().setRenderer(SdlRenderer::createOffscreen(240, 400));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
        ASSERT_TRUE(renderer);
        scene->addChild(ColorLayer::create(kOld));
        frames(1);
    }
    void TearDown() override {
        if (blocker) blocker->letGo();
        Stage::get().setRenderer(nullptr);
        Stage::get().setWindowPixels(360, 640);
        AssetTest::TearDown();
    }
    // The incoming scene: its own colour and, in the middle, the fixture picture 8x8 pixels
    // big (16x16 units), decoded by `decode` on the blocked pool.
    Scene* incoming(ImageJob::Decoder decode = decodeImageFile) {
        if (blocker) blocker->letGo();
        blocker = std::make_unique<Blocker>();
        blocker->occupy(pool);
        job = ImageJob::start(kImage, pool, std::move(decode));
        Scene* next = Scene::create();
        next->addChild(ColorLayer::create(kNew));
        picture = Texture::createPending(8, 8, job, "image.png");
        Sprite* sprite = Sprite::createWithTexture(picture);
        sprite->setScale(2);
        sprite->setPosition(240, 400);
        next->addChild(sprite);
        return next;
    }
    // The colour of the frame's pixel at (x, y).
    Color4 pixel(int x, int y) const {
        SDL_Surface* frame = renderer->surface();
        Uint32 v = static_cast<const Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
        Color4 c{};
        SDL_GetRGBA(v, frame->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Only the incoming scene has pictures; the old one is all fills.
    bool showsNew() const { return renderer->lastFrameStats().copies > 0; }
    void decodeNow() {
        blocker->letGo();
        while (!job->isDone())
            std::this_thread::yield();
    }
    // The picture's top-left pixel where it is drawn, at `scale` pixels a unit.
    void expectPictureDrawn(float scale) {
        const Image& expected = picture->getImage();
        const int corner = int(8 * scale);
        Color4 drawn = pixel(int(240 * scale) - corner, int(400 * scale) - corner);
        EXPECT_EQ(drawn.r, expected.rgba[0]);
        EXPECT_EQ(drawn.g, expected.rgba[1]);
        EXPECT_EQ(drawn.b, expected.rgba[2]);
    }
    // Frames until the incoming scene is on screen, at most `limit`.
    int framesUntilNewShows(int limit) {
        int n = 0;
        while (!showsNew() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    SdlRenderer* renderer = nullptr;
    WorkerPool pool{1};
    std::unique_ptr<Blocker> blocker;
    std::shared_ptr<ImageJob> job;
    Texture* picture = nullptr;
};

TEST_F(HandOverTest, HeldUntilItsPicturesAreReadyThenShownWhole) {
    Stage::get().setHoldUntilReady(true);
    Scene* next = incoming();
    int ticks = 0;
    next->schedule([&ticks](float) { ++ticks; }, "tick");
    Stage::get().replace(next, 0.1f);
    frames(10); // past the middle of the fade
    EXPECT_FALSE(showsNew()) << "the old scene stays while the picture is being decoded";
    EXPECT_FALSE(job->isDone()) << "nobody decoded it in the frame's place";
    EXPECT_GT(pixel(2, 2).r, 0) << "darkened, not black";
    EXPECT_EQ(ticks, 3) << "the new scene ran up to the middle of the fade and then waited";
    decodeNow();
    // The middle of the fade, black, and then the new scene.
    EXPECT_LE(framesUntilNewShows(Stage::kMostHeldFrames), 3) << "shown once its picture is in";
    frames(3); // the rest of the fade
    EXPECT_FALSE(Stage::get().isFading());
    expectPictureDrawn(0.5f);
}

TEST_F(HandOverTest, ShownAfterABoundedWaitWhenThePictureNeverComesOrFails) {
    struct Case {
        const char* what;
        ImageJob::Decoder decode;
        bool releaseAtOnce;
        bool expectError;
    };
    auto failing = [](const std::string&, Image&, std::string& why) {
        why = "broken on purpose";
        return false;
    };
    const Case cases[] = {{"the decode never starts", decodeImageFile, false, false},
                          {"the decode fails", failing, true, true}};
    for (const Case& c : cases) {
        Stage::get().reset();
        Stage::get().setWindowPixels(240, 400);
        Stage::get().setRenderer(SdlRenderer::createOffscreen(240, 400));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
        Scene* first = Scene::create();
        first->addChild(ColorLayer::create(kOld));
        Stage::get().run(first);
        frames(1);
        Stage::get().setHoldUntilReady(true);
        Stage::get().replace(incoming(c.decode), 0.1f);
        if (c.releaseAtOnce) blocker->letGo();
        const int waited = framesUntilNewShows(3 * Stage::kMostHeldFrames);
        EXPECT_TRUE(showsNew()) << c.what;
        EXPECT_LE(waited, Stage::kMostHeldFrames + 4) << c.what;
        frames(4);
        EXPECT_FALSE(Stage::get().isFading()) << c.what;
        EXPECT_EQ(takeErrors().size(), c.expectError ? 1u : 0u) << c.what;
        blocker->letGo();
    }
}

TEST_F(HandOverTest, WithoutHoldingTheNewSceneShowsRightAfterTheBlackMiddleOfTheFade) {
    // Headless runs: each frame shows the same whatever the workers are doing.
    Stage::get().replace(incoming(), 0.1f);
    EXPECT_EQ(framesUntilNewShows(20), 4);
    EXPECT_TRUE(job->isDone()) << "decoded in the frame's place";
}

TEST_F(HandOverTest, AWindowResizedWhileTheSceneIsReadiedGetsItWholeAtTheNewSize) {
    Stage::get().setHoldUntilReady(true);
    Stage::get().replace(incoming(), 0.1f);
    frames(4);
    decodeNow();
    Stage::get().setWindowPixels(480, 800); // one pixel a unit now: everything is readied again
    EXPECT_LE(framesUntilNewShows(Stage::kMostHeldFrames), 3);
    frames(3);
    expectPictureDrawn(1);
}

TEST_F(HandOverTest, ManyPicturesAreReadiedAShareAFrameBeforeAnyIsShown) {
    // Six pictures of 512x512 pixels made in memory, at one pixel a unit: several frames' shares of
    // work (each costs its pixels to create and its pixels to fill).
    Stage::get().setWindowPixels(480, 800);
    Stage::get().setHoldUntilReady(true);
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(kNew));
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(Texture::create(filled(512, 512, {10, 20, 30, 255}), ""));
        s->setPosition(240, 400);
        next->addChild(s);
    }
    Stage::get().replace(next, 0.1f);
    std::vector<size_t> megabytes;
    while (!showsNew() && megabytes.size() < 12) {
        frames(1);
        megabytes.push_back(renderer->textureBytes() >> 20);
    }
    // Nothing in the frame it came in (built and entered there), then a share a frame (a bigger
    // one once the old scene is held on screen, drawn no more), the old scene held until the last
    // is in.
    ASSERT_GE(megabytes.size(), 5u);
    EXPECT_EQ(megabytes.front(), 0u);
    EXPECT_TRUE(std::is_sorted(megabytes.begin(), megabytes.end()));
    EXPECT_GT(megabytes[3], megabytes[1]);
    EXPECT_LT(megabytes[2], 6u);
    EXPECT_EQ(megabytes.back(), 6u);
    EXPECT_EQ(renderer->lastFrameStats().copies, 6 * 4) << "all drawn in its first frame, in four bands each";
    frames(3);
    EXPECT_EQ(pixel(240, 400).r, 10);
}

TEST(ResampleJob, GivesWhatResamplingHereGivesOrNothingOnceCancelled) {
    const Image source = filled(64, 48, {250, 10, 90, 128});
    const Image expected = source.resampled(40, 30);
    struct Case {
        const char* what;
        unsigned threads;
        bool blocked, cancel;
    };
    for (Case c : {Case{"a worker", 2, false, false}, Case{"no worker started", 1, true, false},
                   Case{"cancelled while queued", 1, true, true}}) {
        WorkerPool pool(c.threads);
        Blocker blocker;
        if (c.blocked) blocker.occupy(pool);
        auto job = ResampleJob::start(source, 40, 30, pool);
        if (c.cancel) {
            job->cancel();
            blocker.letGo();
            EXPECT_FALSE(job->isDone()) << c.what;
            EXPECT_TRUE(job->result().empty()) << c.what;
            continue;
        }
        const Image& made = job->result();
        EXPECT_TRUE(job->isDone()) << c.what;
        EXPECT_EQ(made.width, 40) << c.what;
        EXPECT_EQ(made.rgba, expected.rgba) << c.what;
        blocker.letGo();
    }
}

TEST_F(HandOverTest, ABigSheetIsCopiedOnlyWherePicturesAreDrawnAndDrawsTheSame) {
    // A 1024x1024 sheet of distinct pixels, at one pixel a unit; two of its pictures drawn, one
    // at its own size and one enlarged, against the same drawn from a copy of the whole sheet.
    Stage::get().setWindowPixels(480, 800);
    // (See-through in one pixel, so that the whole copy is one piece, as a sheet's page is.)
    Image pattern(1024, 1024);
    for (size_t i = 0; i < pattern.rgba.size(); ++i)
        pattern.rgba[i] = i % 4 == 3 ? 255 : uint8_t(i * 7 / 3);
    pattern.rgba[3] = 254;
    auto render = [&](bool wholeFirst) {
        Scene* s = Scene::create();
        RefPtr<Texture> sheet = Texture::create(pattern, ""); // past the drawing of the whole
        if (wholeFirst) {
            Sprite* whole = Sprite::createWithTexture(sheet.get());
            s->addChild(whole);
            Stage::get().run(s);
            frames(1);
            s->removeChild(whole);
        }
        Sprite* plain = Sprite::createWithTexture(sheet.get());
        plain->setTextureRect({100, 200, 60, 40});
        plain->setPosition(100, 600);
        Sprite* grown = Sprite::createWithTexture(sheet.get());
        grown->setTextureRect({700, 900, 30, 20});
        grown->setScale(3);
        grown->setPosition(300, 300);
        s->addChild(plain);
        s->addChild(grown);
        if (!wholeFirst) Stage::get().run(s);
        frames(1);
        SDL_Surface* frame = renderer->surface();
        const auto* px = static_cast<const uint8_t*>(frame->pixels);
        return std::make_pair(std::vector<uint8_t>(px, px + frame->pitch * frame->h),
                              renderer->textureBytes());
    };
    const auto [pieces, piecesBytes] = render(false);
    const auto [whole, wholeBytes] = render(true);
    EXPECT_EQ(piecesBytes, size_t(60 * 40 + 30 * 20) * 4) << "only the pictures drawn are copied";
    EXPECT_EQ(wholeBytes, size_t(1024 * 1024) * 4);
    EXPECT_TRUE(pieces == whole) << "the same pixels either way";
}

TEST_F(HandOverTest, ALayerShownWhenReadyWaitsForItsPicturesWithTheLayerItReplacesOnScreen) {
    // A dialog over the scene gives way to a layer whose picture is still being decoded.
    Stage::get().setHoldUntilReady(true);
    RefPtr<ColorLayer> dialog = ColorLayer::create(kNew, 100, 100); // kept to look at once gone
    scene->addChild(dialog.get());
    Scene* source = incoming(); // only for its picture: the layer takes the sprite
    RefPtr<Node> sprite = source->getChildren().back();
    sprite->removeFromParent();
    Node* layer = Node::create();
    layer->addChild(sprite.get());
    int steps = 0;
    layer->schedule([&steps](float) { ++steps; }, "count");
    scene->addChild(layer);
    Stage::get().showWhenReady(layer, dialog.get());
    frames(3);
    EXPECT_FALSE(showsNew()) << "hidden while its picture is decoded";
    EXPECT_EQ(steps, 0) << "its timers wait";
    EXPECT_EQ(dialog->getParent(), scene) << "the dialog stays meanwhile";
    EXPECT_EQ(pixel(10, 390).b, kNew.b);
    decodeNow();
    int waited = 0;
    while (!showsNew() && waited < Stage::kMostHeldFrames) {
        frames(1);
        ++waited;
    }
    EXPECT_LE(waited, 2);
    EXPECT_EQ(dialog->getParent(), nullptr);
    expectPictureDrawn(0.5f);
    frames(1);
    EXPECT_GT(steps, 0);

    // Without holding (headless runs) it shows at once, and the layer it replaces goes at once.
    Stage::get().setHoldUntilReady(false);
    RefPtr<ColorLayer> other = ColorLayer::create(kNew, 100, 100);
    scene->addChild(other.get());
    Node* next = Node::create();
    scene->addChild(next);
    Stage::get().showWhenReady(next, other.get());
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(other->getParent(), nullptr);
}

TEST_F(HandOverTest, ALayerWithAPictureBiggerThanAFramesShareShowsOnceItsCopyIsMade) {
    // Making a copy is one step that cannot be split, and beside drawing a step bigger than the
    // frame's share waits for a frame that draws nothing. A layer waiting to be shown has none to
    // come: it takes its second frame's share whole, is filled a share a frame after that, and
    // does not wait out kMostHeldFrames to be made at once as it shows.
    Stage::get().setHoldUntilReady(true);
    Image big(400, 400); // drawn at its own pixels here, four times the share
    for (size_t i = 0; i < big.rgba.size(); i += 4)
        big.rgba[i + 2] = big.rgba[i + 3] = 255;
    RefPtr<Texture> texture = Texture::create(big, "");
    texture->setDensity(0.5f);
    Node* layer = Node::create();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(240, 400);
    layer->addChild(sprite);
    scene->addChild(layer);
    Stage::get().showWhenReady(layer);
    EXPECT_LE(framesUntilNewShows(Stage::kMostHeldFrames), 7);
    EXPECT_EQ(pixel(120, 200).b, 255);
}

TEST_F(HandOverTest, TheFrameAtTheMiddleOfAFadeIsClearedBlackWithoutDrawingEitherScene) {
    // Six frames of fade: the old scene darkens over three, the new one comes up over three.
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(kNew));
    Stage::get().replace(next, 6.0f / 60);
    std::vector<std::pair<int, int>> seen; // each frame's quads drawn and its pixel's red + blue
    for (int i = 0; i < 8; ++i) {
        frames(1);
        const SdlRenderer::Stats& s = renderer->lastFrameStats();
        seen.emplace_back(s.copies + s.fills + s.rotatedCopies + s.geometry, pixel(5, 5).r + pixel(5, 5).b);
    }
    const auto black = std::find(seen.begin(), seen.end(), std::make_pair(0, 0));
    ASSERT_NE(black, seen.end()) << "a frame neither draws nor shows anything";
    EXPECT_GT(std::count_if(seen.begin(), black, [](auto f) { return f.second > 0; }), 0) << "the old before";
    EXPECT_GT(std::count_if(black, seen.end(), [](auto f) { return f.second > 0; }), 0) << "the new after";
    EXPECT_EQ(pixel(5, 5).b, kNew.b);
}

TEST_F(HandOverTest, TheFramesThatBuildAndBringInAFadedSceneShowTheOldOneAgainWithoutDrawing) {
    // A tap's handler builds the next screen within a frame; the frame after brings it in. Neither
    // draws: the fade has not darkened the old scene yet, and those frames' time is the new one's.
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(kNew));
    scene->scheduleOnce([next](float) { Stage::get().replace(next, 0.2f); }, 0, "tap");
    const uint64_t drawn = renderer->framesDrawn();
    frames(1);
    EXPECT_EQ(renderer->framesDrawn(), drawn) << "the frame that built it";
    frames(1);
    EXPECT_EQ(renderer->framesDrawn(), drawn) << "the frame that brought it in";
    EXPECT_EQ(pixel(5, 5).r, kOld.r);
    frames(1);
    EXPECT_EQ(renderer->framesDrawn(), drawn + 1) << "the fade goes on";
    frames(12);
    EXPECT_EQ(pixel(5, 5).b, kNew.b);

    // Without a fade the new scene is drawn in the frame that brings it in.
    Scene* last = Scene::create();
    last->addChild(ColorLayer::create(kOld));
    Stage::get().replace(last, 0);
    frames(1);
    EXPECT_EQ(pixel(5, 5).r, kOld.r);
}
