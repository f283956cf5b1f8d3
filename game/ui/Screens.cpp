/*
 * Keeps the factories that make scenes and layers, and calls them when the game moves from one
 * screen to another. Registration fills one table shared by the whole program; the create calls
 * look up a factory there, and the goTo calls hand the new scene to the stage. An entry that was
 * not registered gives a log line and null, which the goTo calls turn into false without touching
 * the running scene.
 */
#include "ui/Screens.h"

#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <map>

namespace Screens {

namespace {
struct Table {
    std::map<Screen, SceneFactory> screens;
    std::map<int, SceneFactory> games;
    PauseFactory pause;
    ContinueFactory continueDialog;
};

// Built on first use, so a registration made while other static objects are still being
// constructed finds a ready table.
Table& table() {
    static Table t;
    return t;
}

const char* nameOf(Screen s) {
    switch (s) {
    case Screen::MainMenu:
        return "main menu";
    case Screen::Pager:
        return "course pager";
    case Screen::Intro:
        return "level intro";
    case Screen::VersusMenu:
        return "two-player menu";
    }
    return "?";
}

bool replaceWith(stage::Scene* scene) {
    if (!scene) return false;
    stage::Stage::get().replace(scene, 0.1f);
    return true;
}
} // namespace

// Registering the same screen again replaces the earlier factory.
void add(Screen screen, SceneFactory factory) {
    table().screens[screen] = std::move(factory);
}
void addGame(int classNumber, SceneFactory factory) {
    table().games[classNumber] = std::move(factory);
}
void setPauseFactory(PauseFactory factory) {
    table().pause = std::move(factory);
}
void setContinueFactory(ContinueFactory factory) {
    table().continueDialog = std::move(factory);
}

stage::Scene* create(Screen screen) {
    auto it = table().screens.find(screen);
    if (it == table().screens.end()) {
        stage::logWarning(std::string("the ") + nameOf(screen) + " is not part of this build");
        return nullptr;
    }
    // Held until the factory has returned, so it spans the scene's whole construction.
    stage::TextureCache::DecodeAside aside;
    return it->second();
}

// Asks without the warning that createGame would log.
bool hasGame(int classNumber) {
    return table().games.count(classNumber) > 0;
}

stage::Scene* createGame(int classNumber) {
    auto it = table().games.find(classNumber);
    if (it == table().games.end()) {
        stage::logWarning("mini-game class " + std::to_string(classNumber) + " is not part of this build");
        return nullptr;
    }
    stage::TextureCache::DecodeAside aside;
    return it->second();
}

stage::Node* createPause(stage::Node* game, int level) {
    // An unset std::function is empty and would throw when called, so it is tested first.
    if (!table().pause) {
        stage::logWarning("the pause layer is not part of this build");
        return nullptr;
    }
    return table().pause(game, level);
}

stage::Node* createContinue(stage::Node* game, int score, int level, int target) {
    if (!table().continueDialog) {
        stage::logWarning("the continue dialog is not part of this build");
        return nullptr;
    }
    return table().continueDialog(game, score, level, target);
}

bool goTo(Screen screen) {
    return replaceWith(create(screen));
}
bool goToGame(int classNumber) {
    return replaceWith(createGame(classNumber));
}

void clear() {
    table() = Table{};
}

} // namespace Screens
