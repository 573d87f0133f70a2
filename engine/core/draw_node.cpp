/*
 * Turns lines, round-ended segments, polygons and dots into one flat list of coloured triangles in
 * the node's own coordinates. The shape methods only append to that list through addTriangle. Each
 * draw then converts the whole list with the current transform, tint and opacity and hands it to
 * the renderer in a single call, so moving or fading the node needs no shape to be added again.
 */
#include "engine/core/draw_node.h"

#include <cmath>

namespace engine {

namespace {
Color4B toBytes(const Color4F& c) {
    // Clamping comes first because a value outside 0 to 255 would wrap in the byte: 1.7 becomes
    // 255, and 0.5 gives 127.5, rounded to 128.
    auto b = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return Color4B{b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* n = makeAutoreleased<DrawNode>();
    if (n) n->lineWidth_ = defaultLineWidth;
    return n;
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color) {
    vertices_.push_back({a, color});
    vertices_.push_back({b, color});
    vertices_.push_back({c, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    const Vec2 d = to - from;
    const float len = d.length();
    // A line without length has no direction, and the division below would be by zero.
    if (len <= 0.f) return;
    // The perpendicular, scaled to half the width. From (0,0) to (10,0) with width 2, d is (10,0)
    // and n is (0,10) × 0.1 = (0,1), so the quad spans y from -1 to 1.
    const Vec2 n = Vec2(-d.y, d.x) * (lineWidth_ * 0.5f / len);
    addTriangle(from - n, from + n, to - n, color);
    addTriangle(to - n, from + n, to + n, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 d = to - from;
    const float len = d.length();
    // With equal ends the body is skipped, and the dots below still leave a round mark.
    if (len > 0.f) {
        const Vec2 n = Vec2(-d.y, d.x) * (radius / len);
        addTriangle(from - n, from + n, to - n, color);
        addTriangle(to - n, from + n, to + n, color);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, std::size_t count, const Color4F& color) {
    if (!points || count < 3) return;
    // A fan around the first point: four points give the triangles 0-1-2 and 0-2-3. This fills the
    // outline correctly only if it is convex.
    for (std::size_t i = 1; i + 1 < count; ++i)
        addTriangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    if (radius <= 0.f) return;
    constexpr int kSegments = 16;
    // Sixteen wedges of 22.5 degrees, 48 vertices in all; each wedge starts at the angle where the
    // one before it ended.
    for (int i = 0; i < kSegments; ++i) {
        const double a0 = 2.0 * 3.14159265358979323846 * i / kSegments;
        const double a1 = 2.0 * 3.14159265358979323846 * (i + 1) / kSegments;
        addTriangle(
            centre,
            centre +
                Vec2(static_cast<float>(std::cos(a0)), static_cast<float>(std::sin(a0))) * radius,
            centre +
                Vec2(static_cast<float>(std::cos(a1)), static_cast<float>(std::sin(a1))) * radius,
            color);
    }
}

void DrawNode::clear() { vertices_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (vertices_.empty()) return;
    const Color3B tint = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    // clear keeps the capacity, so redrawing an unchanged shape list allocates nothing.
    scratch_.clear();
    scratch_.reserve(vertices_.size());
    for (const LocalVertex& lv : vertices_) {
        Color4B c = toBytes(lv.c);
        // The product is computed as int, so it cannot overflow a byte: 200 tinted by 128 is 25600
        // / 255 = 100, and a tint of 255 changes nothing.
        c.r = static_cast<std::uint8_t>(c.r * tint.r / 255);
        c.g = static_cast<std::uint8_t>(c.g * tint.g / 255);
        c.b = static_cast<std::uint8_t>(c.b * tint.b / 255);
        c.a = static_cast<std::uint8_t>(c.a * opacity / 255);
        const Vec2 p = nodeToWorld.apply(lv.p);
        scratch_.push_back({p.x, p.y, c, 0.f, 0.f});
    }
    renderer.drawTriangles(nullptr, getProgramState(), scratch_.data(), scratch_.size());
}

}  // namespace engine
