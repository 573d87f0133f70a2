#include "engine/sdl_gl/stencil_shape.h"

#include <array>
#include <cmath>

#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

namespace {

/// Which corner of `r` the point (x, y) is (bit 0: right, bit 1: top), or −1 for none.
int cornerOf(float x, float y, const Rect& r, float tolerance) {
    int c = 0;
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
            if (c < 0 || (seen & (1 << c))) return false;
            seen |= 1 << c;
        }
        for (int c = 0; c < 4; ++c)
            if (!(seen & (1 << c))) missing[t] = c;
    }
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

std::optional<std::uint8_t> uniformAlpha(const Vertex* v, std::size_t count) {
    if (!v || count == 0) return std::nullopt;
    for (std::size_t i = 1; i < count; ++i)
        if (v[i].color.a != v[0].color.a) return std::nullopt;
    return v[0].color.a;
}

}  // namespace engine
