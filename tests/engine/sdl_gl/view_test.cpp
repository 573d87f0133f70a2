// The window: its default size, the frame following resizes with the no-border policy,
// the projection of an overflowing design, the title, and screenshots.
#include <SDL_image.h>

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

class ViewTest : public gltest::GlFixture {};

TEST_F(ViewTest, FrameIsTheDrawableInPixels) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(view_->getWindow(), &w, &h);
    EXPECT_EQ(view_->getFrameSize(), Size(static_cast<float>(w), static_cast<float>(h)));
    EXPECT_EQ(view_->getWindowSize(), Size(kWidth, kHeight));
}

TEST_F(ViewTest, ResizingKeepsThePolicyAndMovesTheVisibleRectangle) {
    SDL_SetWindowSize(view_->getWindow(), 300, 300);
    // The size change arrives as an event, which the input handler passes to the view.
    engine::SdlInput input;
    for (int i = 0; i < 50 && view_->getFrameSize().width != 300.f; ++i) {
        input.pollEvents();
        if (view_->getFrameSize().width != 300.f) SDL_Delay(10);
    }
    view_->refreshFrameSize();  // whichever came first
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
