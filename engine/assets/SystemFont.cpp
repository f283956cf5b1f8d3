/*
 * Resolves a font name to a resource file, then opens that file once per point size and keeps the
 * face for later calls.
 */
#include "stage/assets/SystemFont.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"

namespace stage {

SystemFonts& SystemFonts::get() {
    static SystemFonts fonts;
    return fonts;
}

void SystemFonts::setBundledFont(const std::string& ttfFile) {
    bundled_ = ttfFile;
    // Destroys the open faces, so pointers from open() dangle after this.
    clear();
}

std::string SystemFonts::fileFor(const std::string& fontName) const {
    // A mapped file is returned unchecked: if missing, open() yields null rather than the bundled
    // font.
    if (auto it = mapped_.find(fontName); it != mapped_.end()) return it->second;
    bool isTtf = fontName.size() > 4 && fontName.compare(fontName.size() - 4, 4, ".ttf") == 0;
    return isTtf && Files::get().resourceExists(fontName) ? fontName : bundled_;
}

const FontFace* SystemFonts::open(const std::string& fontName, int pointSize) {
    std::string file = fileFor(fontName);
    // Keyed by resolved file, so names sharing one share its face.
    auto key = std::make_pair(file, pointSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second.get();
    // One failure rules the file out at every size until clear().
    if (failed_.count(file)) return nullptr;
    std::string path = Files::get().resourcePath(file);
    if (path.empty()) {
        logError("no such font: " + file + " (for " + fontName + ")");
        failed_.insert(file);
        return nullptr;
    }
    std::string why;
    std::unique_ptr<FontFace> face = openFontFile(path, pointSize, why);
    if (!face) {
        logError("cannot read font " + file + ": " + why);
        failed_.insert(file);
        return nullptr;
    }
    return (open_[key] = std::move(face)).get();
}

} // namespace stage
