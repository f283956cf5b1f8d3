/*
 * Makes a sprite that is already animating when the caller receives it. The current level in
 * DataModel picks the page texture, the numbered names are filtered down to the loaded frames, and
 * the resulting animation is started and kept. If either the page or the animation fails, no
 * sprite is handed out.
 */
#include "level/SWSpritePlayForTexturePacker.h"

#include "state/DataModel.h"

#include "stage/assets/FrameCache.h"
#include "stage/base/Log.h"

#include <string>
#include <vector>

SWSpritePlayForTexturePacker* SWSpritePlayForTexturePacker::createPlay(const char* name, int first, int last,
                                                                       float delay, bool forever) {
    auto* sprite = new SWSpritePlayForTexturePacker();
    if (!sprite->playInit(name, first, last, delay, forever)) {
        // Not yet autoreleased, so a failed sprite has to be deleted here.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

const char* SWSpritePlayForTexturePacker::textureForLevel(int level) {
    // Tested first because level 3 would otherwise fall into the range up to 6.
    if (level == 3) return "walkLine.png";
    if (level <= 6) return "gameres1.png";
    if (level <= 12) return "gameres2.png";
    return "gameres3.png";
}

bool SWSpritePlayForTexturePacker::playInit(const char* name, int first, int last, float delay,
                                            bool forever) {
    if (!Sprite::init(textureForLevel(DataModel::getInstance()->getGamelevel()))) return false;
    stage::Animate* animate = createAnimate(name, first, last, delay, forever);
    if (!animate) return false;
    // The animation shows its first frame on the next step; until then the sprite would draw the
    // whole page. When the frame is a region of that same page, show it now.
    stage::SpriteFrame* firstFrame = stage::FrameCache::get().findFrame(animate->getFrames().front());
    if (firstFrame && firstFrame->getTexture() == getTexture()) setSpriteFrame(firstFrame);
    mosquitAnimate = runAction(animate);
    return true;
}

stage::Animate* SWSpritePlayForTexturePacker::createAnimate(const char* name, int first, int last,
                                                            float delay, bool forever) {
    std::string base = name ? name : "";
    std::vector<std::string> frames;
    // Missing numbers are skipped without leaving a pause: for 1 to 4 with 3 not loaded, frames 1,
    // 2 and 4 play and one round lasts three delays. A first above last gives no frames.
    for (int i = first; i <= last; ++i) {
        std::string frame = base + std::to_string(i) + ".png";
        if (stage::FrameCache::get().frame(frame)) frames.push_back(frame);
    }
    if (frames.empty()) {
        stage::logError("no frame of " + base + std::to_string(first) + ".png to " + base +
                        std::to_string(last) + ".png is loaded");
        return nullptr;
    }
    return stage::Animate::create(std::move(frames), delay, forever ? stage::Animate::kForever : 1);
}
