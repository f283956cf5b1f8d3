#pragma once

#include "stage/scene/BitmapLabel.h"

#include <string>
#include <vector>

namespace stage {

enum class VerticalAlign { Top, Center, Bottom };

// Text in a system font (every name maps to the bundled TrueType font). The content size is
// measured at the font size in design units and needs no renderer; the picture is drawn on first
// use at the window's pixel scale so it stays sharp. Children fade with the label.
class TextLabel : public Node {
public:
    // Dimensions of zero fit the text; a width wraps lines between words. Null (one error logged)
    // when the font cannot be opened.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions = {}, TextAlign align = TextAlign::Center,
                             VerticalAlign valign = VerticalAlign::Top) {
        return make<TextLabel>(text, fontName, fontSize, dimensions, align, valign);
    }
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
              TextAlign align, VerticalAlign valign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    bool describeText(std::string& text) const override {
        text = text_;
        return true;
    }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextAlign align, VerticalAlign valign);

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    struct Line {
        std::string text;
        float width;
    };
    void layout();
    void renderPicture(float pixelScale);

    std::string text_, fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlign align_ = TextAlign::Center;
    VerticalAlign valign_ = VerticalAlign::Top;
    std::vector<Line> lines_;
    float lineHeight_ = 0, textHeight_ = 0;
    RefPtr<Texture> picture_;
    float pictureScale_ = 0;
};

} // namespace stage
