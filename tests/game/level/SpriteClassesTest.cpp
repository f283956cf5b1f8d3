/*
 * Creates the two kinds of piece sprite from the loaded level sheets and checks their frames,
 * texture page and carried values. A playing sprite takes its frames from a name and a number
 * range but its page from the level set in the model, so the tests set that level before they
 * create one. A tagged piece shows a single frame and needs no level. Both kinds return null when
 * no frame can be found.
 */
#include "support/GameHarness.h"

#include "level/SWSpritePlayForTexturePacker.h"
#include "level/SWheadestSprite.h"
#include "state/DataImport.h"
#include "state/DataModel.h"

#include "stage/assets/FrameCache.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

// The pieces' sprite classes on a running scene of their own, with the level sheets loaded as the
// mini-games load them.
class SpriteClassesTest : public GameHarness {
protected:
    // The sheets have to be in the frame cache before a test creates a sprite, since frames are
    // looked up by name. The empty scene is there so that sprites added to it are stepped and
    // their animations run.
    void SetUp() override {
        GameHarness::SetUp();
        DataImport::saveFileas(DataImport::kUpdateFile);
        model = DataModel::getInstance();
        for (const char* sheet : {"gameres1.plist", "walkLine.plist", "gameres4.plist"})
            stage::FrameCache::get().loadSheet(sheet);
        stage::Stage::get().run(stage::Scene::create());
    }
    // Gives an empty name for a null sprite or one without a texture, so a comparison fails
    // instead of crashing.
    std::string textureOf(const stage::Sprite* s) const {
        return s && s->getTexture() ? s->getTexture()->getFileName() : "";
    }
    DataModel* model = nullptr;
};

TEST_F(SpriteClassesTest, PlayingSpriteLoopsThroughTheInclusiveFrameRange) {
    model->setGamelevel(1);
    // The name, a number from first to last and ".png" make the frame names, here water1.png and
    // water2.png; each frame lasts 0.3 s.
    auto* water = SWSpritePlayForTexturePacker::createPlay("water", 1, 2, 0.3f, true);
    ASSERT_NE(water, nullptr);
    auto* animate = dynamic_cast<stage::Animate*>(water->getMosquitAnimate());
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->getFrames(), (std::vector<std::string>{"water1.png", "water2.png"}));
    EXPECT_TRUE(animate->isForever());
    EXPECT_EQ(water->getMosquittype(), 0);
    EXPECT_EQ(water->getMosquitnum(), 0);
    EXPECT_FALSE(water->getMosquitstop());
    EXPECT_EQ(textureOf(water), "gameres1.png");
    // Until the first step it already shows the first frame's region, not the whole page.
    stage::SpriteFrame* first = stage::FrameCache::get().findFrame("water1.png");
    // The size is checked before the sprite joins the scene, so no animation step can have set it.
    EXPECT_EQ(water->getContentSize(), first->getOriginalSize());

    scene()->addChild(water);
    frames(2); // an action made outside a frame first steps in the second
    EXPECT_EQ(water->getFrameName(), "water1.png");
    advance(0.3f);
    EXPECT_EQ(water->getFrameName(), "water2.png");
    // With two frames, the next 0.3 s has to wrap round to the first.
    advance(0.3f);
    EXPECT_EQ(water->getFrameName(), "water1.png") << "for ever";
}

TEST_F(SpriteClassesTest, APlayOnceSpriteStopsOnItsLastFrameAndKeepsItsAnimation) {
    model->setGamelevel(3);
    auto* walker = SWSpritePlayForTexturePacker::createPlay("person", 1, 2, 0.3f, false);
    ASSERT_NE(walker, nullptr);
    scene()->addChild(walker);
    // Two frames of 0.3 s are over after 0.6 s, so two seconds leave ample time for a wrong second
    // round to show.
    advance(2);
    EXPECT_EQ(walker->getFrameName(), "person2.png");
    // The sprite still hands out its animation after the end, so callers can ask it whether it is
    // done.
    ASSERT_NE(walker->getMosquitAnimate(), nullptr);
    EXPECT_TRUE(walker->getMosquitAnimate()->isDone());
}

TEST_F(SpriteClassesTest, ThePlayingSpritesTextureIsThePageOfTheRunningLevel) {
    // The pages change between levels 6 and 7 and between 12 and 13, so both sides of each border
    // are listed. Level 3 is the exception inside the first range, and level 0 falls back to the
    // first page.
    for (auto [level, page] : {std::pair{0, "gameres1.png"},
                               {1, "gameres1.png"},
                               {3, "walkLine.png"},
                               {6, "gameres1.png"},
                               {7, "gameres2.png"},
                               {12, "gameres2.png"},
                               {13, "gameres3.png"},
                               {18, "gameres3.png"}})
        EXPECT_STREQ(SWSpritePlayForTexturePacker::textureForLevel(level), page) << "level " << level;

    // On level 3 the walker's page is the street's, whatever batch it joins.
    model->setGamelevel(3);
    auto* batch = stage::SpriteBatch::create("gameres1.png");
    scene()->addChild(batch);
    auto* walker = SWSpritePlayForTexturePacker::createPlay("person", 1, 2, 0.3f, true);
    ASSERT_NE(walker, nullptr);
    batch->addChild(walker);
    EXPECT_EQ(textureOf(walker), "walkLine.png");
    // The page is read again once the animation has stepped, since setting a frame could also have
    // changed the texture.
    frames(2);
    EXPECT_EQ(textureOf(walker), "walkLine.png");
}

TEST_F(SpriteClassesTest, MissingFramesAreLeftOutAndNoFrameAtAllMakesNoSprite) {
    expectErrors();
    model->setGamelevel(1);
    // The range asks for three frames where the sheet has two: the sprite is still made, and only
    // the gap is logged.
    auto* partial = SWSpritePlayForTexturePacker::createPlay("water", 1, 3, 0.3f, true);
    ASSERT_NE(partial, nullptr);
    auto* animate = dynamic_cast<stage::Animate*>(partial->getMosquitAnimate());
    EXPECT_EQ(animate->getFrames().size(), 2u);
    EXPECT_EQ(loggedErrors().size(), 1u) << "the missing water3.png is named";

    // Three ways to end up without frames: an unknown name, a first number above the last, and a
    // null name. Each gives null, so a caller has to test the result.
    EXPECT_EQ(SWSpritePlayForTexturePacker::createPlay("nosuchpiece", 1, 2, 0.3f, true), nullptr);
    EXPECT_EQ(SWSpritePlayForTexturePacker::createPlay("water", 2, 1, 0.3f, true), nullptr) << "empty range";
    EXPECT_EQ(SWSpritePlayForTexturePacker::createPlay(nullptr, 1, 2, 0.3f, true), nullptr);
}

TEST_F(SpriteClassesTest, TaggedPieceShowsItsFrameAndCarriesItsValue) {
    // The second argument becomes both the direction and the colour; after creation the two are
    // separate, as setCandyColour shows below.
    auto* candy = SWheadestSprite::createHeadest("candyred", 4);
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->getFrameName(), "candyred.png");
    EXPECT_EQ(textureOf(candy), "gameres4.png");
    EXPECT_EQ(candy->getDirection(), 4);
    EXPECT_EQ(candy->getCandyColour(), 4);
    EXPECT_EQ(candy->getMosquittype(), 0);
    EXPECT_EQ(candy->getMosquitnum(), 0);
    EXPECT_FALSE(candy->getMosquitstop());
    candy->setCandyColour(2);
    EXPECT_EQ(candy->getDirection(), 4) << "the colour changes alone";

    expectErrors();
    // With a single frame there is nothing to fall back on, so a missing one means no sprite and a
    // logged error.
    EXPECT_EQ(SWheadestSprite::createHeadest("nosuchpiece", 1), nullptr);
    EXPECT_FALSE(loggedErrors().empty());
}
