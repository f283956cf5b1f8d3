// What a denser set's pictures hold once the renderer has its copies, and that a copy made again
// draws the same pixels.
#include "AssetFixture.h"

#include "stage/render/sdl/SdlRenderer.h"
#include "stage/scene/Sprite.h"

#include <SDL_image.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

using namespace stage;
namespace fs = std::filesystem;

namespace {

// The fixtures' 1x and 2x sets, drawn by an offscreen renderer.
class TextureMemoryTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        useScratch({"sheet.plist", "sheet.png", "image.png"});
        fs::create_directories(scratch / "2x");
        for (const char* f : {"sheet.plist", "sheet.png", "image.png"})
            fs::copy_file(fs::path(TEST_FIXTURES_DIR) / "dense" / f, scratch / "2x" / f);
        Files::get().setResourceDir(scratch.string());
    }
    void TearDown() override {
        Stage::get().setRenderer(nullptr);
        Stage::get().setWindowPixels(360, 640);
        AssetTest::TearDown();
    }
    void useWindow(int width) {
        clearCaches();
        Stage::get().setWindowPixels(width, width * 16 / 9);
        Stage::get().setRenderer(SdlRenderer::createOffscreen(width, width * 16 / 9));
        renderer = static_cast<SdlRenderer*>(Stage::get().renderer());
        ASSERT_TRUE(renderer);
    }
    // Writes pixels as a picture of the 2x set.
    static bool saveDense(const Image& pixels, const std::string& name, const fs::path& dir) {
        SDL_Surface* surface = SdlRenderer::surfaceFrom(pixels);
        const bool saved = surface && IMG_SavePNG(surface, (dir / "2x" / name).c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }
    std::vector<uint8_t> screen() const {
        SDL_Surface* s = renderer->surface();
        const auto* p = static_cast<const uint8_t*>(s->pixels);
        return {p, p + size_t(s->pitch) * size_t(s->h)};
    }
    SdlRenderer* renderer = nullptr;
};

} // namespace

TEST_F(TextureMemoryTest, SheetPageHoldsNoPixelsOnceDrawnAndDrawsTheSameWhenCopiedAgain) {
    // The 1x set at its own size, the 2x set reduced as it is decoded, the 2x set enlarged.
    for (int width : {480, 720, 1080}) {
        useWindow(width);
        RefPtr<Node> root = Node::create();
        ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
        for (const char* frame : {"red.png", "half.png", "trimmed.png"}) {
            Sprite* s = Sprite::createWithFrame(frame);
            s->setPosition(100 + 60 * float(root->getChildrenCount()), 400);
            root->addChild(s);
        }
        Sprite* turned = Sprite::createWithFrame("green.png");
        turned->setPosition(240, 600);
        turned->setScale(2.5f);
        turned->setRotation(30);
        root->addChild(turned);
        Sprite* stretched = Sprite::create("image.png");
        stretched->setPosition(240, 200);
        stretched->setScale(3, 9); // drawn whole, stretched: its own pixels serve the stretched copy
        root->addChild(stretched);
        scene->addChild(root.get());
        const Texture* page = FrameCache::get().frame("red.png")->getTexture();
        const Texture* image = stretched->getTexture();

        frames(1);
        EXPECT_EQ(page->heldBytes(), 0u) << width << ": the page's copy is all it needs from its first frame";
        EXPECT_GT(renderer->textureBytes(*page), 0u) << width;
        EXPECT_GT(image->heldBytes(), 0u) << width << ": a whole picture waits to see the size it settles at";
        frames(2);
        EXPECT_EQ(image->heldBytes(), 0u) << width;
        const std::vector<uint8_t> first = screen();

        // The copies dropped (as a new window size does) and made again, from the files, once the
        // stretched picture has settled at its size again.
        page->dropRendererData();
        image->dropRendererData();
        frames(2);
        EXPECT_TRUE(screen() == first) << width;
        EXPECT_TRUE(takeErrors().empty()) << width;
        scene->removeChild(root.get());
    }
}

TEST_F(TextureMemoryTest, PageTooLargeToPrepareHoldsCopiesOfTheFramesDrawnOnly) {
    // A page of the 2x set that, enlarged for a 1080-wide screen, would pass the largest copy.
    Image page(3800, 16);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            uint8_t* p = page.row(y) + size_t(x) * 4;
            p[0] = x < 16 ? 255 : 0;
            p[1] = x >= 16 && x < 3784 ? 255 : 0;
            p[2] = x >= 3784 ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(saveDense(page, "wide.png", scratch));
    std::string frames;
    for (auto [name, x] : {std::pair{"left.png", 0}, std::pair{"right.png", 3784}})
        frames += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                  ",0},{16,16}}</string></dict>";
    write("2x/wide.plist", "<plist><dict><key>frames</key><dict>" + frames +
                               "</dict><key>metadata</key><dict><key>textureFileName</key><string>wide.png"
                               "</string></dict></dict></plist>");

    useWindow(1080);
    ASSERT_TRUE(FrameCache::get().loadSheet("wide.plist"));
    Sprite* left = Sprite::createWithFrame("left.png");
    left->setPosition(120, 400);
    Sprite* right = Sprite::createWithFrame("right.png");
    right->setPosition(360, 400);
    right->setScale(2);
    right->setRotation(30);
    scene->addChild(left);
    scene->addChild(right);
    const Texture* wide = left->getTexture();
    EXPECT_EQ(wide->heldBytes(), 0u) << "the page is never decoded whole";
    this->frames(1);
    EXPECT_EQ(renderer->textureBytes(*wide), size_t(2 * 18 * 18 * 4))
        << "a copy of each frame drawn, 16 -> 18";
    EXPECT_EQ(wide->heldBytes(), 0u);
    SDL_Surface* s = renderer->surface();
    auto at = [&](float x, float y) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) +
                        size_t(1920 - int(y * 2.25f)) * size_t(s->pitch) + size_t(x * 2.25f) * 4;
        return std::array<int, 3>{p[2], p[1], p[0]}; // ARGB in memory as B, G, R, A
    };
    EXPECT_EQ(at(120, 400), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(360, 400), (std::array<int, 3>{0, 0, 255}));
    const std::vector<uint8_t> first = screen();
    wide->dropRendererData(); // the page's pixels are gone: each frame is decoded again on its own
    this->frames(1);
    EXPECT_TRUE(screen() == first);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(TextureMemoryTest, BackdropDecodedAtItsDrawnSizeDrawsAsOneStretchedFromItsOwnSize) {
    // A 2x picture as wide as the view (480 x 16 units), stretched to the height of a 720-wide
    // screen, 1.5 pixels a unit.
    Image pixels(960, 32);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint8_t* p = pixels.row(y) + size_t(x) * 4;
            p[0] = uint8_t(x * 7 + y * 31);
            p[1] = uint8_t(x ^ y * 13);
            p[2] = uint8_t(y * 8);
            p[3] = 255;
        }
    ASSERT_TRUE(saveDense(pixels, "backdrop.png", scratch));
    std::vector<uint8_t> shots[2];
    for (bool backdrop : {false, true}) {
        useWindow(720);
        const float height = Stage::get().getVisibleSize().height;
        if (backdrop) {
            ASSERT_TRUE(TextureCache::get().loadBackdrop("backdrop.png", height));
        }
        Sprite* picture = Sprite::create("backdrop.png");
        ASSERT_TRUE(picture);
        picture->setPosition(240, height / 2);
        picture->setScaleY(height / 16);
        scene->addChild(picture);
        if (backdrop) {
            EXPECT_EQ(picture->getTexture()->heldBytes(), size_t(720 * 1280 * 4)) << "never at 960 x 32";
        }
        frames(1);
        EXPECT_EQ(picture->getTexture()->heldBytes(), 0u) << backdrop;
        // (with the lead column an opaque copy has on the software renderer)
        EXPECT_EQ(renderer->textureBytes(*picture->getTexture()), size_t(721 * 1280 * 4)) << backdrop;
        shots[backdrop] = screen();
        scene->removeChild(picture);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
}

TEST_F(TextureMemoryTest, QuadsFarFromTheScreenHoldNoCopyAndThoseNearItAreReadiedAside) {
    // Pictures of one colour each, at one pixel a unit: one half a screen's width and more to the
    // right of the screen, one just beside it, and the same readied as part of an incoming scene.
    useWindow(480);
    const Image red = filled(64, 64, {255, 0, 0, 255});
    RefPtr<Texture> farTexture = Texture::create(red, ""), nearTexture = Texture::create(red, "");
    Sprite* far = Sprite::createWithTexture(farTexture.get());
    far->setPosition(480 + 300, 400);
    Sprite* beside = Sprite::createWithTexture(nearTexture.get());
    beside->setPosition(480 + 100, 400);
    scene->addChild(far);
    scene->addChild(beside);
    frames(2);
    EXPECT_EQ(renderer->textureBytes(*farTexture), 0u);
    EXPECT_EQ(renderer->textureBytes(*nearTexture), size_t(65 * 64 * 4)) << "ready before it scrolls in";

    far->setPosition(240, 400);
    frames(1);
    SDL_Surface* s = renderer->surface();
    const auto* centre =
        static_cast<const uint8_t*>(s->pixels) + size_t(s->h - 400) * size_t(s->pitch) + 240 * 4;
    EXPECT_EQ((std::array<int, 3>{centre[2], centre[1], centre[0]}), (std::array<int, 3>{255, 0, 0}));

    RefPtr<Texture> incomingFar = Texture::create(red, "");
    Scene* next = Scene::create();
    Sprite* offPage = Sprite::createWithTexture(incomingFar.get());
    offPage->setPosition(-700, 400);
    next->addChild(offPage);
    Stage::get().replace(next, 0.2f);
    frames(20);
    EXPECT_EQ(renderer->textureBytes(*incomingFar), 0u) << "not readied either";
}

TEST_F(TextureMemoryTest, PictureLoadedToBeDecodedWhenDrawnHoldsNothingUntilItComesNear) {
    useWindow(480);
    const auto shot = [&](bool whenDrawn) {
        clearCaches();
        Sprite* picture = nullptr;
        {
            std::optional<TextureCache::DecodeWhenDrawn> later;
            if (whenDrawn) later.emplace();
            picture = Sprite::create("image.png");
        }
        scene->addChild(picture);
        picture->setScale(8);
        picture->setPosition(whenDrawn ? 2000 : 240, 400);
        frames(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // time for a decode, had it begun
        if (whenDrawn) {
            EXPECT_EQ(picture->getTexture()->heldBytes(), 0u) << "not decoded while far";
            picture->setPosition(240 + 480, 400); // beside the screen: decoded and readied aside
            for (int i = 0; i < 1000 && renderer->textureBytes(*picture->getTexture()) == 0; ++i) {
                frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // workers run at a lower priority
            }
            EXPECT_GT(renderer->textureBytes(*picture->getTexture()), 0u);
            picture->setPosition(240, 400);
            frames(3); // as long on screen as the other
        }
        std::vector<uint8_t> pixels = screen();
        scene->removeChild(picture);
        return pixels;
    };
    EXPECT_TRUE(shot(true) == shot(false));

    // A file that turns out unreadable once it is decoded logs once and draws as nothing.
    const std::string bytes = *Files::readFile((scratch / "image.png").string());
    std::ofstream(scratch / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    clearCaches();
    Sprite* cut = nullptr;
    {
        TextureCache::DecodeWhenDrawn later;
        cut = Sprite::create("cut.png");
    }
    ASSERT_TRUE(cut);
    cut->setPosition(240, 400);
    scene->addChild(cut);
    frames(2);
    EXPECT_EQ(takeErrors().size(), 1u);
}

TEST_F(TextureMemoryTest, BigPictureOfADenserSetIsDecodedAtItsCopysSizeAndDrawsTheSame) {
    // A 2x picture of over a million pixels on a 720-wide screen (1.5 pixels a unit): held at
    // three quarters of its size from the start, drawn as the same pixels held whole would be.
    Image pixels(1100, 1000);
    uint32_t seed = 7;
    for (size_t i = 0; i < pixels.rgba.size(); ++i)
        pixels.rgba[i] = i % 4 == 3 ? 255 : uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(saveDense(pixels, "big.png", scratch));
    std::vector<uint8_t> shots[2];
    for (bool fromFile : {true, false}) {
        useWindow(720);
        RefPtr<Texture> texture =
            fromFile ? TextureCache::get().load("big.png") : Texture::create(pixels, "");
        ASSERT_TRUE(texture);
        texture->setDensity(2);
        if (fromFile) {
            EXPECT_EQ(texture->heldBytes(), size_t(825 * 750 * 4)) << "never at 1100 x 1000";
        }
        Sprite* picture = Sprite::createWithTexture(texture.get());
        picture->setPosition(240, 400);
        scene->addChild(picture);
        frames(1);
        shots[fromFile] = screen();
        scene->removeChild(picture);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
}

TEST_F(TextureMemoryTest, HugeSheetOfADenserSetIsCopiedInPiecesCutFromItsPixelsAtTheScreensScale) {
    // A 3x page of eight million pixels on a 1080-wide screen (2.25 pixels a unit): its copy
    // would be 3000 x 1500, made in one step. Two pictures of it are drawn: only their pieces are
    // copied, cut from the pixels decoded at that scale, and they draw as the whole copy does.
    // From the file, a third piece is begun while a screen is readied, too big for that frame's
    // share, and finished when drawn; the pixels it reads are taken away in between (as a copy of
    // the whole page at that size would take them): it is decoded again, and draws as the copy of
    // the whole page does.
    Image pixels(4000, 2000);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint8_t* px = pixels.rgba.data() + (size_t(y) * size_t(pixels.width) + size_t(x)) * 4;
            px[0] = uint8_t(x / 7), px[1] = uint8_t(y / 5), px[2] = uint8_t((x + y) / 11), px[3] = 255;
        }
    fs::create_directories(scratch / "3x");
    SDL_Surface* surface = SdlRenderer::surfaceFrom(pixels);
    ASSERT_TRUE(surface && IMG_SavePNG(surface, (scratch / "3x" / "huge.png").c_str()) == 0);
    SDL_FreeSurface(surface);
    std::vector<uint8_t> shots[2], lateShots[2];
    for (bool fromFile : {true, false}) {
        useWindow(1080);
        RefPtr<Texture> texture = fromFile ? TextureCache::get().load("huge.png") : Texture::create(pixels, "");
        ASSERT_TRUE(texture);
        texture->setDensity(3);
        RefPtr<Node> root = Node::create();
        for (const Rect& part : {Rect{120, 90, 300, 210}, Rect{2500, 1300, 420, 360}}) {
            Sprite* s = Sprite::createWithTexture(texture.get());
            s->setTextureRect(part);
            s->setPosition(120 + 240 * float(root->getChildrenCount()), 400);
            root->addChild(s);
        }
        scene->addChild(root.get());
        frames(2);
        shots[fromFile] = screen();
        if (fromFile) {
            EXPECT_LT(renderer->textureBytes(*texture), size_t(1) << 20) << "the pieces drawn, not 18 MB";
            EXPECT_EQ(texture->heldBytes(), size_t(3000 * 1500 * 4)) << "held at the screen's scale";
        }
        scene->removeChild(root.get());
        Sprite* late = Sprite::createWithTexture(texture.get());
        late->setTextureRect({1700, 500, 1000, 700}); // 750 x 525 at the screen's scale
        late->setPosition(240, 400);                  // centred on (540, 1020)
        scene->addChild(late);
        ASSERT_TRUE(renderer->beginPrepare(Renderer::Share::BesideDrawing));
        scene->visit(*renderer, Transform(), 255);
        const bool ready = renderer->endPrepare();
        if (fromFile) {
            EXPECT_FALSE(ready) << "more than a frame's share";
            EXPECT_TRUE(texture->hasPixelsAt({3000, 1500}));
            EXPECT_EQ(texture->resampledTo({3000, 1500}).width, 3000);
            EXPECT_FALSE(texture->hasPixelsAt({3000, 1500}));
        }
        frames(1);
        lateShots[fromFile] = screen();
        scene->removeChild(late);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
    // Decoded again from the file, the piece's pixels are those of the whole page at the screen's
    // scale, but on its very edge, where the resampling reaches past it.
    const int pitch = renderer->surface()->pitch;
    const int left = 540 - 375, top = 1020 - 262, right = left + 749, bottom = top + 524;
    int differ = 0, offEdge = 0;
    for (size_t i = 0; i + 4 <= lateShots[0].size(); i += 4)
        if (std::memcmp(&lateShots[0][i], &lateShots[1][i], 4) != 0) {
            ++differ;
            const int y = int(i / size_t(pitch)), x = int(i % size_t(pitch)) / 4;
            if (x != left && x != right && y != top && y != bottom) ++offEdge;
        }
    EXPECT_LT(differ, 100);
    EXPECT_EQ(offEdge, 0);
}
