// Batching: consecutive draws that share a GL texture (small pictures share a page of the
// atlas), program state and clipping are one draw call, and merging never changes what is
// drawn over what.
#include <functional>
#include <string>

#include "engine/core/clipping_node.h"
#include "engine/core/label.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/sdl_gl/gl_atlas.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Vec2;

// Holds two small pictures that share an atlas page and two wide ones that cannot. Its members are
// public because the case table's lambdas reach them through a BatchingTest reference.
class BatchingTest : public gltest::GlFixture {
  public:
    void SetUp() override {
        gltest::GlFixture::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be checked here before textures are made.
        if (IsSkipped() || HasFatalFailure()) return;
        a_ = solid("a.png", 8, 8, {255, 0, 0, 255});
        b_ = solid("b.png", 8, 8, {0, 255, 0, 255});
        // Too wide for the atlas: textures of their own.
        wideA_ = solid("wide_a.png", engine::GlAtlas::kMaxSide + 8, 8, {255, 0, 0, 255});
        wideB_ = solid("wide_b.png", engine::GlAtlas::kMaxSide + 8, 8, {0, 255, 0, 255});
    }
    // Places sprite i on a grid of 18 columns, 10 points apart, so the 8-point pictures do not
    // touch. Number 9 is centred at (100, 10), and number 19 at (20, 20), in the second row.
    engine::Sprite* add(engine::Node* parent, engine::Texture* t, int i) {
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(Vec2(10.f + static_cast<float>(i % 18) * 10.f,
                            10.f + static_cast<float>(i / 18) * 10.f));
        parent->addChild(s);
        return s;
    }
    /// A sprite of a wide picture, shown 8 × 8 points.
    engine::Sprite* addWide(engine::Node* parent, engine::Texture* t, int i) {
        engine::Sprite* s = add(parent, t, i);
        // Only the width is scaled, since the picture is already 8 high.
        s->setScaleX(8.f / static_cast<float>(engine::GlAtlas::kMaxSide + 8));
        return s;
    }
    engine::Texture* a_ = nullptr;
    engine::Texture* b_ = nullptr;
    engine::Texture* wideA_ = nullptr;
    engine::Texture* wideB_ = nullptr;
};

// One row of the table: build fills an empty scene, and drawCalls is the count expected for the
// whole frame.
struct BatchCase {
    const char* name;
    std::function<void(BatchingTest&, engine::Scene*)> build;
    int drawCalls;
};

TEST_F(BatchingTest, DrawCallsPerFrame) {
    const BatchCase cases[] = {
        {"50 sprites of one texture",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 50; ++i) t.add(s, t.a_, i);
         },
         1},
        {"50 sprites alternating two pictures of one page",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 50; ++i) t.add(s, i % 2 ? t.b_ : t.a_, i);
         },
         1},
        {"50 sprites alternating two textures of their own",
         [](BatchingTest& t, engine::Scene* s) {
             // Each sprite needs another texture than the one before, so no two can join. They do
             // not overlap, yet they are not sorted by texture either.
             for (int i = 0; i < 50; ++i) t.addWide(s, i % 2 ? t.wideB_ : t.wideA_, i);
         },
         50},
        {"25 of one texture, then 25 of the other",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 50; ++i) t.addWide(s, i < 25 ? t.wideA_ : t.wideB_, i);
         },
         2},
        {"untextured layers share one call",
         [](BatchingTest&, engine::Scene* s) {
             for (int i = 0; i < 10; ++i)
                 s->addChild(engine::LayerColor::create({10, 20, 30, 255}, 5.f, 5.f));
         },
         1},
        {"a layer between sprites of pictures in the page",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             // The layer has no picture, but it can go out in the same call as sprites from the
             // atlas page. In the next case the sprites' texture is not in the atlas, and the
             // layer breaks the run.
             s->addChild(engine::LayerColor::create({10, 20, 30, 255}, 5.f, 5.f));
             for (int i = 5; i < 10; ++i) t.add(s, t.b_, i);
         },
         1},
        {"a layer between sprites of a texture of its own",
         [](BatchingTest& t, engine::Scene* s) {
             // Five sprites, the layer, five sprites: three calls, though the texture is the same
             // on both sides.
             for (int i = 0; i < 5; ++i) t.addWide(s, t.wideA_, i);
             s->addChild(engine::LayerColor::create({10, 20, 30, 255}, 5.f, 5.f));
             for (int i = 5; i < 10; ++i) t.addWide(s, t.wideA_, i);
         },
         3},
        {"an upright rectangular clip around its content keeps the run",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             engine::ClippingNode* c = engine::ClippingNode::create(
                 engine::LayerColor::create({255, 255, 255, 255}, 100.f, 100.f));
             // These stand at x 60 to 90 and reach no further than 94, inside the 100-point
             // rectangle. There is nothing to cut, so no clipping state has to change.
             for (int i = 5; i < 9; ++i) t.add(c, t.a_, i);
             s->addChild(c);
             for (int i = 9; i < 14; ++i) t.add(s, t.a_, i);
         },
         1},
        {"content across the rectangle's edge is scissored, and what follows is not",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             engine::ClippingNode* c = engine::ClippingNode::create(
                 engine::LayerColor::create({255, 255, 255, 255}, 100.f, 100.f));
             // Number 9 covers x 96 to 104 and crosses the edge, so the content needs a scissor.
             // That state differs from the draws before and after it, which makes three calls.
             for (int i = 5; i < 15; ++i) t.add(c, t.a_, i);  // the one at x 100 is cut
             s->addChild(c);
             for (int i = 15; i < 20; ++i) t.add(s, t.a_, i);
         },
         3},
        {"a turned rectangle masks its content and keeps the run",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             engine::LayerColor* stencil =
                 engine::LayerColor::create({255, 255, 255, 255}, 100.f, 100.f);
             // Once turned, the rectangle is no longer an upright box that a scissor could cut to.
             // It works as a mask within the same call instead.
             stencil->setRotation(30.f);
             engine::ClippingNode* c = engine::ClippingNode::create(stencil);
             for (int i = 5; i < 15; ++i) t.add(c, t.a_, i);
             s->addChild(c);
             for (int i = 15; i < 20; ++i) t.add(s, t.a_, i);
         },
         1},
        {"a stencil of two shapes splits the run: before, stencil, content, after",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             engine::Node* stencil = engine::Node::create();
             // Two layers forming an L are not one quad, so neither a scissor nor a mask can stand
             // for them and the stencil buffer has to be used.
             stencil->addChild(engine::LayerColor::create({255, 255, 255, 255}, 50.f, 100.f));
             stencil->addChild(engine::LayerColor::create({255, 255, 255, 255}, 100.f, 50.f));
             engine::ClippingNode* c = engine::ClippingNode::create(stencil);
             for (int i = 5; i < 15; ++i) t.add(c, t.a_, i);
             s->addChild(c);
             for (int i = 15; i < 20; ++i) t.add(s, t.a_, i);
         },
         4},
        {"a stencil whose content lies wholly outside it is never drawn",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 5; ++i) t.add(s, t.a_, i);
             engine::LayerColor* stencil =
                 engine::LayerColor::create({255, 255, 255, 255}, 20.f, 20.f);
             stencil->setRotation(30.f);
             engine::ClippingNode* c = engine::ClippingNode::create(stencil);
             // Overrides the grid place with one far from the 20-point stencil at the origin. With
             // the content gone the stencil is not needed, and the sprites on both sides join into
             // one call.
             t.add(c, t.b_, 0)->setPosition(Vec2(150.f, 250.f));
             s->addChild(c);
             for (int i = 5; i < 10; ++i) t.add(s, t.a_, i);
         },
         1},
        {"pictures wholly off the frame cost nothing",
         [](BatchingTest& t, engine::Scene* s) {
             // At x −20 an 8-point sprite ends at −16, left of the frame. The single one after the
             // loop lies above the top edge instead.
             for (int i = 0; i < 10; ++i)
                 t.add(s, t.a_, i)->setPosition(Vec2(-20.f, 10.f * static_cast<float>(i)));
             t.add(s, t.a_, 0)->setPosition(Vec2(100.f, kHeight + 20.f));
         },
         0},
        {"invisible nodes cost nothing",
         [](BatchingTest& t, engine::Scene* s) {
             for (int i = 0; i < 10; ++i) t.add(s, t.a_, i)->setVisible(false);
         },
         0},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so what the last one left must go before the next is built.
        scene_->removeAllChildrenWithCleanup(true);
        c.build(*this, scene_);
        render();
        EXPECT_EQ(renderer_.getDrawCallsLastFrame(), c.drawCalls);
        // The count can be read in two places, and they must agree.
        EXPECT_EQ(renderer_.getStatsLastFrame().drawCalls, c.drawCalls);
    }
}

TEST_F(BatchingTest, StatisticsCountWhatWasSubmitted) {
    for (int i = 0; i < 50; ++i) add(scene_, a_, i);
    render();
    const engine::GlRenderStats& s = renderer_.getStatsLastFrame();
    // Submissions are counted before merging: 50 sprites here, although they go out in one draw
    // call.
    EXPECT_EQ(s.submissions, 50);
    // A sprite is two triangles of three corners each, so 50 sprites give 300 vertices.
    EXPECT_EQ(s.vertices, 50u * 6u);
    EXPECT_EQ(s.clipRegions, 0);
    // The figures are per frame, not running totals.
    render();
    // A running total would read 100 after the second frame.
    EXPECT_EQ(renderer_.getStatsLastFrame().submissions, 50);
}

TEST_F(BatchingTest, BatchingKeepsTheDrawingOrder) {
    // Red, green, red at one place: the last red is on top, which merging the two reds
    // past the green would get wrong.
    struct Case {
        const char* name;
        engine::Texture* red;
        engine::Texture* green;
        int drawCalls;
    };
    for (const Case& k : {Case{"pictures of one page", a_, b_, 1},
                          Case{"textures of their own", wideA_, wideB_, 3}}) {
        SCOPED_TRACE(k.name);
        scene_->removeAllChildrenWithCleanup(true);
        for (engine::Texture* t : {k.red, k.green, k.red}) {
            engine::Sprite* s = engine::Sprite::createWithTexture(t);
            s->setPosition(Vec2(100.f, 150.f));
            // Brings both kinds of picture to 32 × 32 points: the width is divided by the
            // picture's own, and the height is 8 × 4.
            s->setScale(32.f / s->getContentSize().width, 4.f);
            scene_->addChild(s);
        }
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), {255, 0, 0}));
        // On a shared page one call is enough, because triangles within a call are drawn in the
        // order given. With textures of their own the order costs three calls: red, green, red.
        EXPECT_EQ(renderer_.getDrawCallsLastFrame(), k.drawCalls);
    }
}

}  // namespace
