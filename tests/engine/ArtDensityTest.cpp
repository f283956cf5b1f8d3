// The sets of pictures at 1x, 2x and 3x: which one a screen gets, and that a denser set changes
// the pixels but no size, offset or box in design units.
#include "AssetFixture.h"

#include "stage/assets/ArtSet.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/NineSlice.h"
#include "stage/scene/Sprite.h"

using namespace stage;
namespace fs = std::filesystem;

namespace {

class ArtDensityTest : public AssetTest {
protected:
    void TearDown() override {
        Stage::get().setWindowPixels(360, 640);
        AssetTest::TearDown();
    }
    // The fixtures as the 1x set, their doubled copies (but for image.png) as the 2x set.
    void useTwoSets() {
        useScratch({"sheet.plist", "sheet.png", "digits.fnt", "digits.png", "image.png"});
        fs::create_directories(scratch / "2x");
        for (const char* f : {"sheet.plist", "sheet.png", "digits.fnt", "digits.png"})
            fs::copy_file(fs::path(TEST_FIXTURES_DIR) / "dense" / f, scratch / "2x" / f);
        Files::get().setResourceDir(scratch.string());
    }
    struct Drawn {
        std::string file;
        float density;
        Rect src, dst;
    };
    // What a small screen draws, with the window at this many pixels wide.
    std::vector<Drawn> draw(int windowWidth) {
        clearCaches();
        Stage::get().setWindowPixels(windowWidth, windowWidth * 16 / 9);
        EXPECT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
        RefPtr<Node> root = Node::create();
        Sprite* framed = Sprite::createWithFrame("trimmed.png");
        Sprite* whole = Sprite::create("image.png");
        BitmapLabel* label = BitmapLabel::create("01 A", "digits.fnt");
        NineSlice* slice = NineSlice::createWithFrame("red.png", Rect(4, 4, 8, 8));
        ImageButton* button = ImageButton::createWithFrames("half.png", "half.png", nullptr);
        slice->setPreferredSize({40, 30});
        for (Node* n : std::initializer_list<Node*>{framed, whole, label, slice, button}) {
            EXPECT_TRUE(n);
            if (n) root->addChild(n);
        }
        sizes = {framed->getContentSize(), whole->getContentSize(), label->getContentSize(),
                 slice->getContentSize(), button->getContentSize()};
        RecordingRenderer r;
        r.render(root.get());
        std::vector<Drawn> out;
        for (const auto& q : r.quads)
            out.push_back({q.texture->getFileName(), q.texture->getDensity(), q.src, q.dst});
        AutoreleasePool::current().drain();
        return out;
    }
    std::vector<Size> sizes;
};

} // namespace

TEST_F(ArtDensityTest, ScreenGetsTheClosestSetAtOrAboveItsDensity) {
    useScratch({});
    fs::create_directories(scratch / "2x");
    fs::create_directories(scratch / "3x");
    Files& files = Files::get();
    files.setResourceDir(scratch.string());
    const std::pair<float, int> cases[] = {{0.5f, 1}, {0.75f, 1}, {1.0f, 1},  {1.0004f, 1}, {1.2f, 2},
                                           {1.5f, 2}, {2.0f, 2},  {2.25f, 3}, {3.0f, 3},    {4.5f, 3},
                                           {0, 1},    {-1, 1},    {NAN, 1}};
    for (auto [ppu, want] : cases) {
        files.chooseArtFor(ppu);
        EXPECT_EQ(files.artDensity(), want) << ppu;
    }
    // A set that is not there is not chosen: the next less dense one is.
    files.chooseArtFor(2.25f);
    fs::remove(scratch / "3x");
    files.setResourceDir(scratch.string());
    EXPECT_EQ(files.artDensity(), 2);
    // The window decides: 1080 pixels across 480 units.
    Stage::get().setWindowPixels(1080, 2340);
    EXPECT_EQ(files.artDensity(), 2);
    Stage::get().setWindowPixels(480, 854);
    EXPECT_EQ(files.artDensity(), 1);
}

TEST_F(ArtDensityTest, DenserSetDrawsTheSameDesignWithMorePixels) {
    useTwoSets();
    auto one = draw(360);
    auto oneSizes = sizes;
    auto two = draw(960);
    ASSERT_EQ(one.size(), two.size());
    EXPECT_EQ(sizes, oneSizes);
    EXPECT_EQ(oneSizes[0], Size(16, 12));
    for (size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one[i].dst, two[i].dst) << "boxes and positions stay in design units";
        float k = two[i].density / one[i].density;
        const Rect& a = one[i].src;
        const Rect& b = two[i].src;
        EXPECT_EQ(b, Rect(a.minX() * k, a.minY() * k, a.size.width * k, a.size.height * k));
        EXPECT_EQ(one[i].density, 1);
    }
    // image.png is only in the 1x set: it comes from there, as it is.
    for (const auto& q : two)
        EXPECT_EQ(q.density, q.file == "image.png" ? 1 : 2) << q.file;
}

TEST_F(ArtDensityTest, ChangingSetsLeavesLoadedArtAndLoadsTheNewSetAfterwards) {
    useTwoSets();
    Stage::get().setWindowPixels(360, 640);
    RefPtr<Texture> image = TextureCache::get().load("digits.png");
    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    RefPtr<Texture> page = FrameCache::get().findFrame("red.png")->getTexture();
    ASSERT_TRUE(BitmapFontCache::get().load("digits.fnt"));
    Stage::get().setWindowPixels(960, 1706);
    // What is loaded stays as it is; a loaded sheet's page is still what its name gives.
    EXPECT_EQ(FrameCache::get().findFrame("red.png")->getTexture(), page.get());
    EXPECT_EQ(TextureCache::get().load("sheet.png"), page.get());
    EXPECT_EQ(image->getImage().width, 32) << "a released picture decodes again from its own set";
    // What is loaded from now on comes from the new set, measuring the same.
    Texture* after = TextureCache::get().load("digits.png");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->getDensity(), 2);
    EXPECT_EQ(after->getContentSize(), image->getContentSize());
    BitmapFont* denser = BitmapFontCache::get().load("digits.fnt");
    ASSERT_TRUE(denser);
    EXPECT_EQ(denser->getTexture()->getDensity(), 2);
    EXPECT_EQ(denser->getLineHeight(), 16);
    EXPECT_EQ(denser->glyph('1')->xAdvance, 7);
    EXPECT_EQ(denser->kerning('0', '1'), -2);
    // A sheet loaded again while its old page is on screen reads the sheet of the page's set ...
    FrameCache::get().unloadSheet("sheet.plist");
    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    EXPECT_EQ(FrameCache::get().findFrame("red.png")->getTexture(), page.get());
    EXPECT_EQ(FrameCache::get().findFrame("red.png")->getRect(), Rect(0, 0, 16, 16));
    // ... and once nothing shows it any more, the new set's.
    FrameCache::get().unloadSheet("sheet.plist");
    page = nullptr;
    AutoreleasePool::current().drain();
    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    EXPECT_EQ(FrameCache::get().findFrame("red.png")->getTexture()->getDensity(), 2);
    EXPECT_EQ(FrameCache::get().findFrame("red.png")->getOriginalSize(), Size(16, 16));
}

TEST_F(ArtDensityTest, SheetOrFontWhosePageIsFromAnotherSetIsRefused) {
    useTwoSets();
    fs::remove(scratch / "2x" / "sheet.png");
    fs::remove(scratch / "2x" / "digits.png");
    Stage::get().setWindowPixels(960, 1706);
    expectErrors = true;
    EXPECT_FALSE(FrameCache::get().loadSheet("sheet.plist"));
    EXPECT_FALSE(BitmapFontCache::get().load("digits.fnt"));
    auto logged = takeErrors();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("another set"), std::string::npos) << logged[0];
}
