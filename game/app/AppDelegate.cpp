#include "app/AppDelegate.h"

#include "host/HostLink.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/host/HostBridge.h"
#include "stage/platform/headless/Dumps.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

bool AppDelegate::didFinishLaunching() {
    stage::Stage& stage = stage::Stage::get();
    stage.setFrameTime(1.0f / 60);
    registerAllScreens();
    stage::registerDump("model", [] { return DataModel::getInstance()->dump(); });
    HostLink::install();
    HostLink::requestAppVersion();
    // The host answers on the queue; take the answer (and the folder to import from) before the
    // main menu looks for it.
    stage.host().drain();
    stage::Scene* menu = Screens::create(Screen::MainMenu);
    if (!menu) {
        stage::logError("no main menu to start with");
        return false;
    }
    stage.run(menu);
    return true;
}

void AppDelegate::didEnterBackground() {
    stage::Stage& stage = stage::Stage::get();
    stage.stopFrames();
    stage.audio().pauseMusic();
    stage.audio().pauseAllEffects();
}

void AppDelegate::willEnterForeground() {
    stage::Stage& stage = stage::Stage::get();
    stage.startFrames();
    stage.audio().resumeMusic();
    stage.audio().resumeAllEffects();
    DataModel* model = DataModel::getInstance();
    int level = model->getGamelevel();
    if (level != 0 && model->getTimeover() != 0 && level >= 1) gamebackpause(level);
}

void AppDelegate::gamebackpause(int level) {
    stage::Node* game = DataModel::getInstance()->getGamenode();
    // The model keeps the last game alive; only a game still on screen can be paused.
    if (!game || !game->getParent() || !game->isRunning()) {
        stage::logWarning("no game on screen to pause");
        return;
    }
    if (stage::Node* pause = Screens::createPause(game, level)) game->getParent()->addChild(pause, 10);
}
