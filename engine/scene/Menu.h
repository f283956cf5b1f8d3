#pragma once

#include "stage/assets/FrameCache.h"
#include "stage/scene/Node.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace stage {

class ImageButton;
using ButtonCallback = std::function<void(ImageButton*)>;

// A button of a Menu: a normal and a selected picture (sheet frames or image files). It shows the
// selected one while pressed and runs its callback when a press is released on it.
class ImageButton : public Node {
public:
    // An empty selected name uses the normal picture for both. Null when a picture is missing.
    static ImageButton* createWithFrames(const std::string& normalFrame, const std::string& selectedFrame,
                                         ButtonCallback callback);
    static ImageButton* createWithImages(const std::string& normalFile, const std::string& selectedFile,
                                         ButtonCallback callback);
    using Node::init;
    bool init(SpriteFrame* normal, SpriteFrame* selected, ButtonCallback callback);

    void setCallback(ButtonCallback callback) { callback_ = std::move(callback); }
    // Runs the callback, keeping the button alive through it.
    void activate();
    void setSelected(bool on) { selected_ = on; }
    bool isSelected() const { return selected_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The frame or image shown now.
    const std::string& getFrameName() const { return shown()->getName(); }
    std::string describeFrame() const override { return getFrameName(); }
    // Whether a world point lies on the button.
    bool hits(Vec2 world) const;

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    const SpriteFrame* shown() const { return selected_ ? selectedLook_.get() : normalLook_.get(); }

    RefPtr<SpriteFrame> normalLook_, selectedLook_;
    ButtonCallback callback_;
    bool selected_ = false, enabled_ = true;
};

// A full-screen layer of image buttons with one swallowing touch listener: a touch that begins on
// a visible, enabled button is claimed and hidden from every listener below; others pass through.
class Menu : public Node {
public:
    static Menu* create(std::initializer_list<ImageButton*> buttons = {}) { return make<Menu>(buttons); }
    using Node::init;
    bool init(std::initializer_list<ImageButton*> buttons);
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    ImageButton* buttonAt(Vec2 world) const;
    bool shownOnScreen() const;

    RefPtr<ImageButton> pressed_;
    bool enabled_ = true;
};

} // namespace stage
