#include "app/Screens.h"
#include "menus/Orderloom.h"

// One line per screen class; a class registers the scene factory it offers.
void registerAllScreens() {
    Screens::add(Screen::MainMenu, [] { return Orderloom::createScene(); });
}
