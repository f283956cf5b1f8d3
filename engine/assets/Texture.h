#pragma once

#include "stage/assets/Files.h"
#include "stage/assets/Image.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stage {

class ImageJob;

// Lets go of pixels on a worker when there are many of them: handing a few megabytes back to the
// system costs milliseconds, which the frame that drops a screen's pictures should not pay.
void releaseAside(Image&& pixels);

// A size in pixels.
struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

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
    // A texture of a known size whose pixels are still being decoded: they are taken from the job
    // when first needed, waiting for it if need be. The job yields them at the texture's own size,
    // or at `ready` (see resampledTo()). Fails on an empty size.
    static Texture* createPending(int width, int height, std::shared_ptr<ImageJob> job,
                                  const std::string& name, PixelSize ready = {}) {
        return make<Texture>(width, height, std::move(job), name, ready);
    }
    bool init(int width, int height, std::shared_ptr<ImageJob> job, const std::string& name, PixelSize ready);
    // A texture of a known size from a file that is never decoded whole: a renderer's copies each
    // decode their own rectangle of it (a sheet's page too large to prepare whole for the screen,
    // see TextureCache::load). Fails on an empty size or name.
    static Texture* createInParts(int width, int height, const std::string& name) {
        return make<Texture>(width, height, name);
    }
    bool init(int width, int height, const std::string& name);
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
    // The pixels resampled to another size, for a renderer's copy. Pixels decoded at that size
    // are handed over (the texture keeps no copy of them); otherwise they are resampled from the
    // pixels held, or decoded again from the file straight to that size.
    Image resampledTo(PixelSize size) const;
    // Work that decodes the file again straight to `size` (the whole picture, or one rectangle of
    // it), for a texture that let go of its pixels: it holds nothing of the texture, so it may run
    // on another thread and outlive it.
    std::function<Image()> decodingAgain(PixelSize size, std::optional<PixelRect> region = {}) const;
    // The bytes of the pixels this texture holds or has waiting for it (not a renderer's copies).
    size_t heldBytes() const;
    // Whether every pixel is fully opaque (worked out once).
    bool isOpaque() const;
    // Whether getImage() would return without waiting for a decode still under way. A texture
    // loaded to be decoded when first drawn starts decoding on the workers here.
    bool isDecoded() const;
    // Whether it was loaded to be decoded when first drawn and nobody has wanted it yet.
    bool waitsToBeDrawn() const { return pending_ && !pendingQueued_; }
    // Whether the pixels at its own size are in memory (or it has no file to decode them from
    // again); waits for a decode still under way.
    bool holdsOwnPixels() const;
    // Whether pixels decoded at this size wait for a renderer to take them (see resampledTo());
    // waits for a decode still under way.
    bool hasPixelsAt(PixelSize size) const;
    // Those pixels, to read pieces of in place; null when there are none at this size. They stay
    // until resampledTo() takes them or releasePixels() lets them go.
    const Image* pixelsAt(PixelSize size) const { return hasPixelsAt(size) ? &ready_ : nullptr; }
    // Whether it holds or is being decoded to pixels at this size, without waiting for the decode.
    bool decodesTo(PixelSize size) const { return pending_ ? readySize_ == size : hasPixelsAt(size); }
    // Lets go of the pixels once a renderer holds its own copy: a texture from a file can decode
    // them again when they are needed; one made in memory keeps them.
    void releasePixels() const;

    // A renderer prepares a copy of each texture for its screen's pixels per design unit, so that
    // drawing it at its own size is a plain copy; a copy with a side over this costs more memory
    // than its sharpness is worth, and the texture is used as it is.
    static constexpr int kLargestPrepared = 4096;
    // The size of that copy for a screen of pixelsPerUnit: the texture's own size when it needs
    // no resampling or would be too large.
    static PixelSize preparedSize(PixelSize own, float density, float pixelsPerUnit);
    // Whether that copy would be the texture as it is though the screen wants another scale: a
    // renderer then copies it in pieces, each at the screen's scale.
    static bool tooLargeToPrepare(PixelSize own, float density, float pixelsPerUnit);
    PixelSize preparedSize(float pixelsPerUnit) const {
        return preparedSize({width_, height_}, density_, pixelsPerUnit);
    }
    const std::string& getFileName() const { return name_; }
    // Whether it was loaded as a sheet's page (see TextureCache::Sizing::ForScreen).
    bool isSheetPage() const { return sheetPage_; }

    // The slot holds one renderer's data at a time; owner tells them apart.
    RendererData* rendererData(const void* owner) const { return owner_ == owner ? data_.get() : nullptr; }
    void setRendererData(const void* owner, std::unique_ptr<RendererData> data) const;
    void dropRendererData() const { setRendererData(nullptr, nullptr); }

private:
    friend class TextureCache;
    void takePendingPixels() const;
    // The pixels at their own size (empty when let go or never decoded at it).
    mutable Image image_;
    // Pixels decoded already at the size a renderer will copy them at, until it takes them.
    mutable Image ready_;
    PixelSize readySize_;
    mutable std::shared_ptr<ImageJob> pending_;
    mutable bool pendingQueued_ = true; // false: decoded once a renderer first wants it
    mutable signed char opaque_ = -1;   // unknown until asked
    int width_ = 0, height_ = 0;
    float density_ = 1;
    std::string name_;
    bool cached_ = false;
    bool sheetPage_ = false;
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

    // How a picture is to be decoded: at its own size, or, when it is drawn only through the
    // renderer's copy for the screen (a sheet's page, whose frames are never drawn stretched
    // whole), straight to that copy's size where its set is denser than the screen, so that the
    // pixels at the set's own size are never held.
    // A backdrop is stretched to a height (as wide as it is): from a denser set, it is decoded
    // straight to that size on the screen. A big picture of a set denser than the screen is
    // decoded straight to the size of its copy too, whatever its sizing.
    enum class Sizing { Own, ForScreen, Backdrop };

    // The texture for a resource image; a missing or undecodable file logs one error and yields null.
    Texture* load(const std::string& file, Sizing sizing = Sizing::Own, float backdropHeight = 0);
    // Like load() but silent: on failure `why` says what went wrong.
    Texture* tryLoad(const std::string& file, std::string& why, Sizing sizing = Sizing::Own,
                     float backdropHeight = 0);
    // load() for a backdrop drawn stretched to this height in design units.
    Texture* loadBackdrop(const std::string& file, float height) {
        return load(file, Sizing::Backdrop, height);
    }
    Texture* find(const std::string& file) const;
    // Every texture loaded and still held somewhere, and the bytes of preloads nobody has taken.
    std::vector<const Texture*> textures() const;
    size_t preloadedBytes() const;
    // Forgets the texture of file; nodes that use it keep it alive.
    void remove(const std::string& file);
    // Forgets every texture drawn at another density than this (after the screen changed sets),
    // but for the files in keep.
    void removeOtherDensities(float density, const std::vector<std::string>& keep = {});
    void clear();

    // Starts decoding these images on worker threads, all at once, so that load() later finds them
    // decoded or on their way: it then hands out a texture of the right size at once, whose pixels
    // are waited for only when they are first drawn. Images loaded or on their way already are
    // skipped, and so are missing ones (load() reports those).
    void preload(const std::vector<std::string>& files, Sizing sizing = Sizing::Own,
                 float backdropHeight = 0);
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
    // While one of these lives, an image load() has to decode is not decoded yet: its texture
    // starts decoding on the workers when a renderer first wants it near the screen (see
    // Texture::isDecoded()), and is waited for if it is drawn before that is done. For pictures
    // built with a screen but far from where it is shown (pages further along a strip): until
    // then they hold nothing. A picture that turns out undecodable logs one error and draws
    // transparent.
    class DecodeWhenDrawn {
    public:
        DecodeWhenDrawn() { ++get().whenDrawnDepth_; }
        ~DecodeWhenDrawn() { --get().whenDrawnDepth_; }
        DecodeWhenDrawn(const DecodeWhenDrawn&) = delete;
        DecodeWhenDrawn& operator=(const DecodeWhenDrawn&) = delete;
    };

private:
    friend class Texture;
    void forget(const Texture* texture);
    // The size a picture is decoded at for `sizing`, when not its own (else 0 x 0).
    static PixelSize readySize(const ResourceFile& file, PixelSize own, Sizing sizing, float backdropHeight);
    // A job decoding the file at `ready` (its own size when 0 x 0), queued on the workers or left
    // for whoever takes it first.
    static std::shared_ptr<ImageJob> jobFor(const std::string& path, PixelSize ready, bool queued);
    // Whether a picture is never decoded whole: a sheet's page too large to prepare whole for the
    // screen is copied in pieces at the screen's scale, each decoded from its own rectangle of the
    // file, rather than cut from the whole page held for as long as pieces may still be wanted
    // (47 MB for the largest page, of which a screen shows a tenth).
    static bool inParts(const ResourceFile& file, PixelSize own, Sizing sizing);
    Texture* keep(const std::string& file, Texture* texture, const ResourceFile& found, Sizing sizing);

    std::map<std::string, Texture*> textures_;
    struct Preload {
        std::shared_ptr<ImageJob> job;
        PixelSize ready;
    };
    std::map<std::string, Preload> preloads_;
    int asideDepth_ = 0, whenDrawnDepth_ = 0;
    // Files that did not load, with why: not tried again until forgotten.
    std::map<std::string, std::string> failed_;
};

} // namespace stage
