/*
 * Transforms the rectangle's four corners once each and lists them as two triangles, bl-br-tl and
 * tl-br-tr, which share a diagonal and wind the same way, so rotation, scale or skew in the
 * transform carries over.
 */
#include "engine/core/renderer.h"

namespace engine {

std::array<Vertex, 6> rectangleTriangles(const AffineTransform& toWorld, const Size& size,
                                         Color4B color) {
    const Vec2 bl = toWorld.apply({0.f, 0.f});
    const Vec2 br = toWorld.apply({size.width, 0.f});
    const Vec2 tl = toWorld.apply({0.f, size.height});
    const Vec2 tr = toWorld.apply({size.width, size.height});
    return {Vertex{bl.x, bl.y, color, 0.f, 1.f}, Vertex{br.x, br.y, color, 1.f, 1.f},
            Vertex{tl.x, tl.y, color, 0.f, 0.f}, Vertex{tl.x, tl.y, color, 0.f, 0.f},
            Vertex{br.x, br.y, color, 1.f, 1.f}, Vertex{tr.x, tr.y, color, 1.f, 0.f}};
}

}  // namespace engine
