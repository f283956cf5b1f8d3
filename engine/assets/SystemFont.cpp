#include "stage/assets/SystemFont.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <SDL_ttf.h>

namespace stage {

SystemFonts& SystemFonts::get() {
    static SystemFonts fonts;
    return fonts;
}

SystemFonts::~SystemFonts() {
    clear();
}

void SystemFonts::setBundledFont(const std::string& ttfFile) {
    bundled_ = ttfFile;
    clear();
}

std::string SystemFonts::fileFor(const std::string& fontName) const {
    if (auto it = mapped_.find(fontName); it != mapped_.end()) return it->second;
    bool isTtf = fontName.size() > 4 && fontName.compare(fontName.size() - 4, 4, ".ttf") == 0;
    return isTtf && Files::get().resourceExists(fontName) ? fontName : bundled_;
}

TTF_Font* SystemFonts::open(const std::string& fontName, int pointSize) {
    std::string file = fileFor(fontName);
    auto key = std::make_pair(file, pointSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError(std::string("cannot start the font renderer: ") + TTF_GetError());
        return nullptr;
    }
    if (failed_.count(file)) return nullptr;
    std::string path = Files::get().resourcePath(file);
    if (path.empty()) {
        logError("no such font: " + file + " (for " + fontName + ")");
        failed_.insert(file);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        logError("cannot read font " + file + ": " + TTF_GetError());
        failed_.insert(file);
        return nullptr;
    }
    open_[key] = font;
    return font;
}

void SystemFonts::clear() {
    for (auto& [key, font] : open_)
        TTF_CloseFont(font);
    open_.clear();
    failed_.clear();
}

} // namespace stage
