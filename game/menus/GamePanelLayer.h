#pragma once

#include "stage/scene/Scene.h"

namespace stage {
class Sprite;
struct Touch;
} // namespace stage

// What the settings and about panels share: a background that slides down over the main menu,
// swallows every touch, and slides up again when its back button or the back key closes it. The
// model's Menucaidan is cleared while a back-key release closes the panel, so the menu beneath
// ignores that release, and set again once the panel is gone.
class GamePanelLayer : public stage::Layer {
public:
    static constexpr int kBackButton = 10086;
    static constexpr float kSlideSeconds = 0.5f;

    // Slides up and removes the panel; a second call while it is on its way does nothing.
    void slideOut();
    bool isClosing() const { return closing_; }

protected:
    // The background, the listeners and the slide in from above the screen.
    bool initPanel();
    // The back button, placed in its corner; false when its frame is missing.
    bool addBackButton(stage::Node* parent, int z);
    // A touch began on the panel (not on the back button).
    virtual void touchBegan(const stage::Touch*) {}

private:
    void deleteLayer();
    void onKey(stage::Key key);

    stage::Sprite* back_ = nullptr;
    bool closing_ = false;
};
