// Telling the stencils the renderer clips with cheaply from any other shape: an upright
// rectangle.
#include "engine/sdl_gl/stencil_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/renderer.h"

namespace {

using engine::Vertex;

/// Texture coordinates that follow the position.
Vertex at(float x, float y) { return Vertex{x, y, {255, 255, 255, 255}, x / 100.f, y / 50.f}; }

TEST(RectangleOfTriangles, OnlyTwoHalvesOfAnUprightRectangle) {
    struct Case {
        const char* name;
        std::vector<Vertex> v;
        bool rectangle;
    };
    const Case cases[] = {
        {"a quad", {at(0, 0), at(10, 0), at(0, 5), at(0, 5), at(10, 0), at(10, 5)}, true},
        {"split along the other diagonal",
         {at(0, 0), at(10, 0), at(10, 5), at(0, 0), at(10, 5), at(0, 5)},
         true},
        {"corners a hair off the edges",
         {at(0, 0), at(10, 0), at(0, 5), at(0, 5.0001f), at(10, 0), at(10.0001f, 5)},
         true},
        {"turned", {at(0, 0), at(10, 1), at(-1, 5), at(-1, 5), at(10, 1), at(9, 6)}, false},
        {"two triangles on top of each other",
         {at(0, 0), at(10, 0), at(0, 5), at(0, 0), at(10, 0), at(0, 5)},
         false},
        {"halves leaving out neighbouring corners",
         {at(0, 0), at(10, 0), at(0, 5), at(0, 0), at(10, 0), at(10, 5)},
         false},
        {"a corner inside", {at(0, 0), at(10, 0), at(0, 5), at(0, 5), at(10, 0), at(5, 3)}, false},
        {"one triangle", {at(0, 0), at(10, 0), at(0, 5)}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r = engine::rectangleOfTriangles(k.v.data(), k.v.size());
        EXPECT_EQ(r.has_value(), k.rectangle);
        if (r && k.rectangle) {
            EXPECT_NEAR(r->getMinX(), 0.f, 1e-3f);
            EXPECT_NEAR(r->getMaxY(), 5.f, 1e-3f);
        }
    }
}

}  // namespace
