/*
 * Builds a repeatable scene of sprites, batches and labels, and moves its nodes frame by frame.
 * loadResources has to succeed before buildScene, because the sprites are made by frame name from
 * the sheet it loads. buildScene passes one Dice through every placement, so adding or dropping a
 * draw changes everything placed after it. It may also leave the resource folder pointing at the
 * fonts, so a caller that needs the fixtures again must call loadResources again.
 */
#include "BenchScene.h"

#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/SystemFont.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <filesystem>

namespace bench {

using namespace stage;

namespace {

const char* const kFrames[] = {"red.png", "green.png", "blue.png", "half.png", "trimmed.png"};

// A fixed pseudo-random sequence, so every run draws the same scene.
struct Dice {
    unsigned state = 12345;
    // Unsigned wraparound keeps the state at 32 bits, and bits 8 to 23 pick a value from lo to hi,
    // both ends included. From 12345 the state becomes 3554416254, whose middle bits are 56342, so
    // next(0, 1) gives about 0.86.
    float next(float lo, float hi) {
        state = state * 1103515245u + 12345u;
        return lo + (hi - lo) * float((state >> 8) & 0xffff) / 65535.0f;
    }
};

// The remainders mix the effects without spending a draw on the choice: i = 57 is rotated, tinted
// and faded, while i = 0 is only rotated.
void dress(Sprite* s, int i, Dice& dice) {
    s->setPosition(dice.next(20, 460), dice.next(20, 830));
    s->setScale(dice.next(1.5f, 4.5f));
    if (i % 3 == 0) s->setRotation(dice.next(-180, 180));
    if (i % 4 == 1) s->setColor({uint8_t(dice.next(80, 255)), uint8_t(dice.next(80, 255)), 255});
    if (i % 5 == 2) s->setOpacity(uint8_t(dice.next(60, 220)));
    if (i % 11 == 3) s->setFlippedX(true);
}

// The bundled font when the game's assets are there, else the system copy of it.
std::string fontDir() {
    for (const char* dir : {BENCH_ASSETS_DIR, "/usr/share/fonts/truetype/dejavu"})
        if (std::filesystem::exists(std::filesystem::path(dir) / SystemFonts::kDefaultFont)) return dir;
    // Empty tells buildScene to skip the text labels, so it returns 294 instead of 300.
    return "";
}

} // namespace

bool loadResources() {
    Files::get().setResourceDir(BENCH_FIXTURES_DIR);
    return FrameCache::get().loadSheet("sheet.plist");
}

int buildScene(Node* root) {
    Dice dice;
    int count = 0;
    for (int i = 0; i < 200; ++i, ++count) {
        Sprite* s = Sprite::createWithFrame(kFrames[i % 5]);
        dress(s, i, dice);
        root->addChild(s, i % 3);
    }
    for (int b = 0; b < 2; ++b) {
        SpriteBatch* batch = SpriteBatch::create("sheet.png");
        batch->setPosition(b * 40.0f, b * 60.0f);
        root->addChild(batch, 1);
        for (int i = 0; i < 40; ++i, ++count) {
            Sprite* s = Sprite::createWithFrame(kFrames[(i + b) % 5]);
            // The offset of 7 gives the second batch a different mix of effects from the first.
            // The batch nodes themselves are not counted, only their sprites.
            dress(s, i + 7 * b, dice);
            batch->addChild(s);
        }
    }
    for (int i = 0; i < 14; ++i, ++count) {
        BitmapLabel* label = BitmapLabel::create(i % 2 ? "0101" : "10 A1", "digits.fnt");
        label->setPosition(dice.next(40, 440), dice.next(40, 800));
        label->setScale(dice.next(1, 3));
        label->setColor({255, uint8_t(dice.next(100, 255)), 0});
        root->addChild(label, 2);
    }
    std::string fonts = fontDir();
    if (fonts.empty()) return count;
    // Labels draw their pictures on first use, so the font folder stays the resource folder.
    Files::get().setResourceDir(fonts);
    for (int i = 0; i < 6; ++i, ++count) {
        TextLabel* label = TextLabel::create("Score " + std::to_string(i * 7), "Helvetica-Bold", 30);
        label->setPosition(dice.next(80, 400), dice.next(40, 800));
        if (i % 2) label->setRotation(dice.next(-30, 30));
        label->setOpacity(uint8_t(dice.next(120, 255)));
        root->addChild(label, 3);
    }
    return count;
}

// Indices follow draw order and start at 0, so the first node visited both turns and drifts. At dt
// = 1/60 a turn is 1.5 degrees.
void animate(Node* root, float dt) {
    int i = 0;
    root->walkInDrawOrder([&](Node* n) {
        if (i % 10 == 0) n->setRotation(n->getRotation() + 90 * dt);
        if (i % 7 == 0) n->setPosition(n->getPosition() + Vec2(10 * dt, 0));
        ++i;
    });
}

} // namespace bench
