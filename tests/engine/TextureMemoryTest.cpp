// What a denser set's pictures hold once the renderer has its copies, and that a copy made again
// draws the same pixels.
#include "AssetFixture.h"

#include "stage/render/sdl/SdlRenderer.h"
#include "stage/scene/Sprite.h"

#include <cstring>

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
