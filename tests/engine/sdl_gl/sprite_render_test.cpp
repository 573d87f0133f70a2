// Sprites as they reach the screen: tint and opacity with premultiplied blending, the
// node transform (rotation, skew, scale) at the corners, and nine-slice pictures.
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;
using gltest::Rgb;

// Tests here compare pixels of a rendered frame with values worked out by hand or from the node's
// own transform. World y grows upwards while picture rows are counted downwards, which matters
// when matching picture corners to screen positions.
class SpriteRenderTest : public gltest::GlFixture {};

// One row of the blending table. The expected colour is texel × tint × alpha plus background × (1
// - alpha), where alpha is the texel's alpha times the node's opacity.
struct TintCase {
    const char* name;
    Color4B texel;  // the picture's one colour (straight alpha)
    Color3B tint;   // node colour
    std::uint8_t opacity;
    bool whiteBackground;
    Rgb expected;
};

TEST_F(SpriteRenderTest, TintAndOpacityBlendPremultiplied) {
    // For example, a blue tint at opacity 128 on white gives red 0 + 255 × 127/255 = 127 and blue
    // 128 + 127 = 255. In the last row red is 200 × 128 / 255, about 100.
    const TintCase cases[] = {
        {"tint on black", {255, 255, 255, 255}, {255, 128, 0}, 255, false, {255, 128, 0}},
        {"half opacity on black", {255, 255, 255, 255}, {255, 128, 0}, 128, false, {128, 64, 0}},
        {"half opacity on white", {255, 255, 255, 255}, {0, 0, 255}, 128, true, {127, 127, 255}},
        {"half-transparent texel on white",
         {255, 255, 255, 128},
         {255, 0, 0},
         255,
         true,
         {255, 127, 127}},
        {"coloured texel times tint",
         {200, 100, 50, 255},
         {128, 255, 255},
         255,
         false,
         {100, 100, 50}},
    };
    int n = 0;
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildrenWithCleanup(true);
        // Added before the sprite so that it lies behind it.
        if (c.whiteBackground) scene_->addChild(engine::LayerColor::create({255, 255, 255, 255}));
        // The running number gives each case a picture name of its own, tint0.png onwards, since
        // each has a different texel colour.
        engine::Texture* t = solid("tint" + std::to_string(n++) + ".png", 16, 16, c.texel);
        ASSERT_NE(t, nullptr);
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(Vec2(100.f, 150.f));
        s->setScale(4.f);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene_->addChild(s);
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), c.expected));
        // Around the sprite the background is untouched.
        EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f + 40.f),
                                 c.whiteBackground ? Rgb{255, 255, 255} : Rgb{0, 0, 0}));
    }
}

// Four quadrants of a 40 × 40 picture, top left red, top right green, bottom left blue,
// bottom right yellow (rows counted from the top).
Color4B quadrant(int x, int y) {
    // The picture is split at its middle: columns and rows 0 to 19 form the left and top halves,
    // 20 to 39 the right and bottom ones.
    const bool right = x >= 20;
    const bool top = y < 20;
    if (top) return right ? Color4B{0, 255, 0, 255} : Color4B{255, 0, 0, 255};
    return right ? Color4B{255, 255, 0, 255} : Color4B{0, 0, 255, 255};
}
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kBlack{0, 0, 0};

struct TransformCase {
    const char* name;
    float rotation;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
};

// Checks that drawing agrees with getNodeToWorldTransform, since the expected corners come from
// that matrix. The direction of a rotation is pinned separately, with fixed coordinates, by
// PositiveRotationTurnsClockwise.
TEST_F(SpriteRenderTest, CornersLandWhereTheNodeTransformPutsThem) {
    engine::Texture* t = picture("quadrants.png", 40, 40, quadrant);
    ASSERT_NE(t, nullptr);
    const TransformCase cases[] = {
        {"rotated 30", 30.f, 0.f, 0.f, 1.5f, 1.5f},
        {"rotated -70", -70.f, 0.f, 0.f, 1.2f, 1.f},
        {"skewed x", 0.f, 25.f, 0.f, 1.5f, 1.5f},
        {"skewed y", 0.f, 0.f, -20.f, 1.5f, 1.5f},
        {"rotated, skewed and scaled", 40.f, 15.f, 10.f, 1.8f, 1.1f},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildrenWithCleanup(true);
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(Vec2(100.f, 150.f));
        s->setRotation(c.rotation);
        s->setSkewX(c.skewX);
        s->setSkewY(c.skewY);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        scene_->addChild(s);
        const engine::FrameImage img = render();

        const engine::AffineTransform m = s->getNodeToWorldTransform();
        struct Corner {
            Vec2 local;
            Rgb colour;
        };
        // Local y points up, so the local origin is the picture's bottom left (blue) and y = 40 is
        // its top row.
        const Corner corners[] = {{{0.f, 0.f}, kBlue},
                                  {{40.f, 0.f}, kYellow},
                                  {{0.f, 40.f}, kRed},
                                  {{40.f, 40.f}, kGreen}};
        const Vec2 centre = m.apply({20.f, 20.f});
        for (const Corner& k : corners) {
            const Vec2 p = m.apply(k.local);
            // Unit vector from the corner to the centre. In the "rotated 30" case the blue corner
            // lands near (59, 139) and the vector is about (0.97, 0.26), so the samples fall near
            // (64.8, 140.6) inside and (55.2, 138.0) outside.
            const Vec2 toCentre = (centre - p) / (centre - p).length();
            // Stepping off the corner in both directions keeps the samples away from the blended
            // pixels on the edge, yet close enough that a misplaced corner is noticed.
            const Vec2 inside = p + toCentre * 6.f;
            const Vec2 outside = p - toCentre * 4.f;
            EXPECT_TRUE(gltest::near(at(img, inside.x, inside.y), k.colour, 8))
                << "corner (" << k.local.x << ", " << k.local.y << ") at " << p.x << ", " << p.y;
            EXPECT_TRUE(gltest::near(at(img, outside.x, outside.y), kBlack, 8))
                << "beyond corner (" << k.local.x << ", " << k.local.y << ")";
        }
    }
}

// Unscaled, the sprite covers x 80 to 120 and y 130 to 170, and the samples are the middles of its
// quadrants. Turned the other way, red would land at (90, 140) instead.
TEST_F(SpriteRenderTest, PositiveRotationTurnsClockwise) {
    engine::Texture* t = picture("quadrants.png", 40, 40, quadrant);
    ASSERT_NE(t, nullptr);
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(Vec2(100.f, 150.f));
    s->setRotation(90.f);
    scene_->addChild(s);
    const engine::FrameImage img = render();
    // A quarter turn clockwise: the top left (red) quadrant is now top right, and so on.
    EXPECT_TRUE(gltest::near(at(img, 110.f, 160.f), kRed));
    EXPECT_TRUE(gltest::near(at(img, 110.f, 140.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 90.f, 140.f), kYellow));
    EXPECT_TRUE(gltest::near(at(img, 90.f, 160.f), kBlue));
}

// Unflipped, red would be on the left at x = 90. Both samples are in the top half, so the colours
// must swap sides without the picture turning upside down.
TEST_F(SpriteRenderTest, FlippedSpriteMirrorsItsPicture) {
    engine::Texture* t = picture("quadrants.png", 40, 40, quadrant);
    ASSERT_NE(t, nullptr);
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(Vec2(100.f, 150.f));
    s->setFlippedX(true);
    scene_->addChild(s);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 90.f, 160.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 110.f, 160.f), kRed));
}

TEST_F(SpriteRenderTest, MovedQuadCornersAreDrawnAsGiven) {
    engine::Texture* t = solid("white.png", 40, 40, {255, 255, 255, 255});
    ASSERT_NE(t, nullptr);
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    // With the anchor at the lower left, quad coordinates map to the screen by adding 50, which
    // keeps the expected points simple.
    s->setAnchorPoint(Vec2(0.f, 0.f));
    s->setPosition(Vec2(50.f, 50.f));
    // A copy: moving its corners has no effect on the sprite until setQuad hands it back.
    engine::Quad q = s->getQuad();
    // The top edge squeezed to a point above the middle: a triangle.
    q.tl.x = 20.f;
    q.tr.x = 20.f;
    s->setQuad(q);
    scene_->addChild(s);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 70.f, 52.f), {255, 255, 255}));
    // The triangle has its base from x 50 to 90 at y = 50 and its tip at (70, 90). At y = 85 it is
    // only 5 wide, from 67.5 to 72.5, so this point is inside while x = 55 and x = 85 are not.
    EXPECT_TRUE(gltest::near(at(img, 70.f, 85.f), {255, 255, 255}));
    EXPECT_TRUE(gltest::near(at(img, 55.f, 85.f), kBlack));  // cut off by the moved corner
    EXPECT_TRUE(gltest::near(at(img, 85.f, 85.f), kBlack));
}

// Corners blue (10 × 10 pixels), edges green, centre white, in a 30 × 30 picture.
Color4B nineSlice(int x, int y) {
    // The bands are symmetric, so the picture looks the same from all four corners and one set of
    // expectations serves them all.
    const bool midX = x >= 10 && x < 20;
    const bool midY = y >= 10 && y < 20;
    if (midX && midY) return {255, 255, 255, 255};
    if (midX || midY) return {0, 255, 0, 255};
    return {0, 0, 255, 255};
}

/// Where, walking from `from` in steps of one pixel along `step`, blue stops being the
/// stronger of blue and green: the corner's extent.
float cornerExtent(const engine::FrameImage& img, Vec2 from, Vec2 step, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        const Vec2 p = from + step * static_cast<float>(i);
        const Rgb c = gltest::GlFixture::at(img, p.x, p.y);
        // Comparing the two channels finds the crossover even where filtering mixes blue into
        // green. Black and white have equal green and blue and do not stop the walk, so the path
        // must run through a green edge strip.
        if (c.g > c.b) return static_cast<float>(i);
    }
    // No green met: the caller gets maxSteps, which with 80 is far outside the tolerance around
    // 10.
    return static_cast<float>(maxSteps);
}

class NineSliceRenderTest : public gltest::GlFixture {};

TEST_F(NineSliceRenderTest, CornersKeepTheirSizeAtEverySize) {
    engine::Texture* t = picture("nine.png", 30, 30, nineSlice);
    ASSERT_NE(t, nullptr);
    const engine::Size sizes[] = {{90.f, 60.f}, {160.f, 120.f}};
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        scene_->removeAllChildrenWithCleanup(true);
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        // Marks the middle third in both directions, pixels 10 to 20 of 30, as the part that
        // stretches. It has to match the bands that nineSlice paints.
        s->setCenterRectNormalized(engine::Rect(1.f / 3.f, 1.f / 3.f, 1.f / 3.f, 1.f / 3.f));
        s->setAnchorPoint(Vec2(0.f, 0.f));
        s->setPosition(Vec2(20.f, 20.f));
        // At 90 × 60 the middle grows to 70 × 40 and the corners stay at 10. Scaling the picture
        // as a whole would make the corners 30 wide and 20 high.
        s->setContentSize(size);
        scene_->addChild(s);
        const engine::FrameImage img = render();
        const float x0 = 20.f;
        const float y0 = 20.f;
        const float x1 = x0 + size.width;
        const float y1 = y0 + size.height;
        // Every corner is blue and 10 pixels wide and high, whatever the size.
        EXPECT_TRUE(gltest::near(at(img, x0 + 4.f, y0 + 4.f), kBlue, 8));
        EXPECT_TRUE(gltest::near(at(img, x1 - 4.f, y0 + 4.f), kBlue, 8));
        EXPECT_TRUE(gltest::near(at(img, x0 + 4.f, y1 - 4.f), kBlue, 8));
        EXPECT_TRUE(gltest::near(at(img, x1 - 4.f, y1 - 4.f), kBlue, 8));
        // Starts half a pixel in, so steps land on pixel centres: steps 0 to 9 are blue and step
        // 10, at x = 30.5, is the first green one. The 4.5 offset keeps the walk inside the
        // 10-high edge strip.
        EXPECT_NEAR(cornerExtent(img, {x0 + 0.5f, y0 + 4.5f}, {1.f, 0.f}, 80), 10.f, 1.f);
        EXPECT_NEAR(cornerExtent(img, {x0 + 4.5f, y0 + 0.5f}, {0.f, 1.f}, 80), 10.f, 1.f);
        // The same walk from the opposite corner, going inwards with negative steps, so the far
        // corners are measured as well as the near ones.
        EXPECT_NEAR(cornerExtent(img, {x1 - 0.5f, y1 - 4.5f}, {-1.f, 0.f}, 80), 10.f, 1.f);
        EXPECT_NEAR(cornerExtent(img, {x1 - 4.5f, y1 - 0.5f}, {0.f, -1.f}, 80), 10.f, 1.f);
        // Edges and centre stretch to fill the rest.
        EXPECT_TRUE(gltest::near(at(img, (x0 + x1) * 0.5f, y0 + 4.f), kGreen, 8));
        EXPECT_TRUE(gltest::near(at(img, x0 + 4.f, (y0 + y1) * 0.5f), kGreen, 8));
        EXPECT_TRUE(gltest::near(at(img, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f), {255, 255, 255}, 8));
        EXPECT_TRUE(gltest::near(at(img, x1 + 2.f, y1 + 2.f), kBlack));
    }
}

}  // namespace
