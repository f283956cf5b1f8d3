#include "stage/assets/Texture.h"
#include "stage/assets/Files.h"
#include "stage/assets/ImageJob.h"
#include "stage/base/Log.h"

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

bool Texture::init(int width, int height, std::shared_ptr<ImageJob> job, const std::string& name) {
    if (width <= 0 || height <= 0 || !job) return false;
    width_ = width;
    height_ = height;
    pending_ = std::move(job);
    name_ = name;
    return true;
}

void Texture::takePendingPixels() const {
    auto job = std::move(pending_);
    std::string why;
    if (!job->take(image_, why) || image_.width != width_ || image_.height != height_) {
        // Drawn transparent from here on: the file is not tried again.
        logError("cannot decode image " + name_ + ": " + (why.empty() ? "its size changed" : why));
        image_ = Image(width_, height_);
    }
}

Texture::~Texture() {
    dropRendererData();
    if (cached_) TextureCache::get().forget(this);
}

const Image& Texture::getImage() const {
    if (pending_) takePendingPixels();
    if (image_.empty() && !name_.empty()) {
        // From the same set it was first read from, whichever set is in use now.
        std::string why, path = Files::get().resourcePathAt(name_, int(std::lround(density_)));
        if (path.empty() || !decodeImageFile(path, image_, why) || image_.width != width_ ||
            image_.height != height_) {
            logError("cannot decode image " + name_ + " again" + (why.empty() ? "" : ": " + why));
            image_ = Image(width_, height_);
        }
    }
    return image_;
}

bool Texture::isDecoded() const {
    return !pending_ || pending_->isDone();
}

void Texture::releasePixels() const {
    if (!name_.empty() && !pending_) image_ = Image();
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

// Checks the PNG header's size before the decoder allocates for it, and hands it back. Returns what
// is wrong, or "".
std::string checkPngHeader(const std::string& path, int& width, int& height) {
    if (!readImageSize(path, width, height)) return "not a PNG picture";
    if (width > TextureCache::kMaxSide || height > TextureCache::kMaxSide)
        return "its header claims " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, more than the " + std::to_string(TextureCache::kMaxSide) +
               " a side this game decodes";
    return "";
}

} // namespace

Texture* TextureCache::tryLoad(const std::string& file, std::string& why) {
    if (Texture* t = find(file)) return t;
    if (auto it = failed_.find(file); it != failed_.end()) {
        why = it->second;
        return nullptr;
    }
    auto fail = [&](const std::string& reason) -> Texture* {
        preloads_.erase(file);
        why = failed_[file] = reason;
        return nullptr;
    };
    auto [path, density] = Files::get().findResource(file);
    if (path.empty()) return fail("no such image: " + file);
    int width = 0, height = 0;
    if (std::string wrong = checkPngHeader(path, width, height); !wrong.empty())
        return fail("cannot decode image " + file + ": " + wrong);
    if (asideDepth_ > 0) preload({file});
    auto preloaded = preloads_.extract(file);
    // A finished job is taken at once, so that a file that failed to decode still yields no texture.
    Texture* t = preloaded && !preloaded.mapped()->isDone()
                     ? Texture::createPending(width, height, preloaded.mapped(), file)
                     : nullptr;
    if (!t) {
        Image pixels;
        std::string decodeError;
        if (!(preloaded ? preloaded.mapped()->take(pixels, decodeError)
                        : decodeImageFile(path, pixels, decodeError)))
            return fail("cannot decode image " + file + ": " + decodeError);
        t = Texture::create(std::move(pixels), file);
    }
    if (!t) return fail("image " + file + " holds no pixels");
    t->setDensity(float(density));
    textures_[file] = t;
    t->cached_ = true;
    return t;
}

void TextureCache::preload(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (find(file) || isPreloading(file) || failed_.count(file)) continue;
        // What load() would refuse is not decoded either: it reports it.
        std::string path = Files::get().resourcePath(file);
        int width = 0, height = 0;
        if (!path.empty() && checkPngHeader(path, width, height).empty())
            preloads_[file] = ImageJob::start(path);
    }
}

Texture* TextureCache::load(const std::string& file) {
    std::string why;
    const bool triedBefore = failed_.count(file) > 0;
    Texture* t = tryLoad(file, why);
    if (!t && !triedBefore) logError(why);
    return t;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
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
