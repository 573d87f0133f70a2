#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/text_rasterizer.h"

namespace engine {

class Texture;

/// A text label, from a system font family ("Arial") or a TrueType file. Its content size
/// is the label box: the given dimensions, or the measured text where a dimension is 0.
/// It is measured as soon as anything changes, and rasterised when first drawn.
class Label : public Node {
  public:
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    /// `fontFile` is resolved through the file utilities ("res/fonts/number.ttf").
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setDimensions(float width, float height);
    [[nodiscard]] Size getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    [[nodiscard]] TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    void setLineSpacing(float spacing);
    [[nodiscard]] float getLineSpacing() const { return style_.lineSpacing; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return style_.fontSize; }
    /// Multiplied with the node's colour and opacity when drawn.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    [[nodiscard]] const Color4B& getTextColor() const { return textColor_; }
    [[nodiscard]] const TextStyle& getStyle() const { return style_; }

    /// The label's content size follows its text; setting it by hand is ignored.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    bool initWithStyle(const std::string& text, const TextStyle& style);

    Label() = default;

  protected:
    ~Label() override;

  private:
    void relayout();

    std::string text_;
    TextStyle style_;
    Color4B textColor_{255, 255, 255, 255};
    RefPtr<Texture> texture_;
    bool textureDirty_ = true;
    float texturePixelsPerPoint_ = 0.f;
};

}  // namespace engine
