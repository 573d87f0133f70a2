#pragma once

#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace engine {

/// Draws shapes given in its own coordinates: line segments with a width, filled polygons
/// and dots. Shapes stay until `clear`.
class DrawNode : public Node {
  public:
    /// `defaultLineWidth` is the width, in points, of `drawLine`.
    static DrawNode* create(float defaultLineWidth = 2.f);

    void setLineWidth(float width) { lineWidth_ = width; }
    [[nodiscard]] float getLineWidth() const { return lineWidth_; }

    /// A straight line of the default width with square ends.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// A segment of width 2 × `radius` with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// A filled convex polygon.
    void drawSolidPoly(const Vec2* points, std::size_t count, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    void clear();
    [[nodiscard]] std::size_t getVertexCount() const { return vertices_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    struct LocalVertex {
        Vec2 p;
        Color4F c;
    };
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);

    float lineWidth_ = 2.f;
    std::vector<LocalVertex> vertices_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
