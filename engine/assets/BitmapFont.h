#pragma once

#include "stage/assets/Texture.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace stage {

// One character of a bitmap font: its region of the page (pixels, top-left origin), and in design
// units its size, where it sits relative to the pen and the top of the line, and how far the pen
// moves after it.
struct Glyph {
    Rect rect;
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    Size size;
};

// A text BMFont (.fnt) with one page image.
class BitmapFont : public Ref {
public:
    // Parses the text of a .fnt file from the set of pictures of this density (its numbers are
    // pixels of that set; the font measures in design units); on malformed input sets `why` and
    // returns null.
    static BitmapFont* parse(const std::string& text, const std::string& name, std::string& why,
                             int density = 1);

    const Glyph* glyph(uint32_t codePoint) const;
    float kerning(uint32_t first, uint32_t second) const;
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getFileName() const { return name_; }
    bool init() { return true; }

private:
    void scaleToDesignUnits(float density);

    float lineHeight_ = 0, base_ = 0;
    RefPtr<Texture> texture_;
    std::string name_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
};

// Bitmap fonts by .fnt file name, each parsed once.
class BitmapFontCache {
public:
    static BitmapFontCache& get();
    // A missing or malformed font logs one error naming it and yields null.
    BitmapFont* load(const std::string& fntFile);
    void clear() {
        fonts_.clear();
        failed_.clear();
    }

private:
    std::map<std::string, RefPtr<BitmapFont>> fonts_;
    // Fonts that did not load: reported once, not read again for every label.
    std::set<std::string> failed_;
};

} // namespace stage
