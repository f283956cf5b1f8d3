#include "app/Screens.h"
#include "menus/ScrollViewScene.h"

// One line per screen class; a class registers the scene factory it offers.
void registerAllScreens() {
    Screens::add(Screen::Pager, [] { return ScrollViewScene::create(); });
}
