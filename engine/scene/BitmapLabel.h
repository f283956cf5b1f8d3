#pragma once

#include "stage/assets/BitmapFont.h"
#include "stage/scene/Node.h"

#include <string>
#include <vector>

namespace stage {

enum class TextAlign { Left, Center, Right };

// Text in a bitmap font (.fnt with one page image). Lines break at '\n' and, when a width is set,
// between words that would run past it. Children fade with the label.
class BitmapLabel : public Node {
public:
    // Null (with one error logged) when the font cannot be loaded.
    static BitmapLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextAlign align = TextAlign::Left) {
        return make<BitmapLabel>(text, fntFile, width, align);
    }
    using Node::init;
    bool init(const std::string& text, const std::string& fntFile, float width, TextAlign align);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    bool describeText(std::string& text) const override {
        text = text_;
        return true;
    }
    void setAlignment(TextAlign align);
    TextAlign getAlignment() const { return align_; }
    // 0 turns wrapping off; otherwise the content width is this width.
    void setWidth(float width);
    float getWidth() const { return width_; }
    BitmapFont* getFont() const { return font_.get(); }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    void layout();

    struct GlyphQuad {
        Rect src, dst;
    };
    RefPtr<BitmapFont> font_;
    std::string text_;
    float width_ = 0;
    TextAlign align_ = TextAlign::Left;
    std::vector<GlyphQuad> quads_;
};

} // namespace stage
