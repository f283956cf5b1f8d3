/*
 * Tells the Screens registry how to build each screen, so that other code can ask for one by id or
 * number without including its class. Only factories are stored here and no scene is built.
 * AppDelegate calls this at launch before it creates the main menu; without the entry for that
 * menu the launch would have nothing to show.
 */
#include "games/HistoryGame01.h"
#include "games/HistoryGame02.h"
#include "games/HistoryGame03.h"
#include "games/HistoryGame04.h"
#include "games/HistoryGame05.h"
#include "games/HistoryGame06.h"
#include "games/HistoryGame07.h"
#include "games/HistoryGame08.h"
#include "games/HistoryGame09.h"
#include "games/HistoryGame10.h"
#include "games/HistoryGame11.h"
#include "games/HistoryGame12.h"
#include "games/HistoryGame13.h"
#include "games/HistoryGame14.h"
#include "games/HistoryGame15.h"
#include "games/HistoryGame16.h"
#include "games/HistoryGame17.h"
#include "games/HistoryGame18.h"
#include "level/GameshoufeiLayer.h"
#include "level/HistoryGame00.h"
#include "menus/GamePauseLayer.h"
#include "menus/Orderloom.h"
#include "menus/ScrollViewScene.h"
#include "ui/Screens.h"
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
    // The class and the number must stay paired, because the number is the level the class is
    // played as.
    HistoryGame::registerGame<HistoryGame01>(1);
    HistoryGame::registerGame<HistoryGame02>(2);
    HistoryGame::registerGame<HistoryGame03>(3);
    HistoryGame::registerGame<HistoryGame04>(4);
    HistoryGame::registerGame<HistoryGame05>(5);
    HistoryGame::registerGame<HistoryGame06>(6);
    HistoryGame::registerGame<HistoryGame07>(7);
    HistoryGame::registerGame<HistoryGame08>(8);
    HistoryGame::registerGame<HistoryGame09>(9);
    HistoryGame::registerGame<HistoryGame10>(10);
    HistoryGame::registerGame<HistoryGame11>(11);
    HistoryGame::registerGame<HistoryGame12>(12);
    HistoryGame::registerGame<HistoryGame13>(13);
    HistoryGame::registerGame<HistoryGame14>(14);
    HistoryGame::registerGame<HistoryGame15>(15);
    HistoryGame::registerGame<HistoryGame16>(16);
    HistoryGame::registerGame<HistoryGame17>(17);
    HistoryGame::registerGame<HistoryGame18>(18);
    Screens::add(Screen::VersusMenu, VsmodelLayer::createScene);
    // The versus games carry on the numbering after level 18 and hand over a plain scene function
    // instead of going through registerGame. A further level would need a number other than 19 and
    // 20, which are taken here.
    Screens::addGame(19, VSHistoryGame1::scene);
    Screens::addGame(20, VSHistoryGame2::scene);
}
