// Clipping nodes: inside, inverted, nested, alpha threshold. Rectangular stencils are tried
// as one layer (the renderer cuts the content to the rectangle, or masks it when inverted),
// as one faint picture with a threshold (the content samples it as a mask) and as two layers
// side by side (the stencil buffer does the clipping): the pixels must be the same.
#include <algorithm>
#include <cmath>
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

// The colours the pixels are compared with; black is expected wherever nothing was drawn.
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlack{0, 0, 0};

/// How a rectangular stencil is made.
enum class Made { OneLayer, OnePicture, TwoHalves };
// The loops below go through this list, so a new way of making a stencil has to be added here to
// be tested.
constexpr Made kEveryWay[] = {Made::OneLayer, Made::OnePicture, Made::TwoHalves};
const char* nameOf(Made m) {
    return m == Made::OneLayer ? "one layer" : m == Made::OnePicture ? "one picture" : "two halves";
}

// Builds the same rectangular stencil in three ways. The helpers read made_ when they are called,
// so a test must set it before it builds its scene.
class ClippingRenderTest : public gltest::GlFixture {
  protected:
    /// A white rectangle, as a stencil, made as `made_` says.
    engine::Node* rect(float x, float y, float w, float h) {
        auto white = [](float width, float height) {
            return engine::LayerColor::create({255, 255, 255, 255}, width, height);
        };
        if (made_ == Made::OnePicture) {
            // Not opaque, but above the clip's threshold everywhere (see `clip`).
            if (!faint_) faint_ = solid("faint.png", 4, 4, {255, 255, 255, 200});
            // The faint picture is made by the first call that needs it and used again for the
            // later stencils of the same test.
            engine::Sprite* s = engine::Sprite::createWithTexture(faint_);
            // Anchored at its lower left corner, so that x and y mean the same as for the layers
            // below.
            s->setAnchorPoint(Vec2(0.f, 0.f));
            s->setPosition(Vec2(x, y));
            // The picture is 4 × 4, so a width of 100 needs a scale of 25.
            s->setScale(w / 4.f, h / 4.f);
            return s;
        }
        if (made_ == Made::OneLayer) {
            engine::LayerColor* l = white(w, h);
            l->setPosition(Vec2(x, y));
            return l;
        }
        engine::Node* both = engine::Node::create();
        both->setPosition(Vec2(x, y));
        engine::LayerColor* left = white(w * 0.5f, h);
        // The right half takes what the left one leaves, so the widths add up to w. For w = 100
        // both are 50 wide and meet at x 50, with no gap for the content to fall through.
        engine::LayerColor* right = white(w - w * 0.5f, h);
        right->setPosition(Vec2(w * 0.5f, 0.f));
        both->addChild(left);
        both->addChild(right);
        return both;
    }
    /// A clipping node with a rectangular stencil, its content the whole window in red.
    engine::ClippingNode* clip(float x, float y, float w, float h, bool inverted) {
        engine::ClippingNode* c = engine::ClippingNode::create(rect(x, y, w, h));
        c->setInverted(inverted);
        // The picture's alpha of 200 is about 0.78, above 0.5, so its whole area counts as
        // stencil.
        if (made_ == Made::OnePicture) c->setAlphaThreshold(0.5f);
        return c;
    }
    // Covers the whole window, so the shape that shows is decided by the clipping alone.
    static engine::LayerColor* redEverywhere() {
        return engine::LayerColor::create({255, 0, 0, 255}, kWidth, kHeight);
    }

    // Tests that do not set it get a single layer.
    Made made_ = Made::OneLayer;
    engine::Texture* faint_ = nullptr;
};

// A point in the window and the colour expected there.
struct Probe {
    Vec2 at;
    Rgb expected;
};

TEST_F(ClippingRenderTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted) {
    for (Made made : kEveryWay)
        for (bool inverted : {false, true}) {
            made_ = made;
            SCOPED_TRACE(nameOf(made));
            SCOPED_TRACE(inverted ? "inverted" : "plain");
            scene_->removeAllChildrenWithCleanup(true);
            // The region covers x 50 to 150 and y 100 to 200.
            engine::ClippingNode* c = clip(50.f, 100.f, 100.f, 100.f, inverted);
            c->addChild(redEverywhere());
            scene_->addChild(c);
            const engine::FrameImage img = render();
            const Rgb in = inverted ? kBlack : kRed;
            const Rgb out = inverted ? kRed : kBlack;
            // Most points lie 2 or 3 points on either side of an edge, near enough to notice a
            // misplaced one without depending on how the edge pixel itself is rounded.
            const Probe probes[] = {{{100.f, 150.f}, in},  {{52.f, 102.f}, in},
                                    {{147.f, 197.f}, in},  {{47.f, 150.f}, out},
                                    {{153.f, 150.f}, out}, {{100.f, 97.f}, out},
                                    {{100.f, 203.f}, out}, {{5.f, 5.f}, out}};
            for (const Probe& p : probes)
                EXPECT_TRUE(gltest::near(at(img, p.at.x, p.at.y), p.expected))
                    << "at " << p.at.x << ", " << p.at.y;
        }
}

TEST_F(ClippingRenderTest, TheStencilItselfIsNeverDrawn) {
    engine::ClippingNode* c = clip(50.f, 100.f, 100.f, 100.f, false);
    // The green square covers 90..110 by 140..160, which leaves most of the white stencil
    // uncovered. If the stencil were drawn, it would show at (60, 110).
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
    // Lies wholly outside the region, so a clip left switched on would hide it.
    after->setPosition(Vec2(10.f, 10.f));
    scene_->addChild(after);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 20.f, 20.f), kGreen));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), kRed));
}

// One way of nesting two regions, with the colour expected in each of the four parts they divide
// the window into.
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
    for (Made made : kEveryWay)
        for (const NestCase& k : cases) {
            made_ = made;
            SCOPED_TRACE(nameOf(made));
            SCOPED_TRACE(k.name);
            scene_->removeAllChildrenWithCleanup(true);
            // The red content shows only where both levels let it through. With an inverted region
            // in a plain one, that is inside the outer stencil and outside the inner.
            engine::ClippingNode* outer = clip(20.f, 20.f, 100.f, 100.f, k.outerInverted);
            engine::ClippingNode* inner = clip(80.f, 80.f, 100.f, 100.f, k.innerInverted);
            inner->addChild(redEverywhere());
            outer->addChild(inner);
            scene_->addChild(outer);
            const engine::FrameImage img = render();
            // One point for each part: 40 lies only in 20..120, 100 in both squares, 150 only in
            // 80..180, and the last in neither.
            EXPECT_TRUE(gltest::near(at(img, 40.f, 40.f), k.onlyOuter)) << "outer only";
            EXPECT_TRUE(gltest::near(at(img, 100.f, 100.f), k.both)) << "both";
            EXPECT_TRUE(gltest::near(at(img, 150.f, 150.f), k.onlyInner)) << "inner only";
            EXPECT_TRUE(gltest::near(at(img, 190.f, 250.f), k.neither)) << "neither";
        }
}

TEST_F(ClippingRenderTest, EightNestedLevelsClipToTheirIntersection) {
    for (Made made : kEveryWay) {
        made_ = made;
        SCOPED_TRACE(nameOf(made));
        scene_->removeAllChildrenWithCleanup(true);
        engine::Node* parent = scene_;
        // Goes to the deepest nesting the renderer names, so the test follows the constant if it
        // changes.
        for (int i = 0; i < engine::GlRenderer::kMaxClipDepth; ++i) {
            // Each level 5 points smaller on every side than the one around it.
            const float inset = 10.f + 5.f * static_cast<float>(i);
            engine::ClippingNode* c =
                clip(inset, inset, kWidth - 2.f * inset, kHeight - 2.f * inset, false);
            parent->addChild(c);
            // The next region goes inside this one, so after the loop parent is the innermost
            // node.
            parent = c;
        }
        parent->addChild(redEverywhere());
        const engine::FrameImage img = render();
        // With eight levels the last inset is 10 + 5 × 7 = 45. Red is expected at 47 and black at
        // 43, which is still inside the seventh level at 40, so only the innermost region can have
        // cut it.
        const float innermost = 10.f + 5.f * (engine::GlRenderer::kMaxClipDepth - 1);
        EXPECT_TRUE(gltest::near(at(img, innermost + 2.f, 150.f), kRed));
        EXPECT_TRUE(gltest::near(at(img, innermost - 2.f, 150.f), kBlack));
        EXPECT_TRUE(gltest::near(at(img, kWidth - innermost - 2.f, 150.f), kRed));
        EXPECT_TRUE(gltest::near(at(img, kWidth - innermost + 2.f, 150.f), kBlack));
    }
}

TEST_F(ClippingRenderTest, SiblingRegionsDoNotLeakIntoEachOther) {
    for (Made made : kEveryWay) {
        made_ = made;
        SCOPED_TRACE(nameOf(made));
        scene_->removeAllChildrenWithCleanup(true);
        // The two regions cover 10..60 and 100..150 and do not touch.
        engine::ClippingNode* a = clip(10.f, 10.f, 50.f, 50.f, false);
        a->addChild(redEverywhere());
        engine::ClippingNode* b = clip(100.f, 100.f, 50.f, 50.f, false);
        // The green fills the window and is drawn after the red, so if b also let it through at
        // a's place, it would cover the red there.
        b->addChild(engine::LayerColor::create({0, 255, 0, 255}, kWidth, kHeight));
        scene_->addChild(a);
        scene_->addChild(b);
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 30.f, 30.f), kRed));
        EXPECT_TRUE(gltest::near(at(img, 120.f, 120.f), kGreen));
        // Between the two regions, where neither may draw.
        EXPECT_TRUE(gltest::near(at(img, 80.f, 80.f), kBlack));
    }
}

TEST_F(ClippingRenderTest, AnInvertedRegionAfterAnotherShowsWhereTheOtherOneClipped) {
    // The first region leaves its stencil behind at its place; the inverted one after it,
    // at the same depth, must show its content there all the same.
    for (Made made : kEveryWay) {
        made_ = made;
        SCOPED_TRACE(nameOf(made));
        scene_->removeAllChildrenWithCleanup(true);
        engine::ClippingNode* first = clip(10.f, 10.f, 50.f, 50.f, false);
        engine::LayerColor* green = engine::LayerColor::create({0, 255, 0, 255}, 5.f, 5.f);
        // The square ends at 25, so the point (30, 30) is inside the first region but not coloured
        // by it; red there can only come from the second. The square must lie inside the region,
        // or its stencil would not be drawn at all.
        green->setPosition(Vec2(20.f, 20.f));
        first->addChild(green);
        engine::ClippingNode* second = clip(100.f, 100.f, 50.f, 50.f, true);
        second->addChild(redEverywhere());
        scene_->addChild(first);
        scene_->addChild(second);
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 30.f, 30.f), kRed)) << "where the first one was";
        EXPECT_TRUE(gltest::near(at(img, 120.f, 120.f), kBlack)) << "inside the second one";
        // Two halves need one stencil pass for each region. The other two ways need none, not even
        // for the inverted one.
        EXPECT_EQ(renderer_.getStatsLastFrame().stencilPasses, made == Made::TwoHalves ? 2 : 0);
    }
}

TEST_F(ClippingRenderTest, StencilsAreDrawnOnlyForContentThatCanShow) {
    // Pairs a kind of stencil with a place for the content, and gives the stencil passes that
    // should cost.
    struct Case {
        const char* name;
        Made made;
        Vec2 content;  // where a 20 x 20 green square goes, inside a region at 50..150
        int stencilPasses;
    };
    const Case cases[] = {
        {"an upright rectangle never needs the stencil", Made::OneLayer, {60.f, 60.f}, 0},
        {"nor does a picture's quad", Made::OnePicture, {60.f, 60.f}, 0},
        {"any other stencil, for content inside it", Made::TwoHalves, {60.f, 60.f}, 1},
        {"content wholly outside draws no stencil", Made::TwoHalves, {160.f, 200.f}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        made_ = k.made;
        scene_->removeAllChildrenWithCleanup(true);
        engine::ClippingNode* c = clip(50.f, 50.f, 100.f, 100.f, false);
        engine::LayerColor* square = engine::LayerColor::create({0, 255, 0, 255}, 20.f, 20.f);
        // From 60 the square ends at 80, well inside the region. From x 160 it begins beyond the
        // region's right edge at 150.
        square->setPosition(k.content);
        c->addChild(square);
        scene_->addChild(c);
        const engine::FrameImage img = render();
        EXPECT_EQ(renderer_.getStatsLastFrame().stencilPasses, k.stencilPasses);
        // The region is counted even when its stencil was never drawn.
        EXPECT_EQ(renderer_.getStatsLastFrame().clipRegions, 1);
        // Comparing x is enough, because the cases place the square either at 60 or at 160.
        const bool inside = k.content.x < 150.f;
        // The centre of the 20-point square.
        EXPECT_TRUE(gltest::near(at(img, k.content.x + 10.f, k.content.y + 10.f),
                                 inside ? kGreen : kBlack));
    }
}

TEST_F(ClippingRenderTest, ContentAcrossARectangleIsCutAtItsEdge) {
    // A turned square across the region's corner: what lies inside shows, colours and all.
    engine::ClippingNode* c = clip(50.f, 50.f, 100.f, 100.f, false);
    // Turned by 45 degrees, the square reaches about 42 points from its centre along each axis. A
    // point belongs to it when its distances in x and y add up to less than that.
    engine::LayerColor* square = engine::LayerColor::create({0, 255, 0, 255}, 60.f, 60.f);
    square->setAnchorPoint(Vec2(0.5f, 0.5f));
    square->setPosition(Vec2(150.f, 150.f));
    square->setRotation(45.f);
    c->addChild(square);
    scene_->addChild(c);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 140.f, 140.f), kGreen));
    // 2 and 30 points from the centre, so it is inside the square, and just 2 points inside the
    // region's edge.
    EXPECT_TRUE(gltest::near(at(img, 148.f, 120.f), kGreen));
    // Only 2 and 10 points from the centre, so the square covers it and only the clip can make it
    // black.
    EXPECT_TRUE(gltest::near(at(img, 152.f, 140.f), kBlack)) << "right of the region";
    EXPECT_TRUE(gltest::near(at(img, 140.f, 152.f), kBlack)) << "above the region";
    // Inside the region but 40 points off both ways, so here the square's own turned edge is
    // tested.
    EXPECT_TRUE(gltest::near(at(img, 110.f, 110.f), kBlack)) << "beyond the square";
}

// A threshold and the colour of the content over each of the three parts of the stencil picture.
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
        // 64 of 255 is about 0.25, which lies between the thresholds 0 and 0.5 and so tells them
        // apart.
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
        // The stencil's threshold is set on the clipping node, not on the sprite, so one picture
        // serves the three cases.
        engine::ClippingNode* c = engine::ClippingNode::create(stencil);
        c->setAlphaThreshold(k.threshold);
        c->addChild(redEverywhere());
        scene_->addChild(c);
        const engine::FrameImage img = render();
        // The three points lie in the middle of the parts in x, at y 180, halfway up the stencil.
        EXPECT_TRUE(gltest::near(at(img, 60.f, 180.f), k.transparentHalf)) << "transparent";
        EXPECT_TRUE(gltest::near(at(img, 120.f, 180.f), k.faintQuarter)) << "faint";
        EXPECT_TRUE(gltest::near(at(img, 160.f, 180.f), k.opaqueHalf)) << "opaque";
        // The stencil begins at y 100, so even threshold 1, which ignores alpha, must not let the
        // content through here.
        EXPECT_TRUE(gltest::near(at(img, 160.f, 80.f), kBlack)) << "outside the stencil";
    }
}

TEST_F(ClippingRenderTest, APicturesQuadMasksAsItsStencilWould) {
    // A soft disc, turned and scaled: drawn once through the mask its picture makes and once
    // through the stencil buffer (inside another mask, which takes the one mask there is).
    engine::Texture* disc = picture("disc.png", 32, 32, [](int x, int y) {
        // The centre of a 32-pixel picture lies between pixels 15 and 16. Alpha is full up to 15
        // pixels from it and falls to zero at 16; at 15.5 it is 0.5 × 255, cut to 127.
        const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f);
        return Color4B{255, 255, 255,
                       static_cast<std::uint8_t>(std::clamp(16.f - d, 0.f, 1.f) * 255.f)};
    });
    // Stretched over the window below to serve as a clip that hides nothing.
    engine::Texture* faint = solid("everywhere.png", 4, 4, {255, 255, 255, 200});
    ASSERT_NE(disc, nullptr);
    struct Case {
        const char* name;
        float rotation;
        float threshold;
        bool inverted;
    };
    // Covers upright and turned, plain and inverted, and the three sorts of threshold: zero, one
    // between, and 1, which takes the whole quad.
    const Case cases[] = {{"upright, threshold 0.5", 0.f, 0.5f, false},
                          {"turned, threshold 0", 30.f, 0.f, false},
                          {"turned and inverted", 45.f, 0.5f, true},
                          {"whole quad", 20.f, 1.f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The first image comes from the mask, the second from the stencil buffer.
        engine::FrameImage img[2];
        for (int throughStencil = 0; throughStencil < 2; ++throughStencil) {
            scene_->removeAllChildrenWithCleanup(true);
            engine::Sprite* stencil = engine::Sprite::createWithTexture(disc);
            stencil->setPosition(Vec2(100.f, 150.f));
            // Unequal scales make the disc 128 × 96, so a mask that mixed up its axes would show.
            stencil->setScale(4.f, 3.f);
            stencil->setRotation(k.rotation);
            engine::ClippingNode* c = engine::ClippingNode::create(stencil);
            c->setAlphaThreshold(k.threshold);
            c->setInverted(k.inverted);
            c->addChild(redEverywhere());
            engine::Node* parent = scene_;
            // The outer clip covers the window and its alpha passes the threshold, so it changes
            // no pixel. It only takes up the mask, which leaves the stencil buffer for the disc.
            if (throughStencil) {
                engine::Sprite* all = engine::Sprite::createWithTexture(faint);
                all->setAnchorPoint(Vec2(0.f, 0.f));
                all->setScale(kWidth / 4.f, kHeight / 4.f);
                engine::ClippingNode* outer = engine::ClippingNode::create(all);
                outer->setAlphaThreshold(0.5f);
                scene_->addChild(outer);
                parent = outer;
            }
            parent->addChild(c);
            img[throughStencil] = render();
            // Expects no pass the first time and one the second. Without this check both images
            // might come from the same path and their match would prove nothing.
            EXPECT_EQ(renderer_.getStatsLastFrame().stencilPasses, throughStencil);
        }
        int differ = 0;
        int shown = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Adds one for each pixel that is not exactly equal; no tolerance is given.
                differ += img[0].at(x, y) != img[1].at(x, y);
                shown += (img[0].at(x, y) >> 24) > 128;
            }
        EXPECT_EQ(differ, 0);
        // Two empty images would match as well, so enough of the content has to show. The upright
        // disc alone covers roughly 9600 points.
        EXPECT_GT(shown, 1000);
    }
}

TEST_F(ClippingRenderTest, DrawNodeShapesWorkAsStencils) {
    engine::DrawNode* star = engine::DrawNode::create();
    // A triangle with its base at y 20 and its apex at (100, 180).
    const Vec2 tri[3] = {{20.f, 20.f}, {180.f, 20.f}, {100.f, 180.f}};
    star->drawSolidPoly(tri, 3, engine::Color4F(1.f, 1.f, 1.f, 1.f));
    engine::ClippingNode* c = engine::ClippingNode::create(star);
    c->addChild(redEverywhere());
    scene_->addChild(c);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 100.f, 60.f), kRed));
    // At y 170 the triangle is only about 10 points wide, from 95 to 105. Both points beside it
    // lie within its bounding box, so clipping to that box instead of the shape would turn them
    // red.
    EXPECT_TRUE(gltest::near(at(img, 30.f, 170.f), kBlack));  // beside the apex
    EXPECT_TRUE(gltest::near(at(img, 170.f, 170.f), kBlack));
}

}  // namespace
