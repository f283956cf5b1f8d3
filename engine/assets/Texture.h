#pragma once

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <map>
#include <memory>
#include <string>

struct SDL_Surface;

namespace stage {

// An image in memory: RGBA32 pixels in an SDL surface, plus the copy a renderer makes of it (on the
// GPU, say), which lives and dies with the texture.
class Texture : public Ref {
public:
    // A renderer's own copy of the pixels. Destroyed with the texture or when the renderer drops it.
    class RendererData {
    public:
        virtual ~RendererData() = default;
    };

    // Takes the surface over (converted to RGBA32); name is the file it came from, if any.
    static Texture* create(SDL_Surface* pixels, const std::string& name) {
        return make<Texture>(pixels, name);
    }
    bool init(SDL_Surface* pixels, const std::string& name);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    SDL_Surface* getSurface() const { return surface_; }
    const std::string& getFileName() const { return name_; }

    // The slot holds one renderer's data at a time; owner tells them apart.
    RendererData* rendererData(const void* owner) const { return owner_ == owner ? data_.get() : nullptr; }
    void setRendererData(const void* owner, std::unique_ptr<RendererData> data) const;
    void dropRendererData() const { setRendererData(nullptr, nullptr); }

private:
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string name_;
    mutable const void* owner_ = nullptr;
    mutable std::unique_ptr<RendererData> data_;
};

// Images loaded by bare resource file name, each decoded once.
class TextureCache {
public:
    static TextureCache& get();

    // The texture for a resource image; a missing or undecodable file logs one error and yields null.
    Texture* load(const std::string& file);
    // Like load() but silent: on failure `why` says what went wrong.
    Texture* tryLoad(const std::string& file, std::string& why);
    Texture* find(const std::string& file) const;
    // Forgets the texture of file; nodes that use it keep it alive.
    void remove(const std::string& file);
    void clear() {
        textures_.clear();
        failed_.clear();
    }
    // The largest picture side decoded; a file that claims more is refused before any allocation.
    static constexpr int kMaxSide = 8192;

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    // Files that did not load, with why: not tried again until forgotten.
    std::map<std::string, std::string> failed_;
};

} // namespace stage
