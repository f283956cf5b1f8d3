#include "app/Screens.h"
#include "games/HistoryGame01.h"
#include "games/HistoryGame02.h"
#include "games/HistoryGame03.h"
#include "games/HistoryGame04.h"
#include "games/HistoryGame05.h"
#include "games/HistoryGame06.h"
#include "level/GameshoufeiLayer.h"
#include "level/HistoryGame00.h"
#include "menus/GamePauseLayer.h"
#include "menus/Orderloom.h"
#include "menus/ScrollViewScene.h"
#include "versus/VSHistoryGame1.h"
#include "versus/VSHistoryGame2.h"
#include "versus/VsmodelLayer.h"

// One line per screen class; a class registers the scene factory it offers.
void registerAllScreens() {
    Screens::add(Screen::MainMenu, [] { return Orderloom::createScene(); });
    Screens::add(Screen::Pager, [] { return ScrollViewScene::create(); });
    Screens::setPauseFactory(GamePauseLayer::createFor);
    Screens::add(Screen::Intro, HistoryGame00::scene);
    Screens::setContinueFactory(GameshoufeiLayer::createFor);
    Screens::addGame(1, HistoryGame::createScene<HistoryGame01>);
    Screens::addGame(2, HistoryGame::createScene<HistoryGame02>);
    Screens::addGame(3, HistoryGame::createScene<HistoryGame03>);
    Screens::addGame(4, HistoryGame::createScene<HistoryGame04>);
    Screens::addGame(5, HistoryGame::createScene<HistoryGame05>);
    Screens::addGame(6, HistoryGame::createScene<HistoryGame06>);
    Screens::add(Screen::VersusMenu, VsmodelLayer::createScene);
    Screens::addGame(19, VSHistoryGame1::scene);
    Screens::addGame(20, VSHistoryGame2::scene);
}
