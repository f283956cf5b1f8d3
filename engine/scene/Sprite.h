#pragma once

#include "stage/actions/FrameTarget.h"
#include "stage/assets/FrameCache.h"
#include "stage/scene/Node.h"

#include <string>
#include <vector>

namespace stage {

// A textured rectangle: a whole image file, or a frame of a loaded sheet. Its content size is the
// frame's original size; its colour multiplies the texture.
class Sprite : public Node, public FrameTarget {
public:
    // An empty sprite that draws nothing until it gets a texture or a frame.
    static Sprite* create() { return make<Sprite>(); }
    // The whole image file; null (with one error logged) when it cannot be loaded.
    static Sprite* create(const std::string& imageFile);
    // A frame of a loaded sheet; null (with one error logged) when there is no such frame.
    static Sprite* createWithFrame(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override { return true; }
    bool init(const std::string& imageFile);
    bool initWithFrame(const std::string& frameName);
    bool init(SpriteFrame* frame);
    bool init(Texture* texture);

    // Shows a sheet frame by name; a missing one logs one error and keeps the current look.
    bool setFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the whole texture or image file.
    void setTexture(Texture* texture);
    bool setTexture(const std::string& imageFile);
    // Shows a region of the current texture (pixels, top-left origin); the content size follows.
    void setTextureRect(const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getTextureRect() const { return rect_; }
    // The sheet frame shown, or the image file when the sprite shows a whole image.
    const std::string& getFrameName() const { return frameName_; }
    std::string describeFrame() const override { return frameName_; }

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
    // Frame animations: a sheet frame of that name, else a whole image file of that name.
    void showFrame(const std::string& name) override;

private:
    void show(Texture* texture, const Rect& rect, Size original, const std::string& name);

    RefPtr<Texture> texture_;
    // Pictures shown from their own files by a frame animation: it comes back to each, so they
    // are kept rather than decoded and readied again every time round.
    std::vector<RefPtr<Texture>> animated_;
    Rect rect_;
    Rect quad_; // where the region sits in the content rectangle
    std::string frameName_;
    bool flipX_ = false, flipY_ = false;
};

// A plain node meant to hold sprites of one texture. It draws nothing itself; its children
// transform through it like any node's. A child of another texture is drawn all the same, with one
// warning per batch.
class SpriteBatch : public Node {
public:
    static SpriteBatch* create(const std::string& imageFile) { return make<SpriteBatch>(imageFile); }
    static SpriteBatch* createWithTexture(Texture* texture) { return make<SpriteBatch>(texture); }
    using Node::init;
    bool init(const std::string& imageFile);
    bool init(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Called when a child sprite changes its texture.
    void checkTexture(const Sprite* child);

protected:
    void childAdded(Node* child) override;

private:
    RefPtr<Texture> texture_;
    bool warned_ = false;
};

} // namespace stage
