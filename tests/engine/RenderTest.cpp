#include "AssetFixture.h"

#include "stage/render/sdl/SdlRenderer.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/ClipNode.h"
#include "stage/scene/Sprite.h"

#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace stage;

namespace {

struct Rgb {
    int r, g, b;
};

// One pixel of a picture as RGB.
Rgb pixelAt(SDL_Surface* picture, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Rgb c{p[0], p[1], p[2]};
    SDL_FreeSurface(rgba);
    return c;
}

Sprite* place(Node* parent, const char* frame, Vec2 at, float scale) {
    Sprite* s = Sprite::createWithFrame(frame);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s);
    return s;
}

// The same with the whole of a texture, at its own scale.
Sprite* place(Node* parent, Texture* texture, Vec2 at, int z = 0) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

} // namespace

// A 240x400 pixel window: 480x800 design units, half a pixel per unit, y flipped.
class RenderTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
        useScreen(240, 400);
        ASSERT_TRUE(renderer);
        scene->addChild(ColorLayer::create({64, 64, 64, 255}), -1);
    }
    // A window of w x h pixels and an offscreen renderer of its size.
    void useScreen(int w, int h) {
        Stage::get().setWindowPixels(w, h);
        renderer = nullptr;
        Stage::get().setRenderer(SdlRenderer::createOffscreen(w, h));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
    }
    void TearDown() override {
        Stage::get().setRenderer(nullptr);
        Stage::get().setWindowPixels(360, 640);
        AssetTest::TearDown();
    }
    SdlRenderer* renderer = nullptr;
};

TEST_F(RenderTest, ScreenshotShowsTheSceneAsDrawn) {
    std::string shot =
        (std::filesystem::temp_directory_path() / ("stage-render-" + std::to_string(getpid()) + ".png"))
            .string();
    EXPECT_FALSE(renderer->saveScreenshot(shot));
    ASSERT_EQ(takeErrors().size(), 1u) << "no frame drawn yet";

    place(scene, "red.png", {80, 700}, 4);
    place(scene, "blue.png", {240, 700}, 4)->setRotation(45);
    place(scene, "half.png", {400, 700}, 4)->setFlippedX(true);
    Sprite* turned = place(scene, "half.png", {80, 500}, 4);
    turned->setScaleX(-4);
    turned->setRotation(90);
    Sprite* tinted = Sprite::create("image.png");
    tinted->setPosition(240, 500);
    tinted->setScale(8);
    tinted->setColor({128, 255, 255});
    scene->addChild(tinted);
    place(scene, "red.png", {400, 500}, 4)->setOpacity(128);
    Node* stretched = Node::create();
    stretched->setPosition(80, 300);
    stretched->setScale(2, 1);
    scene->addChild(stretched);
    place(stretched, "green.png", {0, 0}, 2)->setRotation(45);
    ClipNode* clip = ClipNode::create({320, 250, 40, 100});
    scene->addChild(clip);
    place(clip, "blue.png", {360, 300}, 5);
    ClipNode* closed = ClipNode::create({});
    scene->addChild(closed);
    place(closed, "red.png", {400, 300}, 4);
    BitmapLabel* label = BitmapLabel::create("0", "digits.fnt");
    label->setPosition(240, 300);
    label->setScale(2);
    label->setColor({255, 255, 0});
    scene->addChild(label);

    frames(1);
    const auto& stats = renderer->lastFrameStats();
    EXPECT_EQ(stats.copies, 6);
    EXPECT_EQ(stats.rotatedCopies, 2);
    EXPECT_EQ(stats.geometry, 1);
    EXPECT_EQ(stats.fills, 1);
    ASSERT_TRUE(renderer->saveScreenshot(shot));
    SDL_Surface* png = IMG_Load(shot.c_str());
    std::filesystem::remove(shot);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->w, 240);
    ASSERT_EQ(png->h, 400);

    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const Rgb gray{64, 64, 64}, red{255, 0, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, magenta{255, 0, 255};
    std::vector<Probe> probes = {
        {"plain sprite", 40, 50, red},
        {"rotated sprite, centre", 120, 50, blue},
        {"rotated sprite, inside the diamond", 120, 30, blue},
        {"rotated sprite, corner of the unrotated square", 134, 64, gray},
        {"mirrored sprite, left", 192, 50, magenta},
        {"mirrored sprite, right", 208, 50, yellow},
        {"mirrored and turned, top", 40, 142, magenta},
        {"mirrored and turned, bottom", 40, 158, yellow},
        {"tint on cyan", 120, 142, {0, 255, 255}},
        {"tint on orange", 120, 158, {128, 128, 0}},
        {"half opacity over gray", 200, 150, {160, 32, 32}},
        {"skewed sprite", 40, 250, {0, 255, 0}},
        {"inside the clip", 170, 250, blue},
        {"outside the clip", 190, 250, gray},
        {"empty clip", 200, 200, gray},
        {"bitmap label", 119, 250, yellow},
    };
    for (const Probe& p : probes) {
        Rgb got = pixelAt(png, p.x, p.y);
        EXPECT_NEAR(got.r, p.expected.r, 2) << p.what;
        EXPECT_NEAR(got.g, p.expected.g, 2) << p.what;
        EXPECT_NEAR(got.b, p.expected.b, 2) << p.what;
    }
    SDL_FreeSurface(png);
}

TEST_F(RenderTest, TexturesOutliveTheRendererThatUploadedThem) {
    place(scene, "red.png", {240, 400}, 4);
    frames(1);
    EXPECT_EQ(pixelAt(renderer->surface(), 120, 200).r, 255);
    // A new renderer, then a smaller window: each needs its own copy of the texture.
    Stage::get().setRenderer(SdlRenderer::createOffscreen(240, 400));
    renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
    frames(1);
    Rgb got = pixelAt(renderer->surface(), 120, 200);
    EXPECT_EQ(got.r, 255);
    EXPECT_EQ(got.g, 0);
    Stage::get().setWindowPixels(120, 200);
    frames(1);
    ASSERT_EQ(renderer->surface()->w, 120);
    got = pixelAt(renderer->surface(), 60, 100);
    EXPECT_EQ(got.r, 255);
    EXPECT_EQ(got.g, 0);
    EXPECT_EQ(pixelAt(renderer->surface(), 5, 5).r, 64);
}

TEST_F(RenderTest, WindowRendererKeepsTheLastFrameForScreenshots) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 240, 400, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    Stage::get().setRenderer(SdlRenderer::createForWindow(window, false));
    ASSERT_TRUE(Stage::get().renderer());
    place(scene, "blue.png", {120, 600}, 4);
    frames(2);
    std::string shot =
        (std::filesystem::temp_directory_path() / ("stage-window-" + std::to_string(getpid()) + ".png"))
            .string();
    bool saved = Stage::get().renderer()->saveScreenshot(shot);
    SDL_Surface* png = saved ? IMG_Load(shot.c_str()) : nullptr;
    std::filesystem::remove(shot);
    Stage::get().setRenderer(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_TRUE(png);
    Rgb centre = pixelAt(png, 60, 100), corner = pixelAt(png, 200, 350);
    SDL_FreeSurface(png);
    EXPECT_EQ(centre.b, 255);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(corner.r, 64);
}

TEST_F(RenderTest, PiecesSideBySideMeetWithoutASeamAtAnyScale) {
    // A window whose pixels per unit is not a round number, as on most phones.
    useScreen(540, 1170);
    for (int i = 0; i < 40; ++i) {
        Sprite* piece = Sprite::createWithFrame("red.png");
        piece->setAnchorPoint({0, 0});
        piece->setScale(0.37f + 0.013f * float(i % 7));
        piece->setScaleY(3);
        piece->setPosition(0, 0); // placed below, each starting where the last one ended
        scene->addChild(piece);
    }
    float x = 3.3f;
    for (const auto& child : scene->getChildren()) {
        auto* piece = dynamic_cast<Sprite*>(child.get());
        if (!piece) continue;
        piece->setPosition(x, 300);
        x += piece->getContentSize().width * piece->getScaleX();
    }
    const auto noSeam = [&](const char* when) {
        SDL_Surface* frame = renderer->surface();
        int row = frame->h - int(320 * 1.125f);
        int lastX = int(x * 1.125f) - 2;
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                              size_t(row) * size_t(frame->pitch)); // ARGB
        for (int px = 8; px < lastX; ++px) {
            const int red = int(line[px] >> 16 & 0xff);
            ASSERT_GE(red, 240) << "a seam at pixel " << px << ", " << when; // the gray backdrop shows
        }
    };
    frames(1);
    noSeam("stretched by SDL");
    // Once each has a copy of its own at the size it is drawn (made on a worker).
    for (int i = 0; i < 1000 && renderer->lastFrameStats().plainCopies < renderer->lastFrameStats().copies; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(renderer->lastFrameStats().plainCopies, renderer->lastFrameStats().copies);
    noSeam("from copies of their own");
}

TEST_F(RenderTest, SeeThroughFillsBlendTheirColourOverWhatIsUnder) {
    // Over the gray backdrop: a shade over the whole screen, a red one hanging past the right edge
    // whose bottom rows fall inside a clip, and a fill inside an empty clip.
    scene->addChild(ColorLayer::create({0, 0, 0, 128}));
    ColorLayer* red = ColorLayer::create({255, 0, 0, 200}, 400, 300);
    red->setPosition(300, 100);
    scene->addChild(red);
    ClipNode* clip = ClipNode::create({0, 0, 480, 150});
    scene->addChild(clip);
    ColorLayer* blue = ColorLayer::create({0, 0, 255, 255}, 100, 600);
    blue->setPosition(0, 0);
    clip->addChild(blue);
    ClipNode* closed = ClipNode::create({});
    scene->addChild(closed);
    closed->addChild(ColorLayer::create({255, 255, 255, 128}));
    frames(1);

    const int shaded = 64 * 127 / 255; // the gray under half a black
    const Rgb reddened{(255 * 200 + shaded * 55) / 255, shaded * 55 / 255, shaded * 55 / 255};
    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const std::vector<Probe> probes = {
        {"shaded backdrop", 20, 20, {shaded, shaded, shaded}},
        {"red fill over the shade", 200, 300, reddened},
        {"left of the red fill", 145, 300, {shaded, shaded, shaded}},
        {"above the red fill", 200, 145, {shaded, shaded, shaded}},
        {"right edge, the red fill cut at the screen", 239, 300, reddened},
        {"opaque fill inside the clip", 20, 380, {0, 0, 255}},
        {"opaque fill cut by the clip", 20, 320, {shaded, shaded, shaded}},
    };
    for (const Probe& p : probes) {
        const Rgb got = pixelAt(renderer->surface(), p.x, p.y);
        EXPECT_NEAR(got.r, p.expected.r, 2) << p.what;
        EXPECT_NEAR(got.g, p.expected.g, 2) << p.what;
        EXPECT_NEAR(got.b, p.expected.b, 2) << p.what;
    }
}

TEST_F(RenderTest, TheFrameIsClearedUnlessAnOpaquePictureCoversAllOfIt) {
    // A red picture over the whole screen, then drawn so that it leaves some of the frame as it
    // was: what it leaves must be cleared (black), never the red of the frame before.
    scene->removeAllChildren();
    RefPtr<Texture> red = Texture::create(filled(480, 800, {255, 0, 0, 255}), "");
    Sprite* cover = place(scene, red.get(), {240, 400});
    ClipNode* topHalf = ClipNode::create({0, 400, 480, 400});
    Sprite* clipped = place(topHalf, red.get(), {240, 400});
    scene->addChild(topHalf);
    struct Case {
        const char* what;
        std::function<void()> change;
        Rgb corner; // at the bottom left
    };
    const std::vector<Case> cases = {
        {"covering the screen", [] {}, {255, 0, 0}},
        {"turned half round", [&] { cover->setRotation(180); }, {255, 0, 0}},
        {"hidden", [&] { cover->setVisible(false); }, {0, 0, 0}},
        {"half its size", [&] { cover->setScale(0.5f); }, {0, 0, 0}},
        {"turned a quarter", [&] { cover->setRotation(90); }, {0, 0, 0}},
        {"see-through", [&] { cover->setOpacity(128); }, {128, 0, 0}},
        {"clipped to the top half", [&] { cover->setVisible(false), clipped->setVisible(true); }, {0, 0, 0}},
        {"over a backdrop fill",
         [&] {
             cover->setScale(0.5f);
             scene->addChild(ColorLayer::create({0, 0, 255, 255}), -1);
         },
         {0, 0, 255}},
    };
    for (const Case& c : cases) {
        cover->setVisible(true);
        cover->setScale(1);
        cover->setRotation(0);
        cover->setOpacity(255);
        clipped->setVisible(false);
        frames(1);
        ASSERT_EQ(pixelAt(renderer->surface(), 1, 398).r, 255) << "the frame before " << c.what;
        c.change();
        frames(1);
        const Rgb got = pixelAt(renderer->surface(), 1, 398);
        EXPECT_NEAR(got.r, c.corner.r, 2) << c.what;
        EXPECT_EQ(got.g, c.corner.g) << c.what;
        EXPECT_EQ(got.b, c.corner.b) << c.what;
    }
}

TEST_F(RenderTest, AnOpaquePictureDrawsEveryColumnWhereItBelongs) {
    // One pixel a unit; a picture whose first and last columns differ from the rest, drawn at its
    // own size (copied unblended), mirrored, and at a third of its opacity over black.
    useScreen(480, 800);
    scene->removeAllChildren();
    Image striped = filled(40, 10, {0, 0, 255, 255});
    for (int y = 0; y < 10; ++y) {
        uint8_t* row = striped.rgba.data() + size_t(y) * 40 * 4;
        row[1] = 255, row[2] = 0;            // green first column
        row[39 * 4] = 255, row[39 * 4 + 2] = 0; // red last column
    }
    RefPtr<Texture> texture = Texture::create(striped, "");
    Sprite* s = Sprite::createWithTexture(texture.get());
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 400);
    scene->addChild(s);
    struct Case {
        const char* what;
        float scaleX;
        uint8_t opacity;
        float x; // where its left edge lands
    };
    for (const Case& c : {Case{"plain", 1, 255, 100}, Case{"mirrored", -1, 255, 60}, Case{"faded", 1, 85, 100}}) {
        s->setScaleX(c.scaleX);
        s->setOpacity(c.opacity);
        frames(1);
        const int y = 800 - 405, left = int(c.x), right = left + 39;
        const int k = c.opacity;
        const Rgb first = pixelAt(renderer->surface(), c.scaleX > 0 ? left : right, y);
        const Rgb middle = pixelAt(renderer->surface(), left + 20, y);
        const Rgb last = pixelAt(renderer->surface(), c.scaleX > 0 ? right : left, y);
        EXPECT_NEAR(first.g, k, 1) << c.what;
        EXPECT_EQ(first.r, 0) << c.what;
        EXPECT_NEAR(middle.b, k, 1) << c.what;
        EXPECT_NEAR(last.r, k, 1) << c.what;
        EXPECT_EQ(last.b, 0) << c.what;
        EXPECT_EQ(pixelAt(renderer->surface(), left - 1, y).b, 0) << c.what << ": nothing left of it";
        EXPECT_EQ(pixelAt(renderer->surface(), right + 1, y).b, 0) << c.what << ": nothing right of it";
    }
}

TEST_F(RenderTest, TintedOrResizedPicturesComeToDrawFromCopiesOfTheirOwnAndLookTheSame) {
    // One pixel a unit. Four coloured squares in a see-through frame, a frame of a sheet: drawn
    // tinted or at another size, the first frame is drawn by SDL's modulated or scaled blit; once
    // the quad has kept its looks a frame, from a copy made for it, pixel for pixel.
    useScreen(480, 800);
    scene->removeAllChildren();
    Image squares(48, 44); // the last columns another frame's
    for (int y = 2; y < 42; ++y)
        for (int x = 2; x < 42; ++x) {
            uint8_t* px = squares.rgba.data() + (size_t(y) * 48 + size_t(x)) * 4;
            const bool right = x >= 22, low = y >= 22;
            px[0] = right && !low ? 40 : 255;
            px[1] = !right ? 200 : 60;
            px[2] = low ? 240 : 20;
            px[3] = 255;
        }
    RefPtr<Texture> texture = Texture::create(squares, "");
    Sprite* s = Sprite::createWithTexture(texture.get());
    s->setTextureRect({0, 0, 44, 44});
    s->setPosition(240, 400);
    scene->addChild(s);
    frames(2);
    const size_t ownBytes = renderer->textureBytes(*texture);
    struct Case {
        const char* what;
        float scale;
        Color3 tint;
    };
    for (const Case& c : {Case{"tinted", 1, {200, 100, 50}}, Case{"shrunk", 0.5f, Color3::white()},
                          Case{"grown and tinted", 1.5f, {128, 128, 255}}}) {
        s->setVisible(true);
        s->setScale(c.scale);
        s->setColor(c.tint);
        frames(1);
        std::vector<Rgb> before;
        const float reach = 10 * c.scale; // from the centre to the middle of each square
        const std::vector<std::pair<int, int>> centres = {
            {int(240 - reach), int(400 - reach)}, {int(240 + reach), int(400 - reach)},
            {int(240 - reach), int(400 + reach)}, {int(240 + reach), int(400 + reach)}};
        for (auto [x, y] : centres)
            before.push_back(pixelAt(renderer->surface(), x, y));
        // Made on a worker: frames go on meanwhile.
        for (int i = 0; i < 1000 && renderer->textureBytes(*texture) <= ownBytes; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(1);
        EXPECT_GT(renderer->textureBytes(*texture), ownBytes) << c.what << ": a copy of its own";
        EXPECT_EQ(renderer->lastFrameStats().plainCopies, renderer->lastFrameStats().copies) << c.what;
        for (size_t i = 0; i < centres.size(); ++i) {
            const Rgb after = pixelAt(renderer->surface(), centres[i].first, centres[i].second);
            EXPECT_NEAR(after.r, before[i].r, 2) << c.what << " square " << i;
            EXPECT_NEAR(after.g, before[i].g, 2) << c.what << " square " << i;
            EXPECT_NEAR(after.b, before[i].b, 2) << c.what << " square " << i;
        }
        // Not drawn so for a while, its copy goes.
        s->setVisible(false);
        frames(200);
        EXPECT_EQ(renderer->textureBytes(*texture), ownBytes) << c.what;
    }
}

TEST_F(RenderTest, AStretchedSeeThroughPictureDrawsItsColoursInsideItsClip) {
    // One pixel a unit. Four squares in a see-through frame, drawn 1.7 times its size in the
    // first frame (before it could have a copy of its own), inside a clip that cuts off its right
    // half: the squares where they belong, the gray backdrop in the frame and past the clip. In
    // a window too, whose frame is drawn into a texture of its own.
    Image squares(100, 100);
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 90; ++x) {
            uint8_t* px = squares.rgba.data() + (size_t(y) * 100 + size_t(x)) * 4;
            px[0] = x < 50 ? 255 : 0, px[1] = y < 50 ? 255 : 0, px[2] = 0, px[3] = 255;
        }
    RefPtr<Texture> texture = Texture::create(squares, "");
    ClipNode* left = ClipNode::create({0, 0, 240, 800});
    Sprite* s = Sprite::createWithTexture(texture.get());
    s->setPosition(240, 400);
    s->setScale(1.7f);
    left->addChild(s);
    scene->addChild(left);
    Stage::get().setWindowPixels(480, 800);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    for (bool inWindow : {false, true}) {
        Stage::get().setRenderer(inWindow ? SdlRenderer::createForWindow(window, false)
                                          : SdlRenderer::createOffscreen(480, 800));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
        ASSERT_TRUE(renderer);
        frames(1);
        EXPECT_EQ(renderer->lastFrameStats().plainCopies, 0) << "stretched, not a copy of its own yet";
        const std::string shot = (std::filesystem::temp_directory_path() /
                                  ("stage-stretch-" + std::to_string(getpid()) + ".png"))
                                     .string();
        ASSERT_TRUE(renderer->saveScreenshot(shot));
        SDL_Surface* png = IMG_Load(shot.c_str());
        std::filesystem::remove(shot);
        ASSERT_TRUE(png);
        struct Probe {
            const char* what;
            int x, y;
            Rgb expected;
        };
        // 1.7 units a texture pixel about (240, 400); y runs down in pixels.
        for (const Probe& p : {Probe{"top left square", 240 - 50, 400 - 40, {255, 255, 0}},
                               Probe{"bottom left square", 240 - 50, 400 + 40, {255, 0, 0}},
                               Probe{"the see-through frame", 240 - 80, 400, {64, 64, 64}},
                               Probe{"past the clip", 240 + 40, 400 + 40, {64, 64, 64}}}) {
            const Rgb got = pixelAt(png, p.x, p.y);
            EXPECT_EQ(got.r, p.expected.r) << p.what << (inWindow ? " in a window" : "");
            EXPECT_EQ(got.g, p.expected.g) << p.what << (inWindow ? " in a window" : "");
            EXPECT_EQ(got.b, p.expected.b) << p.what << (inWindow ? " in a window" : "");
        }
        SDL_FreeSurface(png);
    }
    Stage::get().setRenderer(nullptr);
    renderer = nullptr;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, PicturesCopiedStraightIntoTheFrameComeOutAsSdlDrawsThem) {
    // One pixel a unit. A see-through picture (every alpha across it), the same as a frame with a
    // hole, and an opaque one, drawn at their own size: hanging off the top left corner, cut by a
    // clip, whole, faded, and tinted and faded. Drawn offscreen, they are copied into the frame by the
    // renderer itself; in a window, by SDL. The two frames must match pixel for pixel. (A window's copies are
    // stretched smoothly, an offscreen frame's pixel by pixel: stretched quads are checked against SDL in
    // PixelBlendTest.)
    Image shaded(70, 50), solid(30, 20);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
            uint8_t* px = shaded.rgba.data() + (size_t(y) * 70 + size_t(x)) * 4;
            px[0] = uint8_t(x * 3), px[1] = uint8_t(255 - y * 5), px[2] = uint8_t(x * y);
            px[3] = uint8_t((x * 37 + y * 11) % 256);
        }
    for (size_t i = 0; i < solid.rgba.size(); i += 4)
        solid.rgba[i] = 200, solid.rgba[i + 1] = uint8_t(i), solid.rgba[i + 2] = 40, solid.rgba[i + 3] = 255;
    // The see-through one again as a frame, clear inside and down its left edge: only the columns
    // round the hole are blended (see TextureCopy::openColumns()).
    Image frame = shaded;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x)
            if (x < 3 || (x >= 10 && x < 60 && y >= 8 && y < 42))
                frame.rgba[(size_t(y) * 70 + size_t(x)) * 4 + 3] = 0;
    RefPtr<Texture> seeThrough = Texture::create(shaded, ""), opaque = Texture::create(solid, ""),
                    ring = Texture::create(frame, "");
    scene->removeAllChildren();
    scene->addChild(ColorLayer::create({30, 90, 160, 255}), -1);
    ClipNode* clip = ClipNode::create({200, 300, 45, 33});
    scene->addChild(clip);
    auto add = [&](Node* parent, Texture* texture, Vec2 at) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setAnchorPoint({0, 0});
        s->setPosition(at);
        parent->addChild(s);
        return s;
    };
    add(scene, seeThrough.get(), {-23, 800 - 31}); // off the left and the top
    add(clip, seeThrough.get(), {190, 290});
    add(clip, opaque.get(), {230, 320});
    add(scene, seeThrough.get(), {300, 100});
    add(scene, opaque.get(), {460, -7}); // off the right and the bottom
    add(scene, seeThrough.get(), {100, 500})->setOpacity(90);
    Sprite* tinted = add(scene, seeThrough.get(), {120, 520});
    tinted->setOpacity(200);
    tinted->setColor({80, 200, 30});
    add(scene, ring.get(), {-41, 800 - 20}); // off the left, into the hole, and the top
    add(clip, ring.get(), {215, 300});
    add(scene, ring.get(), {300, 200});
    add(scene, ring.get(), {330, 220})->setOpacity(120); // over the one before, through its hole
    Sprite* tintedRing = add(scene, ring.get(), {300, 600});
    tintedRing->setOpacity(150);
    tintedRing->setColor({250, 100, 60});
    Stage::get().setWindowPixels(480, 800);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Surface* shots[2] = {};
    for (bool inWindow : {false, true}) {
        Stage::get().setRenderer(inWindow ? SdlRenderer::createForWindow(window, false)
                                          : SdlRenderer::createOffscreen(480, 800));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
        ASSERT_TRUE(renderer);
        frames(2);
        EXPECT_EQ(renderer->lastFrameStats().inPlace, inWindow ? 0 : 12);
        const std::string shot =
            (std::filesystem::temp_directory_path() / ("stage-in-place-" + std::to_string(getpid()) + ".png"))
                .string();
        ASSERT_TRUE(renderer->saveScreenshot(shot));
        shots[inWindow] = IMG_Load(shot.c_str());
        std::filesystem::remove(shot);
        ASSERT_TRUE(shots[inWindow]);
    }
    // Compared as RGB: a window's frame has no alpha to keep.
    SDL_Surface* rgb[2] = {SDL_ConvertSurfaceFormat(shots[0], SDL_PIXELFORMAT_RGB24, 0),
                           SDL_ConvertSurfaceFormat(shots[1], SDL_PIXELFORMAT_RGB24, 0)};
    ASSERT_TRUE(rgb[0] && rgb[1]);
    int differ = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
            const uint8_t* ours = static_cast<uint8_t*>(rgb[0]->pixels) + y * rgb[0]->pitch + x * 3;
            const uint8_t* sdls = static_cast<uint8_t*>(rgb[1]->pixels) + y * rgb[1]->pitch + x * 3;
            if (std::memcmp(ours, sdls, 3) != 0 && ++differ <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << int(ours[0]) << "," << int(ours[1]) << ","
                              << int(ours[2]) << ", SDL " << int(sdls[0]) << "," << int(sdls[1]) << ","
                              << int(sdls[2]);
        }
    for (SDL_Surface* s : rgb)
        SDL_FreeSurface(s);
    EXPECT_EQ(differ, 0);
    for (SDL_Surface* shot : shots)
        SDL_FreeSurface(shot);
    Stage::get().setRenderer(nullptr);
    renderer = nullptr;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, AStillPartDrawnFirstIsDrawnFromItsPictureUntilItMovesAgain) {
    // The gray backdrop and a red square held still under a blue square that moves. The picture
    // is taken from the second frame on, a quarter of its rows a frame, and drawn from the sixth:
    // then the red square hidden still shows, and the blue one moves.
    // Drawn after anything else, a still part is drawn as usual.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "drawn first" : "drawn over a fill");
        scene->removeAllChildren();
        if (!first) scene->addChild(ColorLayer::create({0, 0, 0, 255}), -2);
        Layer* still = Layer::create();
        still->addChild(ColorLayer::create({64, 64, 64, 255}));
        Sprite* red = place(still, "red.png", {240, 600}, 4);
        scene->addChild(still, -1);
        Sprite* blue = place(scene, "blue.png", {240, 200}, 4);
        still->setStill(true);
        frames(6);
        if (first) {
            const auto& stats = renderer->lastFrameStats();
            EXPECT_EQ(stats.fills, 0) << "the backdrop is in the picture";
            EXPECT_EQ(stats.copies, 5) << "the picture's four bands and the blue square";
        }
        red->setVisible(false);
        blue->setPosition(400, 200);
        frames(1);
        auto expect = [&](const char* what, int x, int y, Rgb want) {
            const Rgb got = pixelAt(renderer->surface(), x, y);
            EXPECT_EQ(got.r, want.r) << what;
            EXPECT_EQ(got.g, want.g) << what;
            EXPECT_EQ(got.b, want.b) << what;
        };
        const Rgb gray{64, 64, 64}, red3{255, 0, 0}, blue3{0, 0, 255};
        expect("the hidden red square", 120, 100, first ? red3 : gray);
        expect("where the blue square was", 120, 300, gray);
        expect("the blue square", 200, 300, blue3);
        still->setStill(false);
        frames(1);
        expect("the hidden red square, moving again", 120, 100, gray);
        if (!first) continue;
        // A scene readied in place of drawing (the old one held still for it) lets the picture go.
        red->setVisible(true);
        still->setStill(true);
        frames(6);
        red->setVisible(false);
        frames(1);
        expect("the hidden red square, still again", 120, 100, red3);
        ASSERT_TRUE(renderer->beginPrepare(Renderer::Share::InsteadOfDrawing));
        renderer->endPrepare();
        frames(1);
        expect("the hidden red square, its picture let go", 120, 100, gray);
    }
}

TEST_F(RenderTest, ABackdropTooBigToCopyAtOnceIsCopiedInBandsThatMeetWithoutASeam) {
    // A 600x500 picture stretched over a 1200x1000 screen: its copy at that size (4.8 MB) is made
    // in four bands of 250 rows, drawn one under the other. The picture is blocks of 100 rows,
    // each its own colour, so the frame's rows around where bands meet (249-251, 499-501, 749-751)
    // show the block they belong to. Upside down as well.
    scene->removeAllChildren();
    useScreen(1200, 1000);
    ASSERT_TRUE(renderer);
    Image blocks(600, 500);
    const auto colourOf = [](int block) { return Rgb{40 * block, 255 - 40 * block, 100}; };
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x) {
            uint8_t* px = blocks.rgba.data() + (size_t(y) * 600 + size_t(x)) * 4;
            const Rgb c = colourOf(y / 100);
            px[0] = uint8_t(c.r), px[1] = uint8_t(c.g), px[2] = uint8_t(c.b), px[3] = 255;
        }
    RefPtr<Texture> texture = Texture::create(blocks, "");
    Sprite* backdrop = Sprite::createWithTexture(texture.get());
    backdrop->setPosition(240, 200);
    backdrop->setScale(0.8f);
    scene->addChild(backdrop);
    for (const bool upsideDown : {false, true}) {
        SCOPED_TRACE(upsideDown ? "upside down" : "upright");
        backdrop->setFlippedY(upsideDown);
        frames(2);
        EXPECT_EQ(renderer->lastFrameStats().copies, 4) << "four bands";
        EXPECT_EQ(renderer->lastFrameStats().plainCopies, 4);
        for (int y : {0, 249, 250, 251, 499, 500, 501, 749, 750, 751, 999}) {
            const int block = (upsideDown ? 999 - y : y) / 200;
            const Rgb want = colourOf(block), got = pixelAt(renderer->surface(), 600, y);
            EXPECT_EQ(got.r, want.r) << "row " << y;
            EXPECT_EQ(got.g, want.g) << "row " << y;
            EXPECT_EQ(got.b, want.b) << "row " << y;
        }
    }
    // Turned, it is drawn from a copy in one piece, made again for it: its middle where it was.
    backdrop->setFlippedY(false);
    backdrop->setRotation(90);
    frames(1);
    EXPECT_EQ(renderer->lastFrameStats().rotatedCopies, 1);
    const Rgb middle = pixelAt(renderer->surface(), 600, 500);
    EXPECT_EQ(middle.r, colourOf(2).r);
    EXPECT_EQ(middle.g, colourOf(2).g);
}

TEST_F(RenderTest, ABackdropIsCopiedAgainOnlyWhereTheFrameBeforeDrewOverItAndTheFrameComesOutTheSame) {
    // A patterned backdrop under squares that move, turn, hide and fade, a fill and a clip. After
    // each change the frame as drawn from the frame before must equal the same scene drawn whole
    // again. At 240x400 the backdrop is one copy; at 1200x1000, four bands.
    for (const auto& [w, h, pieces] : {std::tuple{240, 400, 1}, std::tuple{1200, 1000, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene->removeAllChildren();
        useScreen(w, h);
        ASSERT_TRUE(renderer);
        const float designHeight = 480.0f * float(h) / float(w);
        const auto pattern = [](int pw, int ph, int seed) {
            Image image(pw, ph);
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) {
                    uint8_t* px = image.rgba.data() + (size_t(y) * size_t(pw) + size_t(x)) * 4;
                    px[0] = uint8_t(x * 7 + seed), px[1] = uint8_t(y * 5), px[2] = uint8_t((x ^ y) * 3),
                    px[3] = 255;
                }
            return image;
        };
        // At the screen's pixels: its copy is made as soon as it is drawn.
        const auto backdropPicture = [&](int seed) {
            RefPtr<Texture> made = Texture::create(pattern(w, h, seed), "");
            made->setDensity(float(w) / 480);
            return made;
        };
        RefPtr<Texture> first = backdropPicture(0), second = backdropPicture(90);
        Sprite* backdrop = place(scene, first.get(), {240, designHeight / 2}, -1);
        RefPtr<Texture> solid = Texture::create(filled(40, 40, {0, 200, 0, 255}), "");
        RefPtr<Texture> glass = Texture::create(filled(60, 30, {200, 0, 200, 128}), "");
        Sprite* moving = place(scene, solid.get(), {100, 100});
        Sprite* turning = place(scene, glass.get(), {300, 300});
        ColorLayer* shade = ColorLayer::create({0, 0, 0, 100});
        shade->setContentSize({200, 120});
        shade->setPosition(40, 400);
        scene->addChild(shade);
        ClipNode* window = ClipNode::create({200, 150, 160, 80});
        Sprite* clipped = place(window, glass.get(), {210, 160});
        scene->addChild(window);
        ColorLayer* under = nullptr;
        frames(6);

        const auto pixels = [&] {
            SDL_Surface* s = renderer->surface();
            std::vector<uint32_t> all(size_t(s->w) * size_t(s->h));
            for (int y = 0; y < s->h; ++y)
                std::memcpy(all.data() + size_t(y) * size_t(s->w),
                            static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
            return all;
        };
        struct Change {
            const char* what;
            std::function<void()> make;
            bool kept; // whether the backdrop is drawn from the frame before
        };
        const std::vector<Change> changes = {
            {"nothing", [] {}, true},
            {"a square moves", [&] { moving->setPosition(180, 260); }, true},
            {"a square is hidden", [&] { moving->setVisible(false); }, true},
            {"a see-through picture turns", [&] { turning->setRotation(30); }, true},
            {"and turns on", [&] { turning->setRotation(137.5f); }, true},
            {"a see-through picture fades", [&] { turning->setOpacity(60); }, true},
            {"a fill goes", [&] { shade->setVisible(false); }, true},
            {"a clipped picture moves in its clip", [&] { clipped->setPosition(330, 220); }, true},
            {"the backdrop moves off the frame's edge", [&] { backdrop->setPosition(250, designHeight / 2); },
             false},
            {"the backdrop comes back", [&] { backdrop->setPosition(240, designHeight / 2); }, false},
            {"its picture is another", [&] { backdrop->setTexture(second.get()); }, false},
            {"another picture in its place, the one before freed",
             [&] {
                 first = backdropPicture(40);
                 backdrop->setTexture(first.get());
                 second = nullptr; // its copy's memory free for the new picture's
             },
             false},
            {"a fill under the backdrop",
             [&] {
                 under = ColorLayer::create({255, 255, 0, 255});
                 scene->addChild(under, -2);
             },
             false},
            {"the fill under it goes", [&] { under->removeFromParent(); }, false},
            {"the square shows again", [&] { moving->setVisible(true); }, true},
        };
        for (const Change& change : changes) {
            change.make();
            frames(1);
            const std::vector<uint32_t> drawn = pixels();
            EXPECT_EQ(renderer->lastFrameStats().keptBackdrop, change.kept ? pieces : 0) << change.what;
            renderer->redrawAll();
            frames(1);
            EXPECT_EQ(renderer->lastFrameStats().keptBackdrop, 0) << change.what;
            const std::vector<uint32_t> whole = pixels();
            size_t differ = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                differ += drawn[i] != whole[i];
            EXPECT_EQ(differ, 0u) << change.what;
        }
    }
}
