// The window: its default size, the frame following resizes with the no-border policy,
// the projection of an overflowing design, the title, and screenshots.
#include <SDL_image.h>

#include <functional>

#include "engine/core/clipping_node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/sdl_gl/sdl_input.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

struct WindowSizeCase {
    const char* name;
    Rect usable;
    Size expected;
};

TEST(DefaultWindowSize, PortraitAtTwoToThreeFittingTheScreen) {
    const WindowSizeCase cases[] = {
        {"full HD landscape", {0.f, 0.f, 1920.f, 1040.f}, {624.f, 936.f}},
        {"small laptop", {0.f, 0.f, 1366.f, 728.f}, {436.f, 655.f}},
        // Narrower than 2:3 itself: the width decides.
        {"portrait monitor", {0.f, 0.f, 600.f, 1900.f}, {540.f, 810.f}},
    };
    for (const WindowSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Size s = engine::SdlGlView::defaultWindowSize(c.usable);
        EXPECT_EQ(s, c.expected);
        EXPECT_LE(s.height, c.usable.size.height * 0.9f);
        EXPECT_LE(s.width, c.usable.size.width * 0.9f);
    }
}

class ViewTest : public gltest::GlFixture {
  protected:
    /// Resizes the window and waits for the size change to reach the view, as the input
    /// handler passes it on.
    void resizeTo(int w, int h) {
        SDL_SetWindowSize(view_->getWindow(), w, h);
        engine::SdlInput input;
        for (int i = 0; i < 50 && view_->getFrameSize().width != static_cast<float>(w); ++i) {
            input.pollEvents();
            if (view_->getFrameSize().width != static_cast<float>(w)) SDL_Delay(10);
        }
        view_->refreshFrameSize();  // whichever came first
        // Software GL takes on the window's new size at a swap, as the frame loop makes one.
        view_->swapBuffers();
    }
    /// Draws a frame as the window's loop does (presented when drawn); whether it was drawn.
    bool drawAndPresent() {
        renderer_.beginFrame(view_);
        engine::Director::getInstance()->drawFrame(0.f);
        renderer_.endFrame();
        view_->presentFrame(renderer_.drewLastFrame());
        return renderer_.drewLastFrame();
    }
};

TEST_F(ViewTest, FrameIsTheDrawableInPixels) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(view_->getWindow(), &w, &h);
    EXPECT_EQ(view_->getFrameSize(), Size(static_cast<float>(w), static_cast<float>(h)));
    EXPECT_EQ(view_->getWindowSize(), Size(kWidth, kHeight));
}

TEST_F(ViewTest, ResizingKeepsThePolicyAndMovesTheVisibleRectangle) {
    // The size change arrives as an event, which the input handler passes to the view.
    resizeTo(300, 300);
    ASSERT_EQ(view_->getFrameSize(), Size(300.f, 300.f));
    // No border: scale 1.5 fills the width, the design's top and bottom 50 points are cut.
    EXPECT_FLOAT_EQ(view_->getScaleX(), 1.5f);
    EXPECT_EQ(view_->getVisibleSize(), Size(200.f, 200.f));
    EXPECT_EQ(view_->getVisibleOrigin(), Vec2(0.f, 50.f));

    // What is drawn follows: a 20-point square at the design centre covers 30 pixels at the
    // frame centre; the visible bottom edge (design y 50) is the frame's bottom row.
    engine::Texture* t = solid("white.png", 20, 20, {255, 255, 255, 255});
    engine::Sprite* centre = engine::Sprite::createWithTexture(t);
    centre->setPosition(Vec2(100.f, 150.f));
    scene_->addChild(centre);
    engine::Sprite* bottom = engine::Sprite::createWithTexture(t);
    bottom->setAnchorPoint(Vec2(0.f, 0.f));
    bottom->setPosition(Vec2(0.f, 50.f));
    scene_->addChild(bottom);
    const engine::FrameImage img = render();
    ASSERT_EQ(img.width, 300);
    auto px = [&](int x, int yUp) { return img.at(x, img.height - 1 - yUp) >> 8; };
    EXPECT_EQ(px(150, 150), 0xFFFFFFu);
    EXPECT_EQ(px(150 - 14, 150 + 14), 0xFFFFFFu);
    EXPECT_EQ(px(150 - 16, 150), 0u);
    EXPECT_EQ(px(150 + 16, 150), 0u);
    EXPECT_EQ(px(1, 0), 0xFFFFFFu);
    EXPECT_EQ(px(28, 28), 0xFFFFFFu);
    EXPECT_EQ(px(32, 10), 0u);
}

// A square window shows the 200 x 300 design whole in its middle 200 pixels: what lies
// outside the design is cut at the bars, which keep the clear colour (the layer over the
// design is a clear of the game area only); a clip by scissor or by stencil works on the moved
// area as on the whole frame.
TEST_F(ViewTest, AnotherShapeDrawsTheDesignBetweenBars) {
    view_->setFitsDesignAspect(true);
    view_->setClearColor({10, 20, 30});
    resizeTo(300, 300);
    ASSERT_EQ(view_->getFrameSize(), Size(300.f, 300.f));
    ASSERT_EQ(view_->getGameArea(), Rect(50.f, 0.f, 200.f, 300.f));
    EXPECT_EQ(view_->getVisibleSize(), Size(200.f, 300.f));

    scene_->addChild(engine::LayerColor::create({0, 0, 255, 255}, 200.f, 300.f));
    engine::LayerColor* across = engine::LayerColor::create({255, 0, 0, 255}, 60.f, 300.f);
    across->setPosition(Vec2(-30.f, 0.f));  // half of it over the left bar
    scene_->addChild(across);
    // Clipped to design x 150 to 250 (past the right edge), y 0 to 100: by the scissor (one
    // rectangle) and through the stencil buffer (two halves).
    engine::ClippingNode* byScissor =
        engine::ClippingNode::create(engine::LayerColor::create({255, 255, 255, 255}, 100, 50));
    byScissor->getStencil()->setPosition(Vec2(150.f, 0.f));
    engine::Node* halves = engine::Node::create();
    engine::LayerColor* left = engine::LayerColor::create({255, 255, 255, 255}, 50, 50);
    engine::LayerColor* right = engine::LayerColor::create({255, 255, 255, 255}, 50, 50);
    left->setPosition(Vec2(150.f, 50.f));
    right->setPosition(Vec2(200.f, 50.f));
    halves->addChild(left);
    halves->addChild(right);
    engine::ClippingNode* byStencil = engine::ClippingNode::create(halves);
    for (engine::ClippingNode* clip : {byScissor, byStencil}) {
        engine::LayerColor* green = engine::LayerColor::create({0, 255, 0, 255}, 400.f, 300.f);
        green->setPosition(Vec2(-100.f, 0.f));
        clip->addChild(green);
        scene_->addChild(clip);
    }

    const engine::FrameImage img = render();
    ASSERT_EQ(img.width, 300);
    EXPECT_TRUE(renderer_.getStatsLastFrame().layerCleared) << "the blue layer is the clear";
    auto px = [&](int x, int yUp) { return img.at(x, img.height - 1 - yUp) >> 8; };
    const std::uint32_t bar = 0x0A141Eu;
    for (int y : {0, 150, 299}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(px(0, y), bar);
        EXPECT_EQ(px(49, y), bar);
        EXPECT_EQ(px(50, y), 0xFF0000u) << "design x 0";
        EXPECT_EQ(px(79, y), 0xFF0000u);
        EXPECT_EQ(px(80, y), 0x0000FFu);
        EXPECT_EQ(px(249, y), y < 100 ? 0x00FF00u : 0x0000FFu) << "design x 199";
        EXPECT_EQ(px(250, y), bar) << "the clip's content stops at the bar";
        EXPECT_EQ(px(299, y), bar);
    }
    EXPECT_EQ(px(199, 50), 0x0000FFu) << "design x 149 is outside both clips";
    EXPECT_EQ(px(200, 50), 0x00FF00u) << "design x 150";
    EXPECT_EQ(px(199, 99), 0x0000FFu);
}

// Frames that would show what is on screen are skipped; a resize, a new clear colour or the
// bars coming or going draw again.
TEST_F(ViewTest, ANewShapeOrBarColourIsDrawnAgain) {
    scene_->addChild(engine::LayerColor::create({0, 0, 255, 255}, 200.f, 300.f));
    renderer_.setSkipsUnchangedFrames(true);
    struct Step {
        const char* name;
        std::function<void()> change;
        bool drawn;
    };
    const Step steps[] = {
        {"the first frame", [] {}, true},
        {"nothing new", [] {}, false},
        {"bars on, same shape", [this] { view_->setFitsDesignAspect(true); }, false},
        {"a wide window", [this] { resizeTo(400, 300); }, true},
        {"nothing new", [] {}, false},
        {"another bar colour",
         [this] {
             view_->setClearColor({1, 2, 3});
         },
         true},
        {"the same colour again",
         [this] {
             view_->setClearColor({1, 2, 3});
         },
         false},
        {"bars off", [this] { view_->setFitsDesignAspect(false); }, true},
        {"back to 2:3", [this] { resizeTo(200, 300); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(drawAndPresent(), step.drawn);
    }
    renderer_.setSkipsUnchangedFrames(false);
}

TEST_F(ViewTest, TitleGoesToTheWindow) {
    view_->setTitle("Lattice");
    EXPECT_STREQ(SDL_GetWindowTitle(view_->getWindow()), "Lattice");
    EXPECT_EQ(view_->getTitle(), "Lattice");
}

TEST_F(ViewTest, ScreenshotIsTheFrameAsAPng) {
    scene_->addChild(engine::LayerColor::create({0, 0, 255, 255}));
    engine::LayerColor* corner = engine::LayerColor::create({255, 0, 0, 128}, 20.f, 20.f);
    corner->setPosition(Vec2(0.f, kHeight - 20.f));  // top left
    scene_->addChild(corner);
    render();
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(engine::saveScreenshotPng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, kWidth);
    EXPECT_EQ(s->h, kHeight);
    auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return gltest::Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(gltest::near(pixel(5, 5), {128, 0, 127}));  // row 0 of the file is the top
    EXPECT_TRUE(gltest::near(pixel(100, 150), {0, 0, 255}));
    const auto* first = static_cast<const std::uint8_t*>(s->pixels);
    EXPECT_EQ(first[3], 255) << "screenshots are opaque";
    SDL_FreeSurface(s);
}

}  // namespace
