#pragma once

#include <functional>

namespace stage {
class Node;
class Scene;
} // namespace stage

// The screens the game moves between, each made by the class that owns it. Screens name each
// other through this table rather than through their headers, so every screen can be built and
// tested on its own; registerAllScreens() (ScreenList.cpp) fills it at start-up.
enum class Screen { MainMenu, Pager, Intro, VersusMenu };

namespace Screens {

using SceneFactory = std::function<stage::Scene*()>;
// Makes the pause layer for a game in play: (the game layer, its level number).
using PauseFactory = std::function<stage::Node*(stage::Node* game, int level)>;

void add(Screen screen, SceneFactory factory);
// Mini-games by class number (1..18) and the two-player games (19, 20).
void addGame(int classNumber, SceneFactory factory);
void setPauseFactory(PauseFactory factory);
// Makes the continue dialog at time-out: (the game layer, score, level number, crown target).
using ContinueFactory = std::function<stage::Node*(stage::Node* game, int score, int level, int target)>;
void setContinueFactory(ContinueFactory factory);

// A new scene of that screen, or null with a log line when it is not part of this build.
stage::Scene* create(Screen screen);
stage::Scene* createGame(int classNumber);
stage::Node* createPause(stage::Node* game, int level);
stage::Node* createContinue(stage::Node* game, int score, int level, int target);
bool hasGame(int classNumber);

// Replaces the running scene by the screen with the usual 0.1 s fade; false (and the running scene
// stays) when the screen cannot be made.
bool goTo(Screen screen);
bool goToGame(int classNumber);

// Forgets every registration (tests).
void clear();

} // namespace Screens

// Registers every screen this build has.
void registerAllScreens();
