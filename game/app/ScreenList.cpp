#include "app/Screens.h"

#include "games/HistoryGame01.h"
#include "menus/GamePauseLayer.h"

// One line per screen class; a class registers the scene factory it offers.
void registerAllScreens() {
    Screens::setPauseFactory(GamePauseLayer::createFor);
    Screens::addGame(1, HistoryGame::createScene<HistoryGame01>);
}
