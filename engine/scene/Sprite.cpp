/*
 * Turns an image file, a sheet frame or a texture into a region to copy and a quad to copy it to.
 * The ways of choosing a picture meet in show(), which sets texture, region, content size and quad
 * together so that they agree. A sprite whose texture changes tells its parent batch, which warns
 * about a mismatch. draw() hands the stored rectangles to the renderer, mirrored if asked.
 */
#include "stage/scene/Sprite.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/render/Renderer.h"

#include <algorithm>

namespace stage {

Sprite* Sprite::create(const std::string& imageFile) {
    return make<Sprite>(imageFile);
}

Sprite* Sprite::createWithFrame(const std::string& frameName) {
    // A string given to make() would reach the init() that loads an image file, so the frame's
    // path is spelled out here.
    Sprite* s = new Sprite();
    if (!s->initWithFrame(frameName)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make<Sprite>(frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return make<Sprite>(texture);
}

bool Sprite::init(const std::string& imageFile) {
    return setTexture(imageFile);
}

bool Sprite::initWithFrame(const std::string& frameName) {
    return init(FrameCache::get().frame(frameName));
}

bool Sprite::init(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::init(Texture* texture) {
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::show(Texture* texture, const Rect& rect, Size original, const std::string& name) {
    // Compared before the assignment below, after which the two would be equal.
    bool changed = texture != texture_.get();
    texture_ = texture;
    rect_ = rect;
    frameName_ = name;
    setContentSize(original);
    // The region is in the texture's pixels, the quad in design units.
    Size size(rect.size.width / texture->getDensity(), rect.size.height / texture->getDensity());
    // A region smaller than the original is centred in it: 80 x 40 pixels at density 2 are 40 x 20
    // units, so in a 60 x 30 original the quad starts at (10, 5).
    quad_ = {(original.width - size.width) / 2, (original.height - size.height) / 2, size.width, size.height};
    // A sprite that has no parent yet is checked by childAdded() when it joins a batch.
    if (changed)
        if (auto* batch = dynamic_cast<SpriteBatch*>(getParent())) batch->checkTexture(this);
}

bool Sprite::setFrame(const std::string& frameName) {
    SpriteFrame* frame = FrameCache::get().frame(frameName);
    if (frame) setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame) show(frame->getTexture(), frame->getRect(), frame->getOriginalSize(), frame->getName());
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    show(texture, {0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())},
         texture->getContentSize(), texture->getFileName());
}

bool Sprite::setTexture(const std::string& imageFile) {
    Texture* texture = TextureCache::get().load(imageFile);
    setTexture(texture);
    return texture != nullptr;
}

void Sprite::setTextureRect(const Rect& rect) {
    // Without a texture there is no density to turn pixels into units, so the call does nothing.
    if (texture_)
        show(texture_.get(), rect,
             {rect.size.width / texture_->getDensity(), rect.size.height / texture_->getDensity()},
             frameName_);
}

void Sprite::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    if (!flipX_ && !flipY_) {
        renderer.drawQuad(*texture_, rect_, quad_, world, getColor(), opacity);
        return;
    }
    // Mirror about the centre of the content rectangle.
    float sx = flipX_ ? -1 : 1, sy = flipY_ ? -1 : 1;
    // A flipped x becomes width - x: at width 100, 0 goes to 100 and 100 to 0, so the sprite stays
    // in its place.
    Transform mirror{sx, 0, 0, sy, flipX_ ? size_.width : 0, flipY_ ? size_.height : 0};
    renderer.drawQuad(*texture_, rect_, quad_, world * mirror, getColor(), opacity);
}

bool SpriteBatch::init(const std::string& imageFile) {
    return init(TextureCache::get().load(imageFile));
}

bool SpriteBatch::init(Texture* texture) {
    texture_ = texture;
    return texture != nullptr;
}

void SpriteBatch::checkTexture(const Sprite* child) {
    if (warned_ || !child->getTexture() || child->getTexture() == texture_.get()) return;
    warned_ = true;
    logWarning("sprite batch of " + texture_->getFileName() + " holds a sprite of " +
               child->getTexture()->getFileName());
}

void SpriteBatch::childAdded(Node* child) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) checkTexture(sprite);
}

void Sprite::showFrame(const std::string& name) {
    // A name found in neither place also goes to setFrame(), which reports it and keeps the
    // current picture.
    if (FrameCache::get().findFrame(name) || !Files::get().resourceExists(name)) {
        setFrame(name);
        return;
    }
    setTexture(name);
    if (texture_ && std::find(animated_.begin(), animated_.end(), texture_) == animated_.end())
        animated_.push_back(texture_);
}

} // namespace stage
