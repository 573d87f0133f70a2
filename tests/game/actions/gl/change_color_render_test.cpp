// On screen, with the OpenGL backend: the colour shifts give the documented colours, and a
// flip moves what is drawn. Needs a display (run under xvfb-run; LL_REQUIRE_GL=1 turns a
// missing display into a failure).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/shader.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "game/actions/change_color_by.h"
#include "game/actions/rotate_3d.h"
#include "tests/support/gl_test.h"

namespace {

using gltest::near;
using gltest::Rgb;

/// The GL base's window over black, with sprites of one colour.
class ActionsRenderTest : public gltest::GlFixture {
  protected:
    /// A sprite of one colour (straight alpha), `size` points square, centred at (x, y).
    engine::Sprite* addSolidSprite(engine::Color4B c, int size, float x, float y) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        engine::Texture* t = textures_.createFromPixels(size, size, px.data(), 1.f);
        if (!t) return nullptr;
        t->autorelease();
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition({x, y});
        scene_->addChild(s);
        return s;
    }
};

struct ShiftCase {
    const char* name;
    ChangeColorType type;
    engine::Vec3 shift;
    engine::Color4B texel;
    Rgb expected;  // over black
};

TEST_F(ActionsRenderTest, ColourShiftsGiveTheDocumentedColours) {
    const ShiftCase cases[] = {
        {"hsv half a turn: red to cyan",
         CHANGE_HSV,
         {0.5f, 0.f, 0.f},
         {255, 0, 0, 255},
         {0, 255, 255}},
        {"rgb + 0.5 on (0.8, 0.2, 0)",
         CHANGE_RGB,
         {0.5f, 0.5f, 0.5f},
         {204, 51, 0, 255},
         {255, 179, 128}},
        {"rgb, half-transparent texel",
         CHANGE_RGB,
         {0.f, 0.f, 0.f},
         {204, 51, 0, 128},
         {102, 26, 0}},
        {"hsv, half-transparent texel",
         CHANGE_HSV,
         {0.f, 0.f, 0.f},
         {204, 51, 0, 128},
         {102, 26, 0}},
        {"hsv no saturation", CHANGE_HSV, {0.f, -1.f, 0.f}, {204, 51, 0, 255}, {204, 204, 204}},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildrenWithCleanup(true);
        engine::Sprite* s = addSolidSprite(c.texel, 32, 80.f, 120.f);
        ASSERT_NE(s, nullptr);
        s->runAction(ChangeColorBy::create(c.type, c.shift, false, 0.1f));
        // One frame longer than the action: the last step is the full shift.
        const engine::FrameImage img = render(0.2f);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        ASSERT_NE(s->getProgramState(), nullptr);
        EXPECT_FALSE(s->getProgramState()->getProgram()->hasFailed());
        EXPECT_TRUE(near(at(img, 80.f, 120.f), c.expected));
        EXPECT_TRUE(near(at(img, 20.f, 20.f), {0, 0, 0}));  // nothing outside
    }
}

// Half-way through a growing hue shift the colour is half-way round: red turns yellow at a
// sixth of a turn, half of a third.
TEST_F(ActionsRenderTest, TheShiftGrowsOverTheAction) {
    engine::Sprite* s = addSolidSprite({255, 0, 0, 255}, 32, 80.f, 120.f);
    ASSERT_NE(s, nullptr);
    s->runAction(ChangeColorBy::create(CHANGE_HSV, {1.f / 3.f, 0.f, 0.f}, false, 1.f));
    EXPECT_TRUE(near(at(render(0.5f), 80.f, 120.f), {255, 255, 0}));
    EXPECT_TRUE(near(at(render(0.5f), 80.f, 120.f), {0, 255, 0}));
    // The program stays after the end, with the last shift.
    EXPECT_TRUE(near(at(render(0.5f), 80.f, 120.f), {0, 255, 0}));
}

// A flip half-way collapses the picture onto its middle line: a point a quarter of the way
// down is no longer covered; at the end it is covered again (upside down).
TEST_F(ActionsRenderTest, AFlipMovesWhatIsDrawn) {
    engine::Sprite* s = addSolidSprite({255, 255, 255, 255}, 64, 80.f, 120.f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(at(render(0.f), 80.f, 140.f), {255, 255, 255}));
    s->runAction(Kestrel::Rotate3DX::create(1.f, 0.f, 180.f, 0.f));
    engine::FrameImage half = render(0.5f);
    EXPECT_TRUE(near(at(half, 80.f, 140.f), {0, 0, 0}));
    EXPECT_TRUE(near(at(half, 80.f, 100.f), {0, 0, 0}));
    EXPECT_TRUE(near(at(render(0.5f), 80.f, 140.f), {255, 255, 255}));
}

}  // namespace
