#pragma once

#include "stage/assets/Image.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class ImageJob;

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
    // A texture of a known size whose pixels are still being decoded: getImage() takes them from
    // the job, waiting for it if need be. Fails on an empty size.
    static Texture* createPending(int width, int height, std::shared_ptr<ImageJob> job,
                                  const std::string& name) {
        return make<Texture>(width, height, std::move(job), name);
    }
    bool init(int width, int height, std::shared_ptr<ImageJob> job, const std::string& name);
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
    // Whether getImage() would return without waiting for a decode still under way.
    bool isDecoded() const;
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
    void takePendingPixels() const;
    mutable Image image_;
    mutable std::shared_ptr<ImageJob> pending_;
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

    // Starts decoding these images on worker threads, all at once, so that load() later finds them
    // decoded or on their way: it then hands out a texture of the right size at once, whose pixels
    // are waited for only when they are first drawn. Images loaded or on their way already are
    // skipped, and so are missing ones (load() reports those).
    void preload(const std::vector<std::string>& files);
    bool isPreloading(const std::string& file) const { return preloads_.count(file) > 0; }
    // Lets go of a preload nobody took (a screen that was never opened).
    void dropPreload(const std::string& file) { preloads_.erase(file); }

    // While one of these lives, every image load() has to decode is preloaded first: building a
    // screen under it decodes all its pictures side by side, and the frames go on meanwhile. A
    // picture that then turns out undecodable logs one error and draws transparent.
    class DecodeAside {
    public:
        DecodeAside() { ++get().asideDepth_; }
        ~DecodeAside() { --get().asideDepth_; }
        DecodeAside(const DecodeAside&) = delete;
        DecodeAside& operator=(const DecodeAside&) = delete;
    };

private:
    friend class Texture;
    void forget(const Texture* texture);
    std::map<std::string, Texture*> textures_;
    std::map<std::string, std::shared_ptr<ImageJob>> preloads_;
    int asideDepth_ = 0;
    // Files that did not load, with why: not tried again until forgotten.
    std::map<std::string, std::string> failed_;
};

} // namespace stage
