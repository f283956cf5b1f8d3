/*
 * Breaks text into lines at the design font size and draws them into one texture at the window's
 * pixel scale. layout() settles the lines and the content size; draw() calls renderPicture() when
 * there is no picture or the scale has changed. A new text, box or alignment drops the picture, so
 * the next draw makes it afresh.
 */
#include "stage/scene/TextLabel.h"
#include "stage/assets/SystemFont.h"
#include "stage/render/Renderer.h"
#include "stage/runtime/Stage.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

int points(float size) {
    // Whole points, at least 1: 12.5 becomes 13 and 0.3 becomes 1.
    return std::max(1, int(std::lround(size)));
}

} // namespace

bool TextLabel::init(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextAlign align, VerticalAlign valign) {
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    align_ = align;
    valign_ = valign;
    // Opened here to fail early; layout() and renderPicture() ask for the font again by name and
    // size.
    if (!SystemFonts::get().open(fontName_, points(fontSize_))) return false;
    setCascadeOpacity(true);
    layout();
    return true;
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void TextLabel::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    layout();
}

void TextLabel::setAlignment(TextAlign align, VerticalAlign valign) {
    align_ = align;
    valign_ = valign;
    // Alignment moves the lines inside the box but changes neither their breaks nor the content
    // size, so no new layout is needed.
    picture_ = nullptr;
}

// Breaks the text into lines at '\n' and, with a width, between words; measured at the design size
// so the size never depends on the window.
void TextLabel::layout() {
    picture_ = nullptr;
    lines_.clear();
    const FontFace* font = SystemFonts::get().open(fontName_, points(fontSize_));
    if (!font) return;
    float wrapWidth = dimensions_.width;
    size_t start = 0;
    // The end itself counts as a start, so a final '\n' adds an empty line: "a\n" has size 2, and
    // the second round starts at 2.
    while (start <= text_.size()) {
        size_t end = std::min(text_.find('\n', start), text_.size());
        std::string paragraph = text_.substr(start, end - start);
        std::string line;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t space = std::min(paragraph.find(' ', i), paragraph.size());
            std::string word = paragraph.substr(i, space - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than the box stays whole on a line of its own, since an empty line
            // takes any word. At width 50, two words of 30 that measure 65 together go on two
            // lines.
            if (wrapWidth > 0 && !line.empty() && font->measure(candidate) > wrapWidth) {
                lines_.push_back({line, font->measure(line)});
                line = word;
            } else {
                line = candidate;
            }
            i = space + 1;
        }
        lines_.push_back({line, font->measure(line)});
        start = end + 1;
    }
    // Empty text has left one empty line; without it the text height is 0 and draw() returns
    // early.
    if (lines_.size() == 1 && lines_[0].text.empty()) lines_.clear();
    lineHeight_ = font->lineSkip();
    textHeight_ = lineHeight_ * float(lines_.size());
    float widest = 0;
    for (const Line& l : lines_)
        widest = std::max(widest, l.width);
    setContentSize({dimensions_.width > 0 ? dimensions_.width : widest,
                    dimensions_.height > 0 ? dimensions_.height : textHeight_});
}

void TextLabel::renderPicture(float scale) {
    picture_ = nullptr;
    pictureScale_ = scale;
    const FontFace* font = SystemFonts::get().open(fontName_, points(fontSize_ * scale));
    int w = int(std::ceil(size_.width * scale)), h = int(std::ceil(size_.height * scale));
    if (!font || w <= 0 || h <= 0) return;
    Image canvas(w, h);
    // In a box 100 high, two lines of 20 leave 60 free, so centred text starts 30 down. Text
    // taller than the box makes this negative and starts above the top unless aligned to it.
    float free = size_.height - textHeight_;
    float top = valign_ == VerticalAlign::Top ? 0 : valign_ == VerticalAlign::Center ? free / 2 : free;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.text.empty()) continue;
        Image ink;
        if (!font->render(line.text, ink)) continue;
        float room = size_.width - line.width;
        float x = align_ == TextAlign::Left ? 0 : align_ == TextAlign::Center ? room / 2 : room;
        // Copy rather than blend: blending onto a transparent canvas would darken the edges.
        canvas.copyIn(ink, int(std::lround(x * scale)),
                      int(std::lround((top + float(i) * lineHeight_) * scale)));
    }
    picture_ = Texture::create(std::move(canvas), "");
    // Drawn at the screen's own pixels: the renderer copies it as it is.
    if (picture_) picture_->setDensity(scale);
}

void TextLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (opacity == 0 || lines_.empty()) return;
    float scale = Stage::get().getWindowPixels().width / Stage::get().getVisibleSize().width;
    if (!picture_ || pictureScale_ != scale) renderPicture(scale);
    if (!picture_) return;
    Size px{float(picture_->getPixelsWide()), float(picture_->getPixelsHigh())};
    // The picture's size was rounded up to whole pixels, so the quad keeps the top edge and lets
    // the excess hang below: 20.3 units at scale 2 make 41 pixels, or 20.5 units, and the quad
    // starts at -0.2.
    Rect dst(0, size_.height - px.height / scale, px.width / scale, px.height / scale);
    renderer.drawQuad(*picture_, {0, 0, px.width, px.height}, dst, world, getColor(), opacity);
}

} // namespace stage
