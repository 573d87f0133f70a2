// Overdraw kept down without changing a pixel: a layer of one colour over the whole game area
// is the clear (and hides what came before it), opaque draws go without blending, and the
// pixels a frame covers are counted. (Beside bars, the layer clears the game area only: see
// the view's test.)
#include <functional>
#include <string>

#include "engine/core/clipping_node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Vec2;

class OverdrawTest : public gltest::GlFixture {
  public:
    void SetUp() override {
        gltest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_.setCountsPixels(true);
        red_ = solid("red.png", 8, 8, {255, 0, 0, 255});
        soft_ = solid("soft.png", 8, 8, {0, 255, 0, 128});
    }
    /// A sprite of `t`, 32 x 32 points at `at`.
    engine::Sprite* add(engine::Node* parent, engine::Texture* t, Vec2 at) {
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(at);
        s->setScale(4.f);
        parent->addChild(s);
        return s;
    }
    engine::Texture* red_ = nullptr;
    engine::Texture* soft_ = nullptr;
};

struct LayerCase {
    const char* name;
    /// Adds the layer over a red sprite at (50, 50); a green one at (150, 250) comes after.
    std::function<void(OverdrawTest&, engine::Scene*)> build;
    bool cleared;
    gltest::Rgb at50;  // the colour at (50, 50)
};

TEST_F(OverdrawTest, ALayerOverTheWholeGameAreaIsTheClear) {
    const auto layer = [](engine::Color4B c, float w, float h) {
        return engine::LayerColor::create(c, w, h);
    };
    const LayerCase cases[] = {
        {"a layer as large as the frame",
         [&](OverdrawTest&, engine::Scene* s) {
             s->addChild(layer({10, 20, 30, 255}, 200, 300));
         },
         true,
         {10, 20, 30}},
        {"a larger one",
         [&](OverdrawTest&, engine::Scene* s) {
             engine::LayerColor* l = layer({10, 20, 30, 255}, 400, 600);
             l->setPosition(Vec2(-100.f, -100.f));
             s->addChild(l);
         },
         true,
         {10, 20, 30}},
        {"one a pixel short",
         [&](OverdrawTest&, engine::Scene* s) {
             s->addChild(layer({10, 20, 30, 255}, 199, 300));
         },
         false,
         {10, 20, 30}},
        {"a translucent one",
         [&](OverdrawTest&, engine::Scene* s) {
             s->addChild(layer({0, 0, 255, 128}, 200, 300));
         },
         false,
         {127, 0, 128}},
        {"one inside a clipping region",
         [&](OverdrawTest&, engine::Scene* s) {
             engine::ClippingNode* clip = engine::ClippingNode::create(
                 engine::LayerColor::create({255, 255, 255, 255}, 200, 300));
             clip->addChild(layer({10, 20, 30, 255}, 200, 300));
             s->addChild(clip);
         },
         false,
         {10, 20, 30}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildrenWithCleanup(true);
        add(scene_, red_, Vec2(50.f, 50.f));
        c.build(*this, scene_);
        add(scene_, soft_, Vec2(150.f, 250.f));
        const engine::FrameImage img = render();
        const engine::GlRenderStats& stats = renderer_.getStatsLastFrame();
        EXPECT_EQ(stats.layerCleared, c.cleared);
        EXPECT_TRUE(gltest::near(at(img, 50.f, 50.f), c.at50, 1));
        if (c.cleared) {
            // Only the green sprite is drawn: the red one lies under the layer.
            EXPECT_EQ(stats.drawCalls, 1);
            EXPECT_EQ(stats.vertices, 6u);
            EXPECT_EQ(at(img, 100.f, 100.f).r, 10);
            EXPECT_NEAR(stats.blendedPixels, 32.0 * 32.0, 1.0);
        }
    }
}

// An opaque picture alone is drawn without blending; batched with a translucent one, the
// draw blends, which gives the opaque one the same pixels.
TEST_F(OverdrawTest, OpaqueDrawsGoWithoutBlendingUnlessTheirBatchBlends) {
    struct Case {
        const char* name;
        bool withTranslucent;
        double opaque;
        double blended;
    };
    for (const Case& c : {Case{"alone", false, 1024.0, 0.0}, Case{"batched", true, 0.0, 2048.0}}) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildrenWithCleanup(true);
        add(scene_, red_, Vec2(50.f, 50.f));
        if (c.withTranslucent) add(scene_, soft_, Vec2(150.f, 150.f));
        const engine::FrameImage img = render();
        const engine::GlRenderStats& stats = renderer_.getStatsLastFrame();
        EXPECT_EQ(stats.drawCalls, 1);
        EXPECT_NEAR(stats.opaquePixels, c.opaque, 1.0);
        EXPECT_NEAR(stats.blendedPixels, c.blended, 1.0);
        EXPECT_EQ(img.at(50, img.height - 1 - 50) >> 8, 0xFF0000u);
    }
    // A sprite made translucent by its opacity blends.
    scene_->removeAllChildrenWithCleanup(true);
    add(scene_, red_, Vec2(50.f, 50.f))->setOpacity(128);
    render();
    EXPECT_EQ(renderer_.getStatsLastFrame().opaquePixels, 0.0);
    EXPECT_NEAR(renderer_.getStatsLastFrame().blendedPixels, 1024.0, 1.0);
}

// Pixels are counted inside the frame only, and not at all unless asked for.
TEST_F(OverdrawTest, PixelsAreCountedInsideTheFrame) {
    add(scene_, soft_, Vec2(0.f, 0.f));  // a quarter of it on screen
    render();
    EXPECT_NEAR(renderer_.getStatsLastFrame().blendedPixels, 256.0, 1.0);
    renderer_.setCountsPixels(false);
    render();
    EXPECT_EQ(renderer_.getStatsLastFrame().blendedPixels, 0.0);
}

}  // namespace
