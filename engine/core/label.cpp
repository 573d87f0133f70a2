/*
 * Shows text as one textured rectangle, with measuring and rasterising kept apart. A change of
 * text or style goes through relayout, which measures the text for the content size and marks the
 * texture out of date. draw makes a new texture only when it is marked or the pixel density has
 * changed, so several changes between two frames cost one rasterisation. Without a rasteriser from
 * the director the label takes the size given in its style and draws nothing.
 */
#include "engine/core/label.h"

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/renderer.h"
#include "engine/core/texture.h"

namespace engine {

namespace {

Label* makeLabel(const std::string& text, std::string font, bool isFontFile, float fontSize,
                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    TextStyle style;
    style.font = std::move(font);
    style.isFontFile = isFontFile;
    style.fontSize = fontSize;
    style.dimensions = dimensions;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    // On failure the reference from new is released here, since the caller never sees the label.
    // On success it is handed to autorelease, so a caller that wants to keep the label must hold
    // its own.
    auto* l = new Label();
    if (!l->initWithStyle(text, style)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

/// The rasteriser's premultiplied white glyphs as straight alpha, as textures expect.
void unpremultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // A half-transparent white pixel arrives as 128, 128, 128, 128 and becomes 255, 255, 255,
        // 128. Fully transparent pixels, where the division is impossible, become white too, so
        // that texture filtering mixes no dark colour into the glyph edges.
        for (int c = 0; c < 3; ++c)
            rgba[i + c] =
                a == 0 ? 255 : static_cast<std::uint8_t>(std::min(255u, rgba[i + c] * 255u / a));
    }
}

}  // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
    return makeLabel(text, font, false, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile);
    // A missing file is the rasteriser's to report; it falls back to the system sans font.
    return makeLabel(text, full.empty() ? fontFile : full, true, fontSize, dimensions, hAlign,
                     vAlign);
}

bool Label::initWithStyle(const std::string& text, const TextStyle& style) {
    if (!Node::init()) return false;
    text_ = text;
    style_ = style;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    // Setting the same text again keeps the texture and skips the measuring, so it can be done
    // every frame.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    style_.dimensions = Size(width, height);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    style_.hAlign = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    style_.vAlign = a;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    style_.hAlign = h;
    style_.vAlign = v;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    style_.lineSpacing = spacing;
    relayout();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    relayout();
}

// The size follows from text and style alone, so one set from outside is ignored. relayout has to
// name Node::setContentSize for the same reason.
void Label::setContentSize(const Size&) {}

void Label::relayout() {
    textureDirty_ = true;
    TextRasterizer* r = Director::getInstance()->getTextRasterizer();
    Size size = style_.dimensions;
    // Measured at the resolution it is drawn at, so box and picture agree to the pixel.
    if (r)
        size =
            r->render(text_, style_, Director::getInstance()->getTextPixelsPerPoint(), false).size;
    Node::setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Director* d = Director::getInstance();
    TextRasterizer* r = d->getTextRasterizer();
    TextureFactory* factory = d->getTextureCache().getFactory();
    // Leaves textureDirty_ as it is, so the texture is still made by the first draw that has
    // everything it needs.
    if (!r || !factory || text_.empty()) return;
    const float ppp = d->getTextPixelsPerPoint();
    if (textureDirty_ || ppp != texturePixelsPerPoint_) {
        TextImage img = r->render(text_, style_, ppp, true);
        // Dropped before the new one is made: if the image has no pixels or no texture can be
        // created, nothing is drawn instead of the old text.
        texture_ = nullptr;
        if (img.pixelWidth > 0 && img.pixelHeight > 0) {
            unpremultiply(img.rgba);
            Texture* t =
                factory->createFromPixels(img.pixelWidth, img.pixelHeight, img.rgba.data(), ppp);
            // Must come before the release below, so that texture_ holds its own reference when
            // the factory's goes.
            texture_ = t;
            if (t) t->release();  // the factory's reference
        }
        // Cleared even when no texture came out, so a failure is not repeated each frame but tried
        // again after the next change.
        textureDirty_ = false;
        texturePixelsPerPoint_ = ppp;
    }
    if (!texture_) return;
    const Color3B nc = getDisplayedColor();
    // The glyphs are white, so the colour is applied here and changing it needs no new texture.
    // Channels multiply as fractions of 255: a text red of 200 under a node red of 128 gives 100.
    const Color4B col{static_cast<std::uint8_t>(textColor_.r * nc.r / 255),
                      static_cast<std::uint8_t>(textColor_.g * nc.g / 255),
                      static_cast<std::uint8_t>(textColor_.b * nc.b / 255),
                      static_cast<std::uint8_t>(textColor_.a * getDisplayedOpacity() / 255)};
    if (col.a == 0) return;
    const auto v = rectangleTriangles(nodeToWorld, getContentSize(), col);
    renderer.drawTriangles(texture_.get(), getProgramState(), v.data(), v.size());
}

}  // namespace engine
