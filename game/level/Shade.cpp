/*
 * Pairs a black layer with a listener that claims each touch by returning true and swallows what
 * it claims.
 */
#include "level/Shade.h"

#include "stage/runtime/Input.h"
#include "stage/scene/Scene.h"

stage::ColorLayer* swallowingShade(uint8_t alpha) {
    auto* shade = stage::ColorLayer::create({0, 0, 0, alpha});
    auto* swallow = stage::TouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onBegan = [](stage::Touch*) { return true; };
    shade->addListener(swallow);
    return shade;
}
