#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace stage {

// System-font names ("Helvetica-Bold", ...) map to TrueType fonts shipped with the resources: a
// name given its own file by mapFont, else a name that is itself a .ttf resource, else the bundled
// default.
class SystemFonts {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans.ttf";
    static SystemFonts& get();
    ~SystemFonts();

    void setBundledFont(const std::string& ttfFile);
    void mapFont(const std::string& fontName, const std::string& ttfFile) { mapped_[fontName] = ttfFile; }
    const std::string& getBundledFont() const { return bundled_; }
    // The resource file that a font name is drawn with.
    std::string fileFor(const std::string& fontName) const;
    // The font at a size in points, opened once; a missing or unreadable file logs one error.
    TTF_Font* open(const std::string& fontName, int pointSize);
    void clear();

private:
    std::string bundled_ = kDefaultFont;
    std::map<std::string, std::string> mapped_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    // Files that could not be opened: reported once, not tried again for every label.
    std::set<std::string> failed_;
};

} // namespace stage
