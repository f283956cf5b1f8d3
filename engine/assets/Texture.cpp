#include "stage/assets/Texture.h"
#include "stage/assets/Files.h"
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

Texture::~Texture() {
    dropRendererData();
    if (cached_) TextureCache::get().forget(this);
}

const Image& Texture::getImage() const {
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

void Texture::releasePixels() const {
    if (!name_.empty()) image_ = Image();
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

// Checks the PNG header's size before the decoder allocates for it. Returns what is wrong, or "".
std::string checkPngHeader(const std::string& path) {
    unsigned char head[24] = {};
    FILE* in = std::fopen(path.c_str(), "rb");
    size_t got = in ? std::fread(head, 1, sizeof head, in) : 0;
    if (in) std::fclose(in);
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < sizeof head || std::memcmp(head, signature, sizeof signature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return "not a PNG picture";
    auto side = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               head[at + 3];
    };
    const uint32_t w = side(16), h = side(20);
    if (w == 0 || h == 0 || w > uint32_t(TextureCache::kMaxSide) || h > uint32_t(TextureCache::kMaxSide))
        return "its header claims " + std::to_string(w) + "x" + std::to_string(h) +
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
        why = failed_[file] = reason;
        return nullptr;
    };
    auto [path, density] = Files::get().findResource(file);
    if (path.empty()) return fail("no such image: " + file);
    if (std::string wrong = checkPngHeader(path); !wrong.empty())
        return fail("cannot decode image " + file + ": " + wrong);
    Image pixels;
    std::string decodeError;
    if (!decodeImageFile(path, pixels, decodeError))
        return fail("cannot decode image " + file + ": " + decodeError);
    Texture* t = Texture::create(std::move(pixels), file);
    if (!t) return fail("image " + file + " holds no pixels");
    t->setDensity(float(density));
    textures_[file] = t;
    t->cached_ = true;
    return t;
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
