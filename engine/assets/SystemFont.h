#pragma once

#include "stage/assets/Image.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace stage {

// One TrueType font at one size, ready to measure and draw text (UTF-8).
class FontFace {
public:
    virtual ~FontFace() = default;
    // The width of the text in pixels at this size.
    virtual float measure(const std::string& text) const = 0;
    // The distance from one line's top to the next one's.
    virtual float lineSkip() const = 0;
    // The text in white, antialiased in its alpha; false when it cannot be drawn.
    virtual bool render(const std::string& text, Image& out) const = 0;
};

// Opens a TrueType file at a size in points; null with `why` on failure. The platform's font
// backend (assets/sdl) provides it.
std::unique_ptr<FontFace> openFontFile(const std::string& path, int pointSize, std::string& why);

// System-font names ("Helvetica-Bold", ...) map to TrueType fonts shipped with the resources: a
// name given its own file by mapFont, else a name that is itself a .ttf resource, else the bundled
// default.
class SystemFonts {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans.ttf";
    static SystemFonts& get();

    void setBundledFont(const std::string& ttfFile);
    void mapFont(const std::string& fontName, const std::string& ttfFile) { mapped_[fontName] = ttfFile; }
    const std::string& getBundledFont() const { return bundled_; }
    // The resource file that a font name is drawn with.
    std::string fileFor(const std::string& fontName) const;
    // The font at a size in points, opened once; a missing or unreadable file logs one error.
    const FontFace* open(const std::string& fontName, int pointSize);
    void clear() {
        open_.clear();
        failed_.clear();
    }

private:
    std::string bundled_ = kDefaultFont;
    std::map<std::string, std::string> mapped_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> open_;
    // Files that could not be opened: reported once, not tried again for every label.
    std::set<std::string> failed_;
};

} // namespace stage
