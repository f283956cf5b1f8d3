/*
 * Turns a string into textured quads, one per visible glyph, and draws them. Every change of text,
 * width or alignment runs the whole layout again: decode, wrap, measure, place. Drawing only
 * replays the stored quads. Layout dereferences the font, so init() must have succeeded first.
 */
#include "stage/scene/BitmapLabel.h"
#include "stage/base/Log.h"
#include "stage/render/Renderer.h"

#include <algorithm>
#include <set>

namespace stage {

namespace {

// Decodes UTF-8; a malformed byte reads as itself so no text is ever dropped silently.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = uint8_t(s[i]);
        // The lead byte's high bits give the number of continuation bytes, -1 if it cannot lead.
        // For C3 A9, one follows: 3 shifted by 6, plus 0x29, gives 233.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1f : extra == 2 ? b & 0x0f : b & 0x07;
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = uint8_t(s[i + size_t(k)]);
            ok = (c >> 6) == 2;
            cp = cp << 6 | (c & 0x3f);
        }
        out.push_back(ok ? cp : b);
        // After a malformed byte only that byte is skipped, so a valid character right behind it
        // still decodes.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

using Line = std::vector<uint32_t>;

// Must advance exactly as the pen in layout() does, or aligned lines end up off their place.
float lineWidth(const BitmapFont& font, const Line& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (const Glyph* g = font.glyph(line[i])) w += g->xAdvance;
        if (i + 1 < line.size()) w += font.kerning(line[i], line[i + 1]);
    }
    return w;
}

// Greedy word wrap: a word that does not fit on its own stays whole on its own line.
std::vector<Line> wrap(const BitmapFont& font, const std::vector<uint32_t>& text, float width) {
    std::vector<Line> lines(1);
    for (uint32_t c : text) {
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
        // A space never causes a break, so trailing spaces may overhang; a width of 0 or less
        // leaves only the newlines.
        if (width <= 0 || c == ' ' || lineWidth(font, lines.back()) <= width) continue;
        Line& cur = lines.back();
        auto space = std::find(cur.rbegin(), cur.rend(), uint32_t(' '));
        if (space == cur.rend()) continue;
        // base() points just past the last space. In "ab cd" that is index 3: "cd" moves down, and
        // erasing from index 2 drops the space too.
        Line rest(space.base(), cur.end());
        cur.erase(space.base() - 1, cur.end());
        lines.push_back(std::move(rest));
    }
    return lines;
}

} // namespace

bool BitmapLabel::init(const std::string& text, const std::string& fntFile, float width, TextAlign align) {
    font_ = BitmapFontCache::get().load(fntFile);
    if (!font_) return false;
    text_ = text;
    width_ = width;
    align_ = align;
    setCascadeOpacity(true);
    layout();
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void BitmapLabel::setAlignment(TextAlign align) {
    align_ = align;
    layout();
}

void BitmapLabel::setWidth(float width) {
    width_ = width;
    layout();
}

void BitmapLabel::layout() {
    quads_.clear();
    const BitmapFont& font = *font_;
    auto lines = wrap(font, decodeUtf8(text_), width_);
    // Empty text wraps to one empty line; dropping it makes the height 0.
    if (lines.size() == 1 && lines[0].empty()) lines.clear();
    float widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, lineWidth(font, line));
    float contentWidth = width_ > 0 ? width_ : widest;
    float height = font.getLineHeight() * float(lines.size());
    setContentSize({contentWidth, height});

    std::set<uint32_t> missing;
    for (size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        float free = contentWidth - lineWidth(font, line);
        // With width 100 and a line of 60, the pen starts at 0, 20 or 40. An overlong word makes
        // free negative, so centred text overhangs both sides and right-aligned text the left.
        float pen = align_ == TextAlign::Left ? 0 : align_ == TextAlign::Center ? free / 2 : free;
        // Y grows upwards: two lines of height 20 have their tops at 40 and 20.
        float top = height - float(row) * font.getLineHeight();
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph* g = font.glyph(line[i]);
            if (!g) {
                // The set limits the warning to one per character in each layout.
                if (missing.insert(line[i]).second)
                    logWarning("font " + font.getFileName() + " has no character " + std::to_string(line[i]));
                continue;
            }
            // A glyph without area, such as a space, moves the pen but needs no quad.
            if (g->rect.size.width > 0 && g->rect.size.height > 0)
                quads_.push_back({g->rect, Rect(pen + g->xOffset, top - g->yOffset - g->size.height,
                                                g->size.width, g->size.height)});
            pen += g->xAdvance;
            if (i + 1 < line.size()) pen += font.kerning(line[i], line[i + 1]);
        }
    }
}

void BitmapLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (opacity == 0) return;
    const Texture& page = *font_->getTexture();
    // Colour is read at each draw, so changing it needs no new layout.
    Color3 color = getColor();
    for (const GlyphQuad& q : quads_)
        renderer.drawQuad(page, q.src, q.dst, world, color, opacity);
}

} // namespace stage
