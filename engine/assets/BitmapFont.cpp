/*
 * Reads text .fnt files into fonts that measure in design units. BitmapFontCache::load finds the
 * file and hands its text to parse, which splits each line with FntLine, collects glyphs and
 * kernings, then loads the page texture and checks the glyphs against it. Numbers stay in pixels
 * until those checks are done, and only then are the measurements divided by the density. The
 * cache remembers failures as well as fonts, so a file is tried once until clear is called.
 */
#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace stage {

namespace {

// The key=value pairs of one .fnt line; values may be quoted.
class FntLine {
public:
    // Splits "char id=65 x=2" into the tag "char" and the pairs id and x. A line without blanks is
    // all tag, and text with no '=' after it ends the reading without an error.
    explicit FntLine(const std::string& line) {
        size_t i = line.find_first_of(" \t");
        tag_ = line.substr(0, i);
        while (i != std::string::npos && i < line.size()) {
            i = line.find_first_not_of(" \t\r", i);
            if (i == std::string::npos) break;
            size_t eq = line.find('=', i);
            if (eq == std::string::npos) break;
            std::string key = line.substr(i, eq - i);
            size_t end;
            if (eq + 1 < line.size() && line[eq + 1] == '"') {
                end = line.find('"', eq + 2);
                // A quoted value may contain blanks. When the closing quote is absent, the value
                // takes the rest of the line and the loop ends.
                values_[key] = line.substr(eq + 2, end == std::string::npos ? end : end - eq - 2);
                i = end == std::string::npos ? end : end + 1;
            } else {
                end = line.find_first_of(" \t\r", eq + 1);
                values_[key] = line.substr(eq + 1, end == std::string::npos ? end : end - eq - 1);
                i = end;
            }
        }
    }
    const std::string& tag() const { return tag_; }
    // Gives nothing both for an absent key and for a value that is not a whole number.
    std::optional<int> number(const std::string& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        int v = 0;
        const std::string& s = it->second;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Parsing has to reach the end of the value, so "12px" and "1.5" are refused instead of
        // being read as 12 and 1.
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return v;
    }
    std::optional<std::string> text(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::string tag_;
    std::map<std::string, std::string> values_;
};

uint64_t pairKey(uint32_t a, uint32_t b) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. The order
    // counts: (65, 86) and (86, 65) are separate pairs.
    return uint64_t(a) << 32 | b;
}

} // namespace

BitmapFont* BitmapFont::parse(const std::string& text, const std::string& name, std::string& why,
                              int density) {
    RefPtr<BitmapFont> font = make<BitmapFont>();
    font->name_ = name;
    std::optional<std::string> page;
    bool haveCommon = false;
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        FntLine line(raw);
        // Records the reason with the line number, counted from 1, and gives the null that parse
        // returns.
        auto bad = [&](const char* what) {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return nullptr;
        };
        if (line.tag() == "common") {
            auto lh = line.number("lineHeight"), base = line.number("base"), pages = line.number("pages");
            if (!lh || !base || *lh <= 0) return bad("common needs lineHeight and base");
            if (pages && *pages != 1) return bad("only fonts with one page are supported");
            font->lineHeight_ = float(*lh);
            font->base_ = float(*base);
            haveCommon = true;
        } else if (line.tag() == "page") {
            auto id = line.number("id");
            page = line.text("file");
            // An absent id counts as an error here, whereas a char line may leave out its page.
            if (!id || *id != 0 || !page || page->empty()) return bad("page needs id=0 and a file");
        } else if (line.tag() == "char") {
            auto id = line.number("id"), x = line.number("x"), y = line.number("y"), w = line.number("width"),
                 h = line.number("height"), xo = line.number("xoffset"), yo = line.number("yoffset"),
                 adv = line.number("xadvance"), pg = line.number("page");
            if (!id || !x || !y || !w || !h || !xo || !yo || !adv || *id < 0 || *w < 0 || *h < 0)
                return bad("char needs id, x, y, width, height, xoffset, yoffset and xadvance");
            if (pg && *pg != 0) return bad("char on a page other than 0");
            // The region and the size both start as the same pixel numbers; scaleToDesignUnits
            // later changes the size alone. A repeated id replaces the earlier glyph.
            font->glyphs_[uint32_t(*id)] = {Rect(float(*x), float(*y), float(*w), float(*h)), float(*xo),
                                            float(*yo), float(*adv), Size(float(*w), float(*h))};
        } else if (line.tag() == "kerning") {
            auto first = line.number("first"), second = line.number("second"), amount = line.number("amount");
            if (!first || !second || !amount) return bad("kerning needs first, second and amount");
            font->kernings_[pairKey(uint32_t(*first), uint32_t(*second))] = float(*amount);
        }
    }
    // Checked after the whole text, so the common and page lines may come in any order among the
    // others.
    if (!haveCommon || !page) {
        why = "no common or page line";
        return nullptr;
    }
    // The texture is asked for only once the text has proved well formed.
    Texture* texture = TextureCache::get().tryLoad(*page, why);
    if (!texture) return nullptr;
    // Glyph regions are pixels of the font's own set. Against a page of another density, the same
    // numbers would cut out the wrong areas.
    if (texture->getDensity() != float(density)) {
        why = *page + " is from another set of pictures than the font";
        return nullptr;
    }
    for (const auto& [id, g] : font->glyphs_)
        if (g.rect.maxX() > float(texture->getPixelsWide()) ||
            g.rect.maxY() > float(texture->getPixelsHigh()) || g.rect.minX() < 0 || g.rect.minY() < 0) {
            why = "char " + std::to_string(id) + " lies outside " + *page;
            return nullptr;
        }
    font->texture_ = texture;
    // Runs once per font, because a second call would divide the measurements again.
    font->scaleToDesignUnits(float(density));
    return font.get();
}

// A lineHeight of 40 pixels at density 2 becomes 20 units. Each glyph's rect is left in pixels, as
// it addresses the texture.
void BitmapFont::scaleToDesignUnits(float density) {
    lineHeight_ /= density;
    base_ /= density;
    for (auto& [id, g] : glyphs_) {
        g.xOffset /= density;
        g.yOffset /= density;
        g.xAdvance /= density;
        g.size = {g.rect.size.width / density, g.rect.size.height / density};
    }
    for (auto& [pair, amount] : kernings_)
        amount /= density;
}

const Glyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// A pair without an entry needs no adjustment, so it yields 0.
float BitmapFont::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

BitmapFontCache& BitmapFontCache::get() {
    static BitmapFontCache cache;
    return cache;
}

BitmapFont* BitmapFontCache::load(const std::string& fntFile) {
    auto it = fonts_.find(fntFile);
    if (it != fonts_.end()) return it->second.get();
    if (failed_.count(fntFile)) return nullptr;
    ResourceFile file = Files::get().findResource(fntFile);
    auto text = file.path.empty() ? std::nullopt : Files::readFile(file.path);
    // Stays as the reason when no text could be read; otherwise parse replaces it on failure.
    std::string why = "no such file";
    BitmapFont* font = text ? BitmapFont::parse(*text, fntFile, why, file.density) : nullptr;
    if (!font) {
        logError("font " + fntFile + " not loaded: " + why);
        failed_.insert(fntFile);
        return nullptr;
    }
    // The cache's reference keeps the font alive until clear, and labels or others that hold their
    // own can outlast that.
    fonts_[fntFile] = font;
    return font;
}

} // namespace stage
