/*
 * Builds a sprite from one named sheet frame, then stores the given value as both direction and
 * colour; a failed sprite is deleted.
 */
#include "level/SWheadestSprite.h"

#include <string>

SWheadestSprite* SWheadestSprite::createHeadest(const char* name, int value) {
    auto* sprite = new SWheadestSprite();
    if (!sprite->initWithFrame(std::string(name ? name : "") + ".png")) {
        delete sprite;
        return nullptr;
    }
    sprite->headestInit(value);
    sprite->autorelease();
    return sprite;
}

void SWheadestSprite::headestInit(int value) {
    direction = value;
    candyColour = value;
}
