/*
 * Checks the layout of sprites, batches, labels and nine-slices by their sizes, boxes and
 * converted points, and by the quads a RecordingRenderer collects. SpriteTest loads a sheet first,
 * so its tests can name frames of it; TextLabelTest looks for a font instead and skips its tests
 * when there is none. y counts upward in nodes but downward in textures, so a top-left corner has
 * different numbers in src and dst. Warnings are counted over a whole test, so a count includes
 * what earlier lines raised.
 */
#include "AssetFixture.h"

#include "stage/actions/Animate.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/NineSlice.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

using namespace stage;

namespace {

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

} // namespace

class SpriteTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its frames.
        ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    }
};

TEST_F(SpriteTest, FramesSetSizeAndName) {
    Sprite* s = Sprite::createWithFrame("red.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    ASSERT_TRUE(s->setFrame("trimmed.png"));
    EXPECT_EQ(s->getFrameName(), "trimmed.png");
    EXPECT_EQ(s->describeFrame(), "trimmed.png") << "tree dumps show the frame";
    EXPECT_EQ(s->getContentSize(), Size(16, 12)) << "the content size is the original, untrimmed size";
    // The sheet holds only 8x8 pixels of this 16x12 picture, so layout must go by the content size
    // and not by the texture rect.
    EXPECT_EQ(s->getTextureRect(), Rect(48, 0, 8, 8));
    ASSERT_TRUE(s->setTexture("image.png"));
    EXPECT_EQ(s->getFrameName(), "image.png");
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    s->setTextureRect({0, 0, 8, 4});
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
}

TEST_F(SpriteTest, BoundingBoxAndConversionThroughABatch) {
    SpriteBatch* batch = SpriteBatch::create("sheet.png");
    batch->setPosition(100, 200);
    batch->setScale(2);
    batch->setRotation(90);
    scene->addChild(batch);
    Sprite* s = Sprite::createWithFrame("red.png");
    s->setAnchorPoint({0, 0});
    s->setScale(1.5f, 1);
    s->setPosition(10, 0);
    batch->addChild(s);

    // The box is in the batch's space: the sprite's own scale makes 16 into 24, while the batch's
    // scale, turn and position play no part.
    expectNear(s->boundingBox(), Rect(10, 0, 24, 16));
    // A quarter turn clockwise maps the batch's (x, y) to (y, -x), then it doubles and moves.
    struct Case {
        Vec2 local, world;
    };
    // For (16, 16): scaled to (24, 16), moved to (34, 16), turned to (16, -34), doubled to (32,
    // -68) and moved by (100, 200) to (132, 132).
    for (const Case& c : {Case{{0, 0}, {100, 180}}, Case{{16, 16}, {132, 132}}, Case{{16, 0}, {100, 132}}}) {
        expectNear(s->convertToWorldSpace(c.local), c.world, "to world");
        expectNear(s->convertToNodeSpace(c.world), c.local, "to node");
    }
    expectNear(s->nodeToWorldTransform().applyRect({0, 0, 16, 16}), Rect(100, 132, 32, 48));

    // Anchor in the middle and a rotation of its own: the box grows to the rotated square's bounds.
    s->setAnchorPoint({0.5f, 0.5f});
    s->setScale(1);
    s->setRotation(45);
    // Half the diagonal of a 16x16 square, about 11.3; the box is centred on the position (10, 0).
    float half = 8 * std::sqrt(2.0f);
    expectNear(s->boundingBox(), Rect(10 - half, -half, 2 * half, 2 * half));
    expectNear(s->convertToWorldSpace({8, 8}), {100, 180}, "the anchor sits on the position");
}

TEST_F(SpriteTest, BatchWarnsOnceAboutAForeignTexture) {
    SpriteBatch* batch = SpriteBatch::create("sheet.png");
    scene->addChild(batch);
    batch->addChild(Sprite::createWithFrame("red.png"));
    // A frame of the sheet and the whole sheet file share one texture, so both belong in the
    // batch.
    batch->addChild(Sprite::create("sheet.png"));
    EXPECT_TRUE(warnings.empty());
    Sprite* stranger = Sprite::create("image.png");
    batch->addChild(stranger);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("image.png"), std::string::npos);
    batch->addChild(Sprite::create("other.png"));
    // This sprite fits when it is added and stops fitting afterwards. The batch has warned already
    // and stays quiet, so it takes the second batch below to show that such a change is noticed.
    Sprite* turned = Sprite::createWithFrame("blue.png");
    batch->addChild(turned);
    turned->setTexture("image.png");
    EXPECT_EQ(warnings.size(), 1u);

    SpriteBatch* second = SpriteBatch::create("sheet.png");
    scene->addChild(second);
    Sprite* later = Sprite::createWithFrame("green.png");
    second->addChild(later);
    later->setTexture("image.png");
    EXPECT_EQ(warnings.size(), 2u) << "a sprite that changes texture inside a batch is noticed too";
}

TEST_F(SpriteTest, BitmapLabelSizesAndPlacesGlyphs) {
    struct Case {
        const char* text;
        float width;
        Size size;
    };
    // '0' advances 9, '1' advances 7, "01" kerns by -2, ' ' advances 4; a line is 16 high.
    for (const Case& c :
         {Case{"", 0, {0, 0}}, Case{"0", 0, {9, 16}}, Case{"01", 0, {14, 16}}, Case{"0\n011", 0, {21, 32}},
          Case{"00 00 0", 0, {53, 16}}, Case{"00 00 0", 40, {40, 32}}, Case{"00 00 0", 20, {20, 48}},
          Case{"000", 10, {10, 16}}}) {
        // A given width becomes the label's width whatever the text needs. "00 00" takes 18 + 4 +
        // 18 = 40 and just fits in 40, so only the last word wraps; in 20 each word gets its own
        // line. "000" needs 27 but is one word, so it stays whole on one line in 10.
        BitmapLabel* label = BitmapLabel::create(c.text, "digits.fnt", c.width);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), c.size) << '"' << c.text << "\" in width " << c.width;
    }

    BitmapLabel* label = BitmapLabel::create("01", "digits.fnt", 30, TextAlign::Right);
    EXPECT_TRUE(label->isCascadeOpacity());
    RecordingRenderer r;
    r.render(label);
    ASSERT_EQ(r.quads.size(), 2u);
    // Right-aligned in 30: the line of 14 starts at 16; '1' sits 9 - 2 + 1 further on.
    EXPECT_EQ(r.quads[0].dst, Rect(16, 2, 8, 12));
    EXPECT_EQ(r.quads[1].dst, Rect(24, 2, 6, 12));
    EXPECT_EQ(r.quads[1].src, Rect(8, 0, 6, 12));
    // New text is laid out again in the width of 30 given at creation.
    label->setString("1");
    std::string dumped;
    EXPECT_TRUE(label->describeText(dumped));
    EXPECT_EQ(dumped, "1");
    EXPECT_EQ(label->getContentSize(), Size(30, 16));

    BitmapLabel* unknown = BitmapLabel::create("0Z", "digits.fnt");
    EXPECT_EQ(unknown->getContentSize(), Size(9, 16)) << "a character the font lacks takes no room";
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    NineSlice* bar = NineSlice::createWithFrame("red.png", {4, 4, 8, 8});
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getContentSize(), Size(16, 16));
    bar->setPreferredSize({40, 24});
    RecordingRenderer r;
    r.render(bar);
    ASSERT_EQ(r.quads.size(), 9u);
    // The nine pieces must cover 40 x 24 = 960 in all; a gap or an overlap would change the sum.
    float area = 0;
    for (const auto& q : r.quads)
        area += q.dst.size.width * q.dst.size.height;
    EXPECT_FLOAT_EQ(area, 40 * 24);
    // The texture's top-left corner lands unscaled at the node's top-left.
    EXPECT_EQ(r.quads[0].src, Rect(0, 0, 4, 4));
    EXPECT_EQ(r.quads[0].dst, Rect(0, 20, 4, 4));
    EXPECT_EQ(r.quads[4].src, Rect(4, 4, 8, 8));
    // The middle gets what the borders of 4 leave: 40 - 8 = 32 by 24 - 8 = 16.
    EXPECT_EQ(r.quads[4].dst, Rect(4, 4, 32, 16));

    // Narrower than its two side caps: the caps shrink and the middle column goes.
    bar->setPreferredSize({4, 24});
    r.render(bar);
    // The caps want 4 + 4 but have 4, so each gets 2; two columns of three rows make six quads.
    ASSERT_EQ(r.quads.size(), 6u);
    EXPECT_EQ(r.quads[0].dst, Rect(0, 20, 2, 4));
    bar->setPreferredSize({0, 24});
    r.render(bar);
    EXPECT_TRUE(r.quads.empty());
}

class TextLabelTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The bundled font lives in the game's assets; the system copy stands in until it is there.
        for (const char* dir : {TEST_ASSETS_DIR, "/usr/share/fonts/truetype/dejavu"})
            if (std::filesystem::exists(std::filesystem::path(dir) / SystemFonts::kDefaultFont)) {
                Files::get().setResourceDir(dir);
                return;
            }
        GTEST_SKIP() << "no " << SystemFonts::kDefaultFont << " to draw text with";
    }
};

TEST_F(TextLabelTest, ContentSizeNeedsNoRenderer) {
    ASSERT_EQ(Stage::get().renderer(), nullptr);
    TextLabel* one = TextLabel::create("Tidy 42", "Helvetica-Bold", 30);
    ASSERT_TRUE(one);
    Size s = one->getContentSize();
    // Wide bounds, because the exact width belongs to the font; the later checks compare with this
    // size instead.
    EXPECT_GT(s.width, 60);
    EXPECT_LT(s.width, 160);
    EXPECT_GT(s.height, 30);
    EXPECT_LT(s.height, 45);
    EXPECT_EQ(TextLabel::create("Tidy 42", "STHeitiK-Light", 30)->getContentSize(), s)
        << "every system font name maps to the bundled font";
    EXPECT_EQ(TextLabel::create("Tidy 42\nTidy 42", "Helvetica-Bold", 30)->getContentSize(),
              Size(s.width, 2 * s.height));
    EXPECT_EQ(TextLabel::create("Tidy 42", "Helvetica-Bold", 30, {200, 100})->getContentSize(),
              Size(200, 100));
    // A width that holds one word breaks the text into three lines.
    TextLabel* wrapped = TextLabel::create("Tidy Tidy Tidy", "Helvetica-Bold", 30, {s.width, 0});
    // A height of 0 leaves the height to the text, unlike the fixed 200 x 100 above. The breaks
    // are layout only: getString gives the text back without them.
    EXPECT_EQ(wrapped->getContentSize(), Size(s.width, 3 * s.height));
    EXPECT_EQ(wrapped->getString(), "Tidy Tidy Tidy");
    one->setString("");
    EXPECT_EQ(one->getContentSize(), Size(0, 0));
    EXPECT_TRUE(one->isCascadeOpacity());
}

TEST_F(TextLabelTest, MissingBundledFontLogsOneError) {
    SystemFonts::get().setBundledFont("gone.ttf");
    EXPECT_EQ(TextLabel::create("x", "Helvetica-Bold", 30), nullptr);
    // Put back before the assertion, which leaves the test when it fails and would let later tests
    // look for the missing font.
    SystemFonts::get().setBundledFont(SystemFonts::kDefaultFont);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gone.ttf"), std::string::npos);
    // TearDown fails a test for logged errors unless this is set.
    expectErrors = true;
}

TEST_F(SpriteTest, AnAnimationThroughPictureFilesKeepsEachPictureItShowed) {
    // Each picture decoded once: coming round again finds the same texture, with whatever the
    // renderer made of it.
    Sprite* s = Sprite::create("image.png");
    scene->addChild(s);
    s->runAction(Animate::create({"image.png", "digits.png"}, 0.1f, Animate::kForever));
    // Every picture is on its way from the start, not decoded on the frame that first shows it.
    Texture* coming = TextureCache::get().find("digits.png");
    ASSERT_TRUE(coming);
    // A picture lasts 0.1 s, which is six frames. After 2 frames the first one shows, after 8 the
    // second, after 14 the first again; starting with 2 keeps each check away from the moment of
    // change.
    frames(2);
    Texture* first = s->getTexture();
    frames(6);
    ASSERT_EQ(s->getTexture(), coming);
    EXPECT_EQ(TextureCache::get().find("image.png"), first) << "still held while the animation runs";
    frames(6);
    EXPECT_EQ(s->getTexture(), first);
}
