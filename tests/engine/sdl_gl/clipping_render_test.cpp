// Clipping nodes on the stencil buffer: inside, inverted, nested, alpha threshold.
#include <string>
#include <vector>

#include "engine/core/clipping_node.h"
#include "engine/core/draw_node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using gltest::Rgb;

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlack{0, 0, 0};

class ClippingRenderTest : public gltest::GlFixture {
  protected:
    /// A white rectangle, as a stencil.
    static engine::Node* rect(float x, float y, float w, float h) {
        engine::LayerColor* l = engine::LayerColor::create({255, 255, 255, 255}, w, h);
        l->setPosition(Vec2(x, y));
        return l;
    }
    /// A clipping node with a rectangular stencil, its content the whole window in red.
    static engine::ClippingNode* clip(float x, float y, float w, float h, bool inverted) {
        engine::ClippingNode* c = engine::ClippingNode::create(rect(x, y, w, h));
        c->setInverted(inverted);
        return c;
    }
    static engine::LayerColor* redEverywhere() {
        return engine::LayerColor::create({255, 0, 0, 255}, kWidth, kHeight);
    }
};

struct Probe {
    Vec2 at;
    Rgb expected;
};

TEST_F(ClippingRenderTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        scene_->removeAllChildrenWithCleanup(true);
        engine::ClippingNode* c = clip(50.f, 100.f, 100.f, 100.f, inverted);
        c->addChild(redEverywhere());
        scene_->addChild(c);
        const engine::FrameImage img = render();
        const Rgb in = inverted ? kBlack : kRed;
        const Rgb out = inverted ? kRed : kBlack;
        const Probe probes[] = {{{100.f, 150.f}, in},  {{52.f, 102.f}, in},   {{147.f, 197.f}, in},
                                {{47.f, 150.f}, out},  {{153.f, 150.f}, out}, {{100.f, 97.f}, out},
                                {{100.f, 203.f}, out}, {{5.f, 5.f}, out}};
        for (const Probe& p : probes)
            EXPECT_TRUE(gltest::near(at(img, p.at.x, p.at.y), p.expected))
                << "at " << p.at.x << ", " << p.at.y;
    }
}

TEST_F(ClippingRenderTest, TheStencilItselfIsNeverDrawn) {
    engine::ClippingNode* c = clip(50.f, 100.f, 100.f, 100.f, false);
    engine::LayerColor* small = engine::LayerColor::create({0, 255, 0, 255}, 20.f, 20.f);
    small->setPosition(Vec2(90.f, 140.f));
    c->addChild(small);
    scene_->addChild(c);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 60.f, 110.f), kBlack));  // white stencil, not shown
}

TEST_F(ClippingRenderTest, DrawingAfterTheClippingNodeIsNotClipped) {
    engine::ClippingNode* c = clip(50.f, 100.f, 100.f, 100.f, false);
    c->addChild(redEverywhere());
    scene_->addChild(c);
    engine::LayerColor* after = engine::LayerColor::create({0, 255, 0, 255}, 20.f, 20.f);
    after->setPosition(Vec2(10.f, 10.f));
    scene_->addChild(after);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 20.f, 20.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), kRed));
}

struct NestCase {
    const char* name;
    bool outerInverted;
    bool innerInverted;
    Rgb onlyOuter;  // inside the outer stencil, outside the inner one
    Rgb both;
    Rgb onlyInner;
    Rgb neither;
};

TEST_F(ClippingRenderTest, NestedRegionsCombine) {
    // Outer stencil 20..120 square, inner 80..180: they overlap in 80..120.
    const NestCase cases[] = {
        {"plain in plain", false, false, kBlack, kRed, kBlack, kBlack},
        {"inverted in plain", false, true, kRed, kBlack, kBlack, kBlack},
        {"plain in inverted", true, false, kBlack, kBlack, kRed, kBlack},
        {"inverted in inverted", true, true, kBlack, kBlack, kBlack, kRed},
    };
    for (const NestCase& k : cases) {
        SCOPED_TRACE(k.name);
        scene_->removeAllChildrenWithCleanup(true);
        engine::ClippingNode* outer = clip(20.f, 20.f, 100.f, 100.f, k.outerInverted);
        engine::ClippingNode* inner = clip(80.f, 80.f, 100.f, 100.f, k.innerInverted);
        inner->addChild(redEverywhere());
        outer->addChild(inner);
        scene_->addChild(outer);
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 40.f, 40.f), k.onlyOuter)) << "outer only";
        EXPECT_TRUE(gltest::near(at(img, 100.f, 100.f), k.both)) << "both";
        EXPECT_TRUE(gltest::near(at(img, 150.f, 150.f), k.onlyInner)) << "inner only";
        EXPECT_TRUE(gltest::near(at(img, 190.f, 250.f), k.neither)) << "neither";
    }
}

TEST_F(ClippingRenderTest, EightNestedLevelsClipToTheirIntersection) {
    engine::Node* parent = scene_;
    for (int i = 0; i < engine::GlRenderer::kMaxClipDepth; ++i) {
        // Each level 5 points smaller on every side than the one around it.
        const float inset = 10.f + 5.f * static_cast<float>(i);
        engine::ClippingNode* c =
            clip(inset, inset, kWidth - 2.f * inset, kHeight - 2.f * inset, false);
        parent->addChild(c);
        parent = c;
    }
    parent->addChild(redEverywhere());
    const engine::FrameImage img = render();
    const float innermost = 10.f + 5.f * (engine::GlRenderer::kMaxClipDepth - 1);
    EXPECT_TRUE(gltest::near(at(img, innermost + 2.f, 150.f), kRed));
    EXPECT_TRUE(gltest::near(at(img, innermost - 2.f, 150.f), kBlack));
    EXPECT_TRUE(gltest::near(at(img, kWidth - innermost - 2.f, 150.f), kRed));
    EXPECT_TRUE(gltest::near(at(img, kWidth - innermost + 2.f, 150.f), kBlack));
}

TEST_F(ClippingRenderTest, SiblingRegionsDoNotLeakIntoEachOther) {
    engine::ClippingNode* a = clip(10.f, 10.f, 50.f, 50.f, false);
    a->addChild(redEverywhere());
    engine::ClippingNode* b = clip(100.f, 100.f, 50.f, 50.f, false);
    b->addChild(engine::LayerColor::create({0, 255, 0, 255}, kWidth, kHeight));
    scene_->addChild(a);
    scene_->addChild(b);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 30.f, 30.f), kRed));
    EXPECT_TRUE(gltest::near(at(img, 120.f, 120.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 80.f, 80.f), kBlack));
}

struct ThresholdCase {
    const char* name;
    float threshold;
    Rgb transparentHalf;  // content over the stencil's transparent left half
    Rgb faintQuarter;     // over pixels of alpha 64
    Rgb opaqueHalf;
};

TEST_F(ClippingRenderTest, AlphaThresholdDropsTheStencilsFainterPixels) {
    // 40 × 40 stencil picture: left half alpha 0, the next quarter alpha 64, the rest opaque.
    engine::Texture* t = picture("stencil.png", 40, 40, [](int x, int) {
        if (x < 20) return Color4B{255, 255, 255, 0};
        if (x < 30) return Color4B{255, 255, 255, 64};
        return Color4B{255, 255, 255, 255};
    });
    ASSERT_NE(t, nullptr);
    const ThresholdCase cases[] = {
        {"threshold 1 counts the whole geometry", 1.f, kRed, kRed, kRed},
        {"threshold 0 drops only the transparent pixels", 0.f, kBlack, kRed, kRed},
        {"threshold 0.5 drops the faint ones too", 0.5f, kBlack, kBlack, kRed},
    };
    for (const ThresholdCase& k : cases) {
        SCOPED_TRACE(k.name);
        scene_->removeAllChildrenWithCleanup(true);
        engine::Sprite* stencil = engine::Sprite::createWithTexture(t);
        stencil->setAnchorPoint(Vec2(0.f, 0.f));
        stencil->setPosition(Vec2(20.f, 100.f));
        stencil->setScale(4.f);  // 160 × 160: x 20..100 clear, 100..140 faint, 140..180 opaque
        engine::ClippingNode* c = engine::ClippingNode::create(stencil);
        c->setAlphaThreshold(k.threshold);
        c->addChild(redEverywhere());
        scene_->addChild(c);
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 60.f, 180.f), k.transparentHalf)) << "transparent";
        EXPECT_TRUE(gltest::near(at(img, 120.f, 180.f), k.faintQuarter)) << "faint";
        EXPECT_TRUE(gltest::near(at(img, 160.f, 180.f), k.opaqueHalf)) << "opaque";
        EXPECT_TRUE(gltest::near(at(img, 160.f, 80.f), kBlack)) << "outside the stencil";
    }
}

TEST_F(ClippingRenderTest, DrawNodeShapesWorkAsStencils) {
    engine::DrawNode* star = engine::DrawNode::create();
    const Vec2 tri[3] = {{20.f, 20.f}, {180.f, 20.f}, {100.f, 180.f}};
    star->drawSolidPoly(tri, 3, engine::Color4F(1.f, 1.f, 1.f, 1.f));
    engine::ClippingNode* c = engine::ClippingNode::create(star);
    c->addChild(redEverywhere());
    scene_->addChild(c);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 100.f, 60.f), kRed));
    EXPECT_TRUE(gltest::near(at(img, 30.f, 170.f), kBlack));  // beside the apex
    EXPECT_TRUE(gltest::near(at(img, 170.f, 170.f), kBlack));
}

}  // namespace
