/*
 * Decides from six vertices alone whether two triangles form a shape that can be clipped to
 * directly. Both recognisers give each vertex a corner number within a bounding rectangle, taken
 * from positions in rectangleOfTriangles and from texture coordinates in texturedQuadOfTriangles,
 * and coversExactly then judges the six numbers. Whatever does not match yields nullopt, and no
 * state is kept between calls.
 */
#include "engine/sdl_gl/stencil_shape.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

namespace {

/// Which corner of `r` the point (x, y) is (bit 0: right, bit 1: top), or −1 for none.
int cornerOf(float x, float y, const Rect& r, float tolerance) {
    int c = 0;
    // The far edge is tested first, so in a rectangle of no width every point gets the right bit;
    // no triangle then has three different corners, and coversExactly refuses it.
    if (std::abs(x - r.getMaxX()) <= tolerance)
        c |= 1;
    else if (std::abs(x - r.getMinX()) > tolerance)
        return -1;
    if (std::abs(y - r.getMaxY()) <= tolerance)
        c |= 2;
    else if (std::abs(y - r.getMinY()) > tolerance)
        return -1;
    return c;
}

/// Whether two triangles, given by the corners of `r` they touch, cover `r` exactly: each
/// takes three different corners and they leave out opposite ones.
bool coversExactly(const std::array<int, 6>& corners) {
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const int c = corners[static_cast<std::size_t>(t * 3 + k)];
            // The negative test must come first: −1 marks a point on no corner and cannot be a
            // shift count.
            if (c < 0 || (seen & (1 << c))) return false;
            seen |= 1 << c;
        }
        for (int c = 0; c < 4; ++c)
            if (!(seen & (1 << c))) missing[t] = c;
    }
    // Opposite corners differ in both bits. Corners 0,1,2 and 1,3,2 miss 3 and 0, and 3 ^ 0 is 3;
    // 0,1,2 and 0,1,3 miss 3 and 2, which gives 1, so those overlap and are refused.
    return (missing[0] ^ missing[1]) == 3;
}

}  // namespace

std::optional<Rect> rectangleOfTriangles(const Vertex* v, std::size_t count) {
    if (!v || count != 6) return std::nullopt;
    const Rect r = boundsOfVertices(v, count);
    std::array<int, 6> corners{};
    for (std::size_t i = 0; i < 6; ++i)
        corners[i] = cornerOf(v[i].x, v[i].y, r, kStencilEdgeTolerance);
    if (!coversExactly(corners)) return std::nullopt;
    return r;
}

std::optional<TexturedQuad> texturedQuadOfTriangles(const Vertex* v, std::size_t count) {
    if (!v || count != 6) return std::nullopt;
    float minU = v[0].u, maxU = v[0].u, minV = v[0].v, maxV = v[0].v;
    for (std::size_t i = 1; i < 6; ++i) {
        minU = std::min(minU, v[i].u);
        maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v);
        maxV = std::max(maxV, v[i].v);
    }
    const Rect uv{minU, minV, maxU - minU, maxV - minV};
    // Negated comparisons turn away a NaN size as well as a zero one.
    if (!(uv.size.width > 0.f) || !(uv.size.height > 0.f)) return std::nullopt;
    // The affine map position → texture coordinate, from the first triangle ...
    const double ex = double{v[1].x} - v[0].x, ey = double{v[1].y} - v[0].y;
    const double fx = double{v[2].x} - v[0].x, fy = double{v[2].y} - v[0].y;
    const double det = ex * fy - fx * ey;
    // The determinant is twice the first triangle's signed area; near zero its points lie on a
    // line and the divisions below have no usable answer.
    if (std::abs(det) < 1e-9) return std::nullopt;
    const double du1 = double{v[1].u} - v[0].u, dv1 = double{v[1].v} - v[0].v;
    const double du2 = double{v[2].u} - v[0].u, dv2 = double{v[2].v} - v[0].v;
    // Cramer's rule on the two edges from v[0]. With edges (100, 0) and (0, 50), det is 5000; if u
    // grows by 1 along the first only, a = 1 * 50 / 5000 = 0.01.
    const double a = (du1 * fy - du2 * ey) / det;  // ∂u/∂x
    const double c = (du2 * ex - du1 * fx) / det;  // ∂u/∂y
    const double b = (dv1 * fy - dv2 * ey) / det;  // ∂v/∂x
    const double d = (dv2 * ex - dv1 * fx) / det;  // ∂v/∂y
    AffineTransform m;
    m.a = static_cast<float>(a);
    m.b = static_cast<float>(b);
    m.c = static_cast<float>(c);
    m.d = static_cast<float>(d);
    // The offset is chosen so that v[0] lands on its own texture coordinate.
    m.tx = static_cast<float>(v[0].u - a * v[0].x - c * v[0].y);
    m.ty = static_cast<float>(v[0].v - b * v[0].x - d * v[0].y);
    // ... must hold for every vertex, and the corners must tile the span.
    const float tolU = uv.size.width * 1e-3f;
    const float tolV = uv.size.height * 1e-3f;
    std::array<int, 6> corners{};
    for (std::size_t i = 0; i < 6; ++i) {
        const double u = a * v[i].x + c * v[i].y + (v[0].u - a * v[0].x - c * v[0].y);
        const double w = b * v[i].x + d * v[i].y + (v[0].v - b * v[0].x - d * v[0].y);
        if (std::abs(u - v[i].u) > tolU || std::abs(w - v[i].v) > tolV) return std::nullopt;
        int corner = 0;
        // Corners are told apart in texture space, so a turned or skewed quad still qualifies.
        if (std::abs(v[i].u - uv.getMaxX()) <= tolU)
            corner |= 1;
        else if (std::abs(v[i].u - uv.getMinX()) > tolU)
            return std::nullopt;
        if (std::abs(v[i].v - uv.getMaxY()) <= tolV)
            corner |= 2;
        else if (std::abs(v[i].v - uv.getMinY()) > tolV)
            return std::nullopt;
        corners[i] = corner;
    }
    if (!coversExactly(corners)) return std::nullopt;
    return TexturedQuad{m, uv};
}

std::optional<std::uint8_t> uniformAlpha(const Vertex* v, std::size_t count) {
    if (!v || count == 0) return std::nullopt;
    for (std::size_t i = 1; i < count; ++i)
        if (v[i].color.a != v[0].color.a) return std::nullopt;
    return v[0].color.a;
}

}  // namespace engine
