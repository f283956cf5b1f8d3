#pragma once

#include "stage/assets/Image.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

// An image in memory: its RGBA pixels, plus the copy a renderer makes of them (on the GPU, say),
// which lives and dies with the texture.
class Texture : public Ref {
public:
    // A renderer's own copy of the pixels. Destroyed with the texture or when the renderer drops it.
    class RendererData {
    public:
        virtual ~RendererData() = default;
    };

    // Takes the pixels over; name is the file they came from, if any. Fails on an empty image.
    static Texture* create(Image pixels, const std::string& name) {
        return make<Texture>(std::move(pixels), name);
    }
    bool init(Image pixels, const std::string& name);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels per design unit the picture was drawn at (1 for the 1x art, 2 or 3 for denser sets).
    float getDensity() const { return density_; }
    void setDensity(float density) { density_ = density > 0 ? density : 1; }
    // The size in design units.
    Size getContentSize() const { return {float(width_) / density_, float(height_) / density_}; }
    // The pixels; a texture from a file whose pixels were let go decodes them again.
    const Image& getImage() const;
    // Lets go of the pixels once a renderer holds its own copy: a texture from a file can decode
    // them again when they are needed; one made in memory keeps them.
    void releasePixels() const;
    const std::string& getFileName() const { return name_; }

    // The slot holds one renderer's data at a time; owner tells them apart.
    RendererData* rendererData(const void* owner) const { return owner_ == owner ? data_.get() : nullptr; }
    void setRendererData(const void* owner, std::unique_ptr<RendererData> data) const;
    void dropRendererData() const { setRendererData(nullptr, nullptr); }

private:
    friend class TextureCache;
    mutable Image image_;
    int width_ = 0, height_ = 0;
    float density_ = 1;
    std::string name_;
    bool cached_ = false;
    mutable const void* owner_ = nullptr;
    mutable std::unique_ptr<RendererData> data_;
};

// Images loaded by bare resource file name, each decoded once while anything holds it: the cache
// itself holds no texture, so a picture that no screen uses any more is freed.
class TextureCache {
public:
    static TextureCache& get();
    // Textures that outlive the cache (held by other statics at exit) no longer report to it.
    ~TextureCache() { clear(); }

    // The texture for a resource image; a missing or undecodable file logs one error and yields null.
    Texture* load(const std::string& file);
    // Like load() but silent: on failure `why` says what went wrong.
    Texture* tryLoad(const std::string& file, std::string& why);
    Texture* find(const std::string& file) const;
    // Forgets the texture of file; nodes that use it keep it alive.
    void remove(const std::string& file);
    // Forgets every texture drawn at another density than this (after the screen changed sets),
    // but for the files in keep.
    void removeOtherDensities(float density, const std::vector<std::string>& keep = {});
    void clear();
    // The largest picture side decoded; a file that claims more is refused before any allocation.
    static constexpr int kMaxSide = 8192;

private:
    friend class Texture;
    void forget(const Texture* texture);
    std::map<std::string, Texture*> textures_;
    // Files that did not load, with why: not tried again until forgotten.
    std::map<std::string, std::string> failed_;
};

} // namespace stage
