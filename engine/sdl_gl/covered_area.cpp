#include "engine/sdl_gl/covered_area.h"

#include <array>
#include <cmath>

#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

namespace {

/// A convex polygon of a triangle cut by at most four half-planes: seven corners at most.
struct Polygon {
    std::array<Vec2, 8> p{};
    int n = 0;
};

/// The part of `in` on the side of the line where `inside` holds; `cross` gives the
/// point where an edge from `a` to `b` crosses it.
template <typename Inside, typename Cross>
Polygon cut(const Polygon& in, Inside inside, Cross cross) {
    Polygon out;
    for (int i = 0; i < in.n; ++i) {
        const Vec2 a = in.p[static_cast<std::size_t>(i)];
        const Vec2 b = in.p[static_cast<std::size_t>((i + 1) % in.n)];
        const bool ai = inside(a);
        const bool bi = inside(b);
        if (ai) out.p[static_cast<std::size_t>(out.n++)] = a;
        if (ai != bi) out.p[static_cast<std::size_t>(out.n++)] = cross(a, b);
    }
    return out;
}

float areaOf(const Polygon& poly) {
    float twice = 0.f;
    for (int i = 0; i < poly.n; ++i) {
        const Vec2 a = poly.p[static_cast<std::size_t>(i)];
        const Vec2 b = poly.p[static_cast<std::size_t>((i + 1) % poly.n)];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

/// The triangle's area inside `r`.
float triangleAreaWithin(const Vertex* t, const Rect& r) {
    Polygon poly;
    poly.n = 3;
    for (std::size_t i = 0; i < 3; ++i) poly.p[i] = Vec2(t[i].x, t[i].y);
    if (rectHolds(r, boundsOfVertices(t, 3))) return areaOf(poly);
    const auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    };
    const auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    };
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    poly = cut(
        poly, [x0](Vec2 p) { return p.x >= x0; }, atX(x0));
    poly = cut(
        poly, [x1](Vec2 p) { return p.x <= x1; }, atX(x1));
    poly = cut(
        poly, [y0](Vec2 p) { return p.y >= y0; }, atY(y0));
    poly = cut(
        poly, [y1](Vec2 p) { return p.y <= y1; }, atY(y1));
    return poly.n >= 3 ? areaOf(poly) : 0.f;
}

}  // namespace

float coveredArea(const Vertex* v, std::size_t count, const Rect& within) {
    if (!v || within.size.width <= 0.f || within.size.height <= 0.f) return 0.f;
    float area = 0.f;
    for (std::size_t i = 0; i + 3 <= count; i += 3) area += triangleAreaWithin(v + i, within);
    return area;
}

}  // namespace engine
