// Telling the stencils the renderer clips with cheaply from any other shape: an upright
// rectangle, or a quad whose texture coordinates follow its position.
#include "engine/sdl_gl/stencil_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/renderer.h"

namespace {

using engine::Vertex;

/// Texture coordinates that follow the position.
Vertex at(float x, float y) { return Vertex{x, y, {255, 255, 255, 255}, x / 100.f, y / 50.f}; }

// Takes the texture coordinates as given, so a case can break the link between position and
// picture that at() keeps.
Vertex uv(float x, float y, float u, float v) { return Vertex{x, y, {255, 255, 255, 255}, u, v}; }

// The answer must come from the corners themselves. Bounding box and total area are not enough:
// two equal triangles on top of each other have the same box as a 10 by 5 rectangle, and their
// areas of 25 each add up to its 50.
TEST(RectangleOfTriangles, OnlyTwoHalvesOfAnUprightRectangle) {
    struct Case {
        const char* name;
        std::vector<Vertex> v;
        bool rectangle;
    };
    // In the neighbouring corners case all four corners of the box appear, yet the first triangle
    // lacks (10, 5) and the second (0, 5), so they overlap. Only halves that lack opposite corners
    // fill the rectangle.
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
        // A shape accepted by mistake has already failed the check above, so its bounds are not
        // compared as well.
        if (r && k.rectangle) {
            // The margin is wider than the 0.0001 by which one case's corners are off.
            EXPECT_NEAR(r->getMinX(), 0.f, 1e-3f);
            EXPECT_NEAR(r->getMaxY(), 5.f, 1e-3f);
        }
    }
}

TEST(TexturedQuadOfTriangles, ASpritesQuadHoweverTurnedButNothingBent) {
    // The picture's top-left quarter on a quad of corners bl, br, tl, tr.
    auto quad = [](engine::Vec2 bl, engine::Vec2 br, engine::Vec2 tl, engine::Vec2 tr) {
        // The halves share the edge from br to tl, so vertices 0 and 5 are opposite corners. v
        // grows downwards in the picture: the bottom corners have 0.5, the top ones 0.
        return std::vector<Vertex>{uv(bl.x, bl.y, 0.f, .5f), uv(br.x, br.y, .5f, .5f),
                                   uv(tl.x, tl.y, 0.f, 0.f), uv(tl.x, tl.y, 0.f, 0.f),
                                   uv(br.x, br.y, .5f, .5f), uv(tr.x, tr.y, .5f, 0.f)};
    };
    struct Case {
        const char* name;
        std::vector<Vertex> v;
        bool quad;
    };
    // Three corners fix an affine map, and the fourth must agree with it. From (10, 10), (50, 10)
    // and (10, 30) it has to be (50, 30), so (60, 40) is refused; the skewed quad passes because
    // its last corner is (40, 30) + (0, 25) - (10, 10) = (30, 45).
    const Case cases[] = {
        {"upright", quad({10, 10}, {50, 10}, {10, 30}, {50, 30}), true},
        {"turned and skewed", quad({10, 10}, {40, 30}, {0, 25}, {30, 45}), true},
        {"mirrored", quad({50, 10}, {10, 10}, {50, 30}, {10, 30}), true},
        {"a corner moved (not one affine map)", quad({10, 10}, {50, 10}, {10, 30}, {60, 40}),
         false},
        {"every texture coordinate the same",
         {uv(0, 0, .5f, .5f), uv(10, 0, .5f, .5f), uv(0, 10, .5f, .5f), uv(0, 10, .5f, .5f),
          uv(10, 0, .5f, .5f), uv(10, 10, .5f, .5f)},
         false},
        {"one triangle", {uv(10, 10, 0.f, .5f), uv(50, 10, .5f, .5f), uv(10, 30, 0.f, 0.f)}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto q = engine::texturedQuadOfTriangles(k.v.data(), k.v.size());
        ASSERT_EQ(q.has_value(), k.quad);
        // Shapes rightly refused have no map to check.
        if (!q) continue;
        EXPECT_NEAR(q->texRect.getMinX(), 0.f, 1e-6f);
        EXPECT_NEAR(q->texRect.getMaxX(), 0.5f, 1e-6f);
        // Every corner maps to its own texture coordinate, the centre to the middle.
        for (const Vertex& c : k.v) {
            const engine::Vec2 t = q->toTexCoord.apply({c.x, c.y});
            EXPECT_NEAR(t.x, c.u, 1e-5f);
            EXPECT_NEAR(t.y, c.v, 1e-5f);
        }
        // For the upright quad this is the point (30, 20), halfway between (10, 10) and (50, 30).
        const engine::Vec2 mid =
            q->toTexCoord.apply({(k.v[0].x + k.v[5].x) * 0.5f, (k.v[0].y + k.v[5].y) * 0.5f});
        EXPECT_NEAR(mid.x, 0.25f, 1e-5f);
        EXPECT_NEAR(mid.y, 0.25f, 1e-5f);
    }
}

}  // namespace
