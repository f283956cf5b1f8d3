/*
 * Implements picture buttons and the layer that routes touches to them. The factories look up both
 * pictures first and give null if either is missing, so a button they return has two frames to
 * draw. The menu's listener picks a button when a touch begins and holds it in pressed_ until the
 * touch ends or is cancelled; moves in between only switch its selected look. A release over the
 * button, if it is still enabled, runs its callback.
 */
#include "stage/scene/Menu.h"
#include "stage/render/Renderer.h"
#include "stage/runtime/Stage.h"

namespace stage {

namespace {
// A whole image file as a frame, so buttons of files and of sheets look the same inside.
SpriteFrame* imageFrame(const std::string& file) {
    Texture* t = TextureCache::get().load(file);
    if (!t) return nullptr;
    Size s = t->getContentSize();
    // The file path doubles as the frame's name, so getFrameName reports it for image buttons.
    return SpriteFrame::create(t, {0, 0, s.width, s.height}, s, file);
}

ImageButton* makeButton(SpriteFrame* normal, SpriteFrame* selected, ButtonCallback callback) {
    if (!normal || !selected) return nullptr;
    return make<ImageButton>(normal, selected, std::move(callback));
}
} // namespace

ImageButton* ImageButton::createWithFrames(const std::string& normalFrame, const std::string& selectedFrame,
                                           ButtonCallback callback) {
    SpriteFrame* normal = FrameCache::get().frame(normalFrame);
    // With no normal picture the second lookup is skipped, since makeButton rejects the pair
    // anyway.
    SpriteFrame* selected =
        selectedFrame.empty() || !normal ? normal : FrameCache::get().frame(selectedFrame);
    return makeButton(normal, selected, std::move(callback));
}

ImageButton* ImageButton::createWithImages(const std::string& normalFile, const std::string& selectedFile,
                                           ButtonCallback callback) {
    SpriteFrame* normal = imageFrame(normalFile);
    SpriteFrame* selected = selectedFile.empty() || !normal ? normal : imageFrame(selectedFile);
    return makeButton(normal, selected, std::move(callback));
}

bool ImageButton::init(SpriteFrame* normal, SpriteFrame* selected, ButtonCallback callback) {
    normalLook_ = normal;
    selectedLook_ = selected;
    callback_ = std::move(callback);
    // The untrimmed size is used, so transparent margins cut from the sheet still count as touch
    // area in hits.
    setContentSize(normal->getOriginalSize());
    setCascadeOpacity(true);
    return true;
}

void ImageButton::activate() {
    // The callback may remove this button from its menu; without this reference callback_ could be
    // destroyed while it runs.
    RefPtr<ImageButton> keep = this;
    if (callback_) callback_(this);
}

bool ImageButton::hits(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, size_.width, size_.height).contains(p);
}

void ImageButton::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (opacity == 0) return;
    const SpriteFrame* look = shown();
    Size original = look->getOriginalSize();
    const Rect& src = look->getRect();
    // Example: an 80x40 region at density 2 covers 40x20 units; on a 100x60 button with a 100x60
    // original it is drawn at (30, 20).
    const float density = look->getTexture()->getDensity();
    const Size region(src.size.width / density, src.size.height / density);
    // The picture sits centred on the button, trimmed region centred in its original size.
    Rect dst((size_.width - original.width) / 2 + (original.width - region.width) / 2,
             (size_.height - original.height) / 2 + (original.height - region.height) / 2, region.width,
             region.height);
    renderer.drawQuad(*look->getTexture(), src, dst, world, getColor(), opacity);
}

bool Menu::init(std::initializer_list<ImageButton*> buttons) {
    setIgnoreAnchorForPosition(true);
    setContentSize(Stage::get().getVisibleSize());
    setCascadeOpacity(true);
    for (ImageButton* b : buttons)
        addChild(b);
    auto* listener = TouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](Touch* t) {
        // Returning false leaves the touch to other listeners.
        if (!enabled_ || !shownOnScreen()) return false;
        pressed_ = buttonAt(t->getLocation());
        if (pressed_) pressed_->setSelected(true);
        return pressed_ != nullptr;
    };
    listener->onMoved = [this](Touch* t) {
        if (pressed_) pressed_->setSelected(pressed_->hits(t->getLocation()));
    };
    listener->onEnded = [this](Touch* t) {
        // The callback may drop the menu, which owns this listener, so the menu is held until the
        // handler returns.
        RefPtr<Menu> keep = this;
        RefPtr<ImageButton> button = std::move(pressed_);
        if (!button) return;
        button->setSelected(false);
        // Checked again because the button may have been disabled, or the finger moved off it,
        // since the press began.
        if (button->isEnabled() && button->hits(t->getLocation())) button->activate();
    };
    listener->onCancelled = [this](Touch*) {
        if (pressed_) pressed_->setSelected(false);
        pressed_ = nullptr;
    };
    addListener(listener);
    return true;
}

// A hidden ancestor hides the menu from drawing but not from touches, so the whole parent chain is
// checked.
bool Menu::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

ImageButton* Menu::buttonAt(Vec2 world) const {
    const auto& kids = getChildren();
    // Topmost first: the last drawn child wins where buttons overlap.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* b = dynamic_cast<ImageButton*>(it->get());
        if (b && b->isVisible() && b->isEnabled() && b->hits(world)) return b;
    }
    return nullptr;
}

} // namespace stage
