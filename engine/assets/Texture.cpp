#include "stage/assets/Texture.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace stage {

bool Texture::init(SDL_Surface* pixels, const std::string& name) {
    if (!pixels) return false;
    surface_ = pixels->format->format == SDL_PIXELFORMAT_RGBA32
                   ? pixels
                   : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
    if (surface_ != pixels) SDL_FreeSurface(pixels);
    if (!surface_) return false;
    width_ = surface_->w;
    height_ = surface_->h;
    name_ = name;
    return true;
}

Texture::~Texture() {
    dropRendererData();
    SDL_FreeSurface(surface_);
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

Texture* TextureCache::tryLoad(const std::string& file, std::string& why) {
    if (Texture* t = find(file)) return t;
    std::string path = Files::get().resourcePath(file);
    if (path.empty()) {
        why = "no such image: " + file;
        return nullptr;
    }
    SDL_Surface* pixels = IMG_Load(path.c_str());
    if (!pixels) {
        why = "cannot decode image " + file + ": " + IMG_GetError();
        return nullptr;
    }
    Texture* t = Texture::create(pixels, file);
    if (!t) {
        why = "cannot convert image " + file + ": " + SDL_GetError();
        return nullptr;
    }
    textures_[file] = t;
    return t;
}

Texture* TextureCache::load(const std::string& file) {
    std::string why;
    Texture* t = tryLoad(file, why);
    if (!t) logError(why);
    return t;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& file) {
    textures_.erase(file);
}

} // namespace stage
