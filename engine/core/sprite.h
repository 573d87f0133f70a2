#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace engine {

class Texture;

/// One corner of a sprite's quad: position in the sprite's own coordinates (points), depth,
/// colour and texture coordinate.
struct QuadVertex {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    Color4B color;
    float u = 0.f;
    float v = 0.f;
};

/// The four corners a sprite draws. Derived actions may move the corners (a flip); the
/// sprite resets them to its plain rectangle when its texture rectangle or size changes.
struct Quad {
    QuadVertex bl;
    QuadVertex br;
    QuadVertex tl;
    QuadVertex tr;
};

/// A textured rectangle, optionally drawn as a nine-slice picture: with a centre rectangle
/// set, the corners keep their size and the edges and centre stretch to the content size.
class Sprite : public Node {
  public:
    /// None (and one line on stderr, once per name) when the picture cannot be loaded.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture* texture);
    /// `rect` in points inside the texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    bool initWithTexture(Texture* texture, const Rect& rect);
    [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
    /// Replaces the picture and takes its whole rectangle.
    void setTexture(Texture* texture);
    void setTextureRect(const Rect& rect);
    [[nodiscard]] const Rect& getTextureRect() const { return textureRect_; }

    [[nodiscard]] const Quad& getQuad() const { return quad_; }
    /// Replaces the corners (positions, depth, colours and texture coordinates as given).
    void setQuad(const Quad& quad);

    /// Nine-slice: `rect` is the fixed centre in fractions of the picture (x, y, w, h);
    /// a zero-size rect switches nine-slicing off.
    void setCenterRectNormalized(const Rect& rect);
    [[nodiscard]] const Rect& getCenterRectNormalized() const { return centerRect_; }
    [[nodiscard]] bool isNineSlice() const { return centerRect_.size.width > 0.f; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    [[nodiscard]] bool isFlippedX() const { return flippedX_; }
    [[nodiscard]] bool isFlippedY() const { return flippedY_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite() = default;

  protected:
    void updateDisplayedColor() override;

  private:
    void resetQuad();
    void appendNineSlice(const AffineTransform& nodeToWorld, Color4B color);

    RefPtr<Texture> texture_;
    Rect textureRect_;
    Quad quad_;
    Rect centerRect_{0.f, 0.f, 0.f, 0.f};
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
