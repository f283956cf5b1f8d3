#pragma once

#include "menus/GamePanelLayer.h"

// The about panel: a fixed text and the app's version as the host reports it.
class GameAboutLayer : public GamePanelLayer {
public:
    static constexpr int kVersionLabel = 10089;

    // The owner is the screen that opens the panel and adds it.
    static GameAboutLayer* create(stage::Node* owner) { return stage::make<GameAboutLayer>(owner); }
    using GamePanelLayer::init;
    bool init(stage::Node* owner);

    void aboutGo() { slideOut(); }
};
