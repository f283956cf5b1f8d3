#include "stage/assets/Texture.h"
#include "stage/assets/Files.h"
#include "stage/assets/ImageJob.h"
#include "stage/assets/PngRows.h"
#include "stage/base/Log.h"
#include "stage/runtime/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace stage {

bool Texture::init(Image pixels, const std::string& name) {
    if (pixels.empty() || pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4)
        return false;
    image_ = std::move(pixels);
    width_ = image_.width;
    height_ = image_.height;
    name_ = name;
    return true;
}

bool Texture::init(int width, int height, std::shared_ptr<ImageJob> job, const std::string& name,
                   PixelSize ready) {
    if (width <= 0 || height <= 0 || !job) return false;
    width_ = width;
    height_ = height;
    pending_ = std::move(job);
    readySize_ = ready;
    name_ = name;
    return true;
}

bool Texture::init(int width, int height, const std::string& name) {
    if (width <= 0 || height <= 0 || name.empty()) return false;
    width_ = width;
    height_ = height;
    name_ = name;
    // Working out whether it is opaque would mean decoding it whole. A page of pictures has gaps
    // between them; and an opaque pixel blended draws just as it does copied.
    opaque_ = 0;
    return true;
}

void Texture::takePendingPixels() const {
    auto job = std::move(pending_);
    std::string why;
    Image pixels;
    bool opaque = false;
    const bool ok = job->take(pixels, why, &opaque);
    const PixelSize got{pixels.width, pixels.height};
    if (ok && got == PixelSize{width_, height_}) {
        image_ = std::move(pixels);
    } else if (ok && got == readySize_) {
        ready_ = std::move(pixels);
    } else {
        // Drawn transparent from here on: the file is not tried again.
        logError("cannot decode image " + name_ + ": " + (why.empty() ? "its size changed" : why));
        image_ = Image(width_, height_);
        return;
    }
    if (opaque_ < 0) opaque_ = opaque ? 1 : 0;
}

void releaseAside(Image&& pixels) {
    constexpr size_t kAsideFrom = size_t(1) << 20;
    WorkerPool* pool = WorkerPool::sharedIfRunning();
    if (pixels.rgba.size() < kAsideFrom || !pool) {
        pixels = Image();
        return;
    }
    auto going = std::make_shared<Image>(std::move(pixels));
    pixels = Image();
    pool->submitFirst([going]() mutable { going.reset(); });
}

Texture::~Texture() {
    dropRendererData();
    if (cached_) TextureCache::get().forget(this);
    releaseAside(std::move(image_));
    releaseAside(std::move(ready_));
}

namespace {

// Decodes the file a texture came from again, from the set it was first read from (whichever set
// is in use now), at `size`: the whole picture, or one rectangle of it. A failure logs and gives
// transparent pixels. The path is looked up by the caller, so that this may run on any thread.
Image decodeAgainFrom(const std::string& path, const std::string& name, PixelSize own, PixelSize size,
                      const PixelRect* region) {
    std::string why;
    Image pixels;
    // The file's own size is checked first: one that changed on disk is not taken for this texture.
    int w = 0, h = 0;
    const bool decoded = !path.empty() && readImageSize(path, w, h) && PixelSize{w, h} == own &&
                         (region ? decodeImageRegion(path, *region, size.width, size.height, pixels, why)
                                 : decodeImageFileAt(path, size.width, size.height, pixels, why));
    if (!decoded || pixels.width != size.width || pixels.height != size.height) {
        logError("cannot decode image " + name + " again" + (why.empty() ? "" : ": " + why));
        return Image(size.width, size.height);
    }
    return pixels;
}

Image decodeAgain(const std::string& name, float density, PixelSize own, PixelSize size,
                  const PixelRect* region = nullptr) {
    return decodeAgainFrom(Files::get().resourcePathAt(name, int(std::lround(density))), name, own, size,
                           region);
}

} // namespace

const Image& Texture::getImage() const {
    if (pending_) takePendingPixels();
    if (image_.empty() && !name_.empty())
        image_ = decodeAgain(name_, density_, {width_, height_}, {width_, height_});
    return image_;
}

Image Texture::resampledTo(PixelSize size) const {
    if (pending_) takePendingPixels();
    if (!ready_.empty() && PixelSize{ready_.width, ready_.height} == size) {
        Image out = std::move(ready_);
        ready_ = Image();
        return out;
    }
    if (!image_.empty() || name_.empty()) return getImage().resampled(size.width, size.height);
    return decodeAgain(name_, density_, {width_, height_}, size);
}

size_t Texture::heldBytes() const {
    return image_.rgba.size() + ready_.rgba.size() + (pending_ ? pending_->heldBytes() : 0);
}

std::function<Image()> Texture::decodingAgain(PixelSize size, std::optional<PixelRect> region) const {
    return [path = Files::get().resourcePathAt(name_, int(std::lround(density_))), name = name_,
            own = PixelSize{width_, height_}, size,
            region] { return decodeAgainFrom(path, name, own, size, region ? &*region : nullptr); };
}

bool Texture::isOpaque() const {
    if (opaque_ < 0 && pending_) takePendingPixels(); // its decoder tells (see ImageJob::take())
    if (opaque_ < 0) {
        // Resampling keeps opaque pixels opaque, so pixels decoded at another size tell as well.
        const Image& pixels = image_.empty() && !ready_.empty() ? ready_ : getImage();
        opaque_ = pixels.isOpaque() ? 1 : 0;
    }
    return opaque_ == 1;
}

bool Texture::isDecoded() const {
    if (pending_ && !pendingQueued_) {
        ImageJob::queue(pending_, WorkerPool::shared());
        pendingQueued_ = true;
    }
    return !pending_ || pending_->isDone();
}

bool Texture::holdsOwnPixels() const {
    if (pending_) takePendingPixels();
    return !image_.empty() || name_.empty();
}

bool Texture::hasPixelsAt(PixelSize size) const {
    if (pending_) takePendingPixels();
    return !ready_.empty() && PixelSize{ready_.width, ready_.height} == size;
}

void Texture::releasePixels() const {
    if (name_.empty() || pending_) return;
    releaseAside(std::move(image_));
    releaseAside(std::move(ready_));
}

PixelSize Texture::preparedSize(PixelSize own, float density, float pixelsPerUnit) {
    // Screen pixels per texture pixel: the screen's pixels per design unit over the picture's.
    const float k = pixelsPerUnit / (density > 0 ? density : 1);
    const int w = int(std::lround(float(own.width) * k)), h = int(std::lround(float(own.height) * k));
    if (std::fabs(k - 1) <= 1e-3f || w <= 0 || h <= 0 || std::max(w, h) > kLargestPrepared) return own;
    return {w, h};
}

bool Texture::tooLargeToPrepare(PixelSize own, float density, float pixelsPerUnit) {
    return std::fabs(pixelsPerUnit / (density > 0 ? density : 1) - 1) > 1e-3f &&
           preparedSize(own, density, pixelsPerUnit) == own;
}

void Texture::setRendererData(const void* owner, std::unique_ptr<RendererData> data) const {
    // Clear the slot before the old data's destructor runs, so it can call back safely.
    auto old = std::move(data_);
    owner_ = data ? owner : nullptr;
    data_ = std::move(data);
}

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

namespace {

constexpr int64_t kReducedWhileDecodedFrom = 1 << 20; // pixels

// Checks the PNG header's size before the decoder allocates for it, and hands it back. Returns what
// is wrong, or "".
std::string checkPngHeader(const std::string& path, int& width, int& height) {
    if (!readImageSize(path, width, height)) return "not a PNG picture";
    if (width > kMaxImageSide || height > kMaxImageSide)
        return "its header claims " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, more than the " + std::to_string(kMaxImageSide) + " a side this game decodes";
    return "";
}

} // namespace

PixelSize TextureCache::readySize(const ResourceFile& file, PixelSize own, Sizing sizing,
                                  float backdropHeight) {
    // Only a denser set than the screen's is resized as it is decoded: its copy for the screen
    // serves every quad. Pictures of the 1x set keep their own pixels for quads drawn larger.
    if (file.density <= 1) return {};
    const float ppu = Files::get().pixelsPerUnit();
    // A plain picture is reduced as it is decoded when it is big: its pixels at the set's size
    // (22 MB for a tall backdrop of the 3x set) would be held beside its copy until it has been
    // drawn twice. A small one keeps them for a size it may settle at in its first frames.
    if (sizing == Sizing::Own &&
        (ppu >= float(file.density) || int64_t(own.width) * own.height < kReducedWhileDecodedFrom))
        return {};
    // At the size the renderer's copy for a quad of that size has.
    PixelSize ready = Texture::preparedSize(own, float(file.density), ppu);
    if (sizing == Sizing::Backdrop)
        ready = {int(std::lround(ppu * (float(own.width) / float(file.density)))),
                 int(std::lround(ppu * backdropHeight))};
    if (ready.width <= 0 || ready.height <= 0 ||
        std::max(ready.width, ready.height) > Texture::kLargestPrepared)
        return {};
    return ready == own ? PixelSize{} : ready;
}

std::shared_ptr<ImageJob> TextureCache::jobFor(const std::string& path, PixelSize ready, bool queued) {
    ImageJob::Decoder decode = decodeImageFile;
    if (ready.width > 0)
        decode = [ready](const std::string& at, Image& out, std::string& why) {
            return decodeImageFileAt(at, ready.width, ready.height, out, why);
        };
    return queued ? ImageJob::start(path, WorkerPool::shared(), std::move(decode))
                  : std::make_shared<ImageJob>(path, std::move(decode));
}

Texture* TextureCache::tryLoad(const std::string& file, std::string& why, Sizing sizing,
                               float backdropHeight) {
    if (Texture* t = find(file)) {
        if (whenDrawnDepth_ == 0) t->isDecoded(); // one waiting to be drawn is wanted now
        return t;
    }
    if (auto it = failed_.find(file); it != failed_.end()) {
        why = it->second;
        return nullptr;
    }
    auto fail = [&](const std::string& reason) -> Texture* {
        preloads_.erase(file);
        why = failed_[file] = reason;
        return nullptr;
    };
    const ResourceFile found = Files::get().findResource(file);
    if (found.path.empty()) return fail("no such image: " + file);
    int width = 0, height = 0;
    if (std::string wrong = checkPngHeader(found.path, width, height); !wrong.empty())
        return fail("cannot decode image " + file + ": " + wrong);
    const bool whenDrawn = whenDrawnDepth_ > 0 && !isPreloading(file);
    if (asideDepth_ > 0 && !whenDrawn) preload({file}, sizing, backdropHeight);
    auto preloaded = preloads_.extract(file);
    Preload job = preloaded ? std::move(preloaded.mapped()) : Preload{};
    Texture* t = nullptr;
    if (!job.job && inParts(found, {width, height}, sizing)) {
        t = Texture::createInParts(width, height, file);
        if (!t) return fail("image " + file + " holds no pixels");
        return keep(file, t, found, sizing);
    }
    if (!job.job) {
        job.ready = readySize(found, {width, height}, sizing, backdropHeight);
        job.job = jobFor(found.path, job.ready, false);
    }
    // A job that is done, or is decoded here, is checked at once: a file that failed to decode
    // yields no texture.
    std::string decodeError;
    if (!whenDrawn && (!preloaded || job.job->isDone()) && !job.job->finish(decodeError))
        return fail("cannot decode image " + file + ": " + decodeError);
    t = Texture::createPending(width, height, std::move(job.job), file, job.ready);
    if (!t) return fail("image " + file + " holds no pixels");
    t->pendingQueued_ = !whenDrawn;
    return keep(file, t, found, sizing);
}

Texture* TextureCache::keep(const std::string& file, Texture* t, const ResourceFile& found, Sizing sizing) {
    t->setDensity(float(found.density));
    t->sheetPage_ = sizing == Sizing::ForScreen;
    textures_[file] = t;
    t->cached_ = true;
    return t;
}

bool TextureCache::inParts(const ResourceFile& file, PixelSize own, Sizing sizing) {
    return sizing == Sizing::ForScreen &&
           Texture::tooLargeToPrepare(own, float(file.density), Files::get().pixelsPerUnit());
}

void TextureCache::preload(const std::vector<std::string>& files, Sizing sizing, float backdropHeight) {
    for (const std::string& file : files) {
        if (find(file) || isPreloading(file) || failed_.count(file)) continue;
        // What load() would refuse is not decoded either: it reports it.
        const ResourceFile found = Files::get().findResource(file);
        int width = 0, height = 0;
        if (found.path.empty() || !checkPngHeader(found.path, width, height).empty()) continue;
        // A page decoded only where its pictures are drawn has nothing to decode ahead.
        if (inParts(found, {width, height}, sizing)) continue;
        const PixelSize ready = readySize(found, {width, height}, sizing, backdropHeight);
        preloads_[file] = {jobFor(found.path, ready, true), ready};
    }
}

Texture* TextureCache::load(const std::string& file, Sizing sizing, float backdropHeight) {
    std::string why;
    const bool triedBefore = failed_.count(file) > 0;
    Texture* t = tryLoad(file, why, sizing, backdropHeight);
    if (!t && !triedBefore) logError(why);
    return t;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

std::vector<const Texture*> TextureCache::textures() const {
    std::vector<const Texture*> all;
    for (const auto& [file, texture] : textures_)
        all.push_back(texture);
    return all;
}

size_t TextureCache::preloadedBytes() const {
    size_t bytes = 0;
    for (const auto& [file, preload] : preloads_)
        bytes += preload.job->heldBytes();
    return bytes;
}

void TextureCache::remove(const std::string& file) {
    preloads_.erase(file);
    failed_.erase(file);
    auto it = textures_.find(file);
    if (it == textures_.end()) return;
    it->second->cached_ = false;
    textures_.erase(it);
}

void TextureCache::removeOtherDensities(float density, const std::vector<std::string>& keep) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getDensity() == density ||
            std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        it->second->cached_ = false;
        it = textures_.erase(it);
    }
}

void TextureCache::clear() {
    preloads_.clear();
    for (auto& [file, texture] : textures_)
        texture->cached_ = false;
    textures_.clear();
    failed_.clear();
}

void TextureCache::forget(const Texture* texture) {
    auto it = textures_.find(texture->getFileName());
    if (it != textures_.end() && it->second == texture) textures_.erase(it);
}

} // namespace stage
