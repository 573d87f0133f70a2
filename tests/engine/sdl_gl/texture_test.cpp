// Pictures for the GL renderer: decoding, content scale, bad files, and the colour bleed
// that keeps linear filtering from drawing dark fringes.
#include <SDL.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/app_config.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/sdl_gl/gl_atlas.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// Colour may come only from pixels that were visible to begin with. If a pixel just filled counted
// too, the red would creep on to the first pixel, which has to stay black.
TEST(BleedTransparentPixels, TransparentNeighboursTakeTheVisibleColour) {
    // 5 × 1: transparent black, transparent black, opaque red, transparent black, half green.
    std::vector<std::uint8_t> px = {0, 0,   0, 0, 0, 0, 0, 0,   255, 0,
                                    0, 255, 0, 0, 0, 0, 0, 200, 0,   128};
    // The average does not weigh by alpha: red at alpha 255 and green at alpha 128 count the same,
    // giving 255 / 2 rounded up to 128 and 200 / 2 = 100.
    engine::bleedTransparentPixels(px.data(), 5, 1);
    const std::vector<std::uint8_t> expected = {
        0,   0,   0, 0,    // two away from anything visible: untouched
        255, 0,   0, 0,    // next to the red one: red, still transparent
        255, 0,   0, 255,  // visible pixels keep their colour
        128, 100, 0, 0,    // between red and green: their average
        0,   200, 0, 128};
    EXPECT_EQ(px, expected);
}

TEST(BleedTransparentPixels, DiagonalNeighboursCountAndOpaquePicturesStayAsTheyAre) {
    // All nine pixels start as transparent black. Only the top left one becomes visible, and it
    // touches the centre by a corner alone.
    std::vector<std::uint8_t> px(3 * 3 * 4, 0);
    px[0] = 40;  // top left visible
    px[1] = 80;
    px[2] = 120;
    px[3] = 255;
    engine::bleedTransparentPixels(px.data(), 3, 3);
    const std::size_t centre = (1 * 3 + 1) * 4;
    EXPECT_EQ(px[centre], 40);
    EXPECT_EQ(px[centre + 1], 80);
    EXPECT_EQ(px[centre + 2], 120);
    EXPECT_EQ(px[centre + 3], 0);
    // Two steps from the visible pixel, so out of its reach.
    const std::size_t farCorner = (2 * 3 + 2) * 4;
    EXPECT_EQ(px[farCorner], 0);

    std::vector<std::uint8_t> opaque(4 * 4 * 4, 255);
    // One odd byte, the second pixel's green, makes the picture uneven, so any mixing between
    // opaque neighbours would show.
    opaque[5] = 7;
    const std::vector<std::uint8_t> before = opaque;
    engine::bleedTransparentPixels(opaque.data(), 4, 4);
    EXPECT_EQ(opaque, before);
}

class TextureTest : public gltest::GlFixture {};

// At a scale of 2 the 40 by 20 pixels cover 20 by 10 points, so the sprite reaches from (50, 50)
// to (70, 60). The probes at x = 72 and y = 62 lie just outside; a sprite sized in pixels would
// cover them both.
TEST_F(TextureTest, SizeInPointsIsPixelsOverTheContentScale) {
    engine::Director::getInstance()->setContentScaleFactor(2.f);
    engine::Texture* t = solid("wide.png", 40, 20, {255, 255, 255, 255});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 40);
    EXPECT_EQ(t->getPixelsHigh(), 20);
    EXPECT_EQ(t->getContentSize(), engine::Size(20.f, 10.f));
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setAnchorPoint(Vec2(0.f, 0.f));
    s->setPosition(Vec2(50.f, 50.f));
    scene_->addChild(s);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 68.f, 58.f), {255, 255, 255}));
    EXPECT_TRUE(gltest::near(at(img, 72.f, 58.f), {0, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 68.f, 62.f), {0, 0, 0}));
}

TEST_F(TextureTest, MissingOrDamagedPicturesGiveNoneAndOneLine) {
    const engine::AppConfig before = engine::getAppConfig();
    // Log lines start with the application's name, so a known name lets the test tell the engine's
    // lines from the decoder's.
    engine::setAppConfig({"lattice-leap", ""});
    const std::string damaged = (dir_ / "damaged.png").string();
    {
        std::ofstream f(damaged, std::ios::binary);
        // The first eight bytes are the genuine PNG signature, so the file passes for a PNG until
        // its contents are read. Binary mode keeps the line break bytes in it as they are.
        f << "\x89PNG\r\n\x1a\n this is not really a picture";
    }
    for (const std::string& path : {(dir_ / "absent.png").string(), damaged}) {
        SCOPED_TRACE(path);
        ::testing::internal::CaptureStderr();
        engine::Texture* t = textures_.loadFromFile(path, 1.f);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(t, nullptr);
        // One line of ours (the PNG decoder may add its own).
        std::size_t ours = 0;
        for (std::size_t at = err.find("lattice-leap:"); at != std::string::npos;
             at = err.find("lattice-leap:", at + 1))
            ++ours;
        EXPECT_EQ(ours, 1u) << err;
        // The line has to say which file failed.
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
    // A sprite made straight from the bad file is refused too, instead of coming out without a
    // picture.
    EXPECT_EQ(engine::Sprite::create(damaged), nullptr);
    engine::setAppConfig(before);
}

// Scaled by 10 about x = 100, the picture spans 20 to 180 and the square 60 to 140. Red over white
// has a full red channel everywhere, so any dip in it is a fringe. With black left in the
// transparent pixels, straight-alpha blending would give about 128 × 0.5 + 255 × 0.5 = 191 halfway
// across the edge.
TEST_F(TextureTest, EdgesOfAPictureShowNoDarkFringe) {
    // A red square in the middle of a transparent (black) picture, magnified over white:
    // the soft edge must fade red into white, never through a darker red.
    engine::Texture* t = picture("square.png", 16, 16, [](int x, int y) {
        const bool in = x >= 4 && x < 12 && y >= 4 && y < 12;
        return in ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 0};
    });
    ASSERT_NE(t, nullptr);
    scene_->addChild(engine::LayerColor::create({255, 255, 255, 255}));
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(Vec2(100.f, 150.f));
    s->setScale(10.f);
    scene_->addChild(s);
    const engine::FrameImage img = render();
    int fringe = 0;
    for (float x = 20.f; x < 180.f; x += 1.f) {
        const gltest::Rgb c = at(img, x, 150.f);
        if (c.r < 250) ++fringe;
        // Red fading into white raises green and blue together.
        EXPECT_NEAR(c.g, c.b, 2) << "at " << x;
    }
    EXPECT_EQ(fringe, 0);
    // The edge is soft: some pixels are between red and white.
    EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), {255, 0, 0}));
    // x = 60 is the border between the last transparent column and the first red one, where the
    // filter mixes the two about equally. The wide limits only rule out a hard edge.
    const gltest::Rgb edge = at(img, 60.f, 150.f);
    EXPECT_GT(edge.g, 20);
    EXPECT_LT(edge.g, 235);
}

// The 2 by 2 picture becomes 80 points square, from (60, 110) to (140, 190). Scene y grows
// upwards, so row zero is looked for at y = 185. The probes sit 5 points inside the edges, while
// the texel centres are 20 points in.
TEST_F(TextureTest, PixelsFromMemoryDrawAsGivenWithRowZeroAtTheTop) {
    const std::uint8_t px[] = {255, 0, 0,   255, 0,   255, 0, 255,   // top: red, green
                               0,   0, 255, 255, 255, 255, 0, 255};  // bottom: blue, yellow
    engine::Texture* t = textures_.createFromPixels(2, 2, px, 1.f);
    ASSERT_NE(t, nullptr);
    // The sprite has to take its reference before the one held here is given up.
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    t->release();  // the factory's reference
    s->setPosition(Vec2(100.f, 150.f));
    s->setScale(40.f);
    scene_->addChild(s);
    const engine::FrameImage img = render();
    // Near the corners, where linear filtering reads one texel only.
    EXPECT_TRUE(gltest::near(at(img, 65.f, 185.f), {255, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 135.f, 185.f), {0, 255, 0}));
    EXPECT_TRUE(gltest::near(at(img, 65.f, 115.f), {0, 0, 255}));
    EXPECT_TRUE(gltest::near(at(img, 135.f, 115.f), {255, 255, 0}));
}

TEST_F(TextureTest, PicturesGivenBackLeaveTheirRoomInThePageToOthers) {
    // A label's every new text is a new picture: thousands of them, made and dropped, must
    // not fill the atlas.
    std::vector<std::uint8_t> px(64 * 40 * 4, 255);
    // The sizes vary from 58 to 64 by 36 to 40, so freed room has to serve pictures of other sizes
    // as well. The buffer fits the largest, and the smaller ones read only part of it. In all
    // about 9.3 million pixels pass through.
    for (int i = 0; i < 4000; ++i) {
        engine::Texture* t = textures_.createFromPixels(64 - i % 7, 40 - i % 5, px.data(), 1.f);
        ASSERT_NE(t, nullptr);
        t->release();
    }
    engine::Texture* last = textures_.createFromPixels(64, 40, px.data(), 1.f);
    ASSERT_NE(last, nullptr);
    auto* gl = dynamic_cast<engine::GlTexture*>(last->getBackendResource());
    ASSERT_NE(gl, nullptr);
    // Both checks are needed: a picture kept outside the shared pages would leave the page count
    // low without proving that room is reused.
    EXPECT_TRUE(gl->isShared());
    EXPECT_EQ(engine::GlAtlas::shared().pageCount(), 1u);
    last->release();
}

TEST_F(TextureTest, PicturesDecodedSideBySideComeOutAsOneByOne) {
    const engine::AppConfig before = engine::getAppConfig();
    engine::setAppConfig({"lattice-leap", ""});
    // Pictures of their own colours and sizes (one too wide for the atlas), with a damaged and
    // a missing file among them.
    std::vector<std::string> paths;
    std::vector<Color4B> colours;
    for (int i = 0; i < 12; ++i) {
        // Red climbs and green falls by 20 per picture while blue alternates, so no two are alike
        // and a result in the wrong place shows up as a wrong colour.
        const Color4B c{static_cast<std::uint8_t>(20 * i), static_cast<std::uint8_t>(255 - 20 * i),
                        static_cast<std::uint8_t>(i % 2 ? 255 : 0), 255};
        const int w = i == 7 ? 1100 : 4 + i;
        paths.push_back((dir_ / ("p" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(gltest::writePng(paths.back(), w, 3 + i % 4, [c](int, int) { return c; }));
        colours.push_back(c);
    }
    const std::string damaged = (dir_ / "damaged.png").string();
    {
        std::ofstream f(damaged, std::ios::binary);
        f << "\x89PNG\r\n\x1a\n this is not really a picture";
    }
    const std::string missing = (dir_ / "absent.png").string();
    // Both lists get the same insertions to stay in step. The damaged file goes in first, at 3, so
    // the missing one then lands at its final place, 9. Their colours are fillers that are never
    // compared.
    paths.insert(paths.begin() + 3, damaged);
    colours.insert(colours.begin() + 3, Color4B{});
    paths.insert(paths.begin() + 9, missing);
    colours.insert(colours.begin() + 9, Color4B{});

    ::testing::internal::CaptureStderr();
    // The results must match the paths by position, with null where a file failed, whatever order
    // the decoding finished in.
    const std::vector<engine::Texture*> got = textures_.loadFromFiles(paths, 1.f);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(got.size(), paths.size());
    std::vector<std::string> ours;  // the decoder may add lines of its own
    for (std::size_t at = err.find("lattice-leap:"); at != std::string::npos;
         at = err.find("lattice-leap:", at + 1))
        ours.push_back(err.substr(at, err.find('\n', at) - at));
    // The two checks below index this list, so a wrong count ends the test here. The messages too
    // must come in the order of the paths.
    ASSERT_EQ(ours.size(), 2u) << err;
    EXPECT_NE(ours[0].find(damaged), std::string::npos) << err;
    EXPECT_NE(ours[1].find(missing), std::string::npos) << err;

    float x = 4.f;
    std::vector<std::pair<float, Color4B>> spots;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        if (paths[i] == damaged || paths[i] == missing) {
            EXPECT_EQ(got[i], nullptr);
            continue;
        }
        ASSERT_NE(got[i], nullptr);
        // The same file loaded by itself is the yardstick for the size.
        engine::Texture* alone = textures_.loadFromFile(paths[i], 1.f);
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(got[i]->getPixelsWide(), alone->getPixelsWide());
        EXPECT_EQ(got[i]->getPixelsHigh(), alone->getPixelsHigh());
        alone->release();
        // Drawn as a column 10 points wide, one after another.
        engine::Sprite* s = engine::Sprite::createWithTexture(got[i]);
        got[i]->release();  // the factory's reference; the sprite keeps its own
        s->setAnchorPoint(Vec2(0.f, 0.f));
        // Scaling by the sprite's own size makes every picture 10 by 100 points, the 1100 pixel
        // one included, so a probe at the middle of the column always hits it.
        s->setScaleX(10.f / static_cast<float>(s->getContentSize().width));
        s->setScaleY(100.f / static_cast<float>(s->getContentSize().height));
        s->setPosition(Vec2(x, 100.f));
        scene_->addChild(s);
        spots.emplace_back(x + 5.f, colours[i]);
        x += 14.f;
    }
    const engine::FrameImage img = render();
    // The probes wait until all the sprites are in the scene, so one frame serves for all of them.
    for (const auto& [spotX, c] : spots)
        EXPECT_TRUE(gltest::near(at(img, spotX, 150.f), {c.r, c.g, c.b})) << "at " << spotX;
    engine::setAppConfig(before);
}

// The picture is made while no window exists, so its pixels have to be kept until the first draw,
// when there is a context to upload them to.
TEST(TextureBeforeWindow, PicturesMadeBeforeTheContextAreUploadedOnFirstUse) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) LL_NO_DISPLAY(SDL_GetError());
    engine::GlTextureFactory factory;
    const std::uint8_t px[] = {0, 128, 255, 255};
    engine::Texture* t = factory.createFromPixels(1, 1, px, 1.f);
    ASSERT_NE(t, nullptr);
    {
        // The inner scope destroys the renderer and then the view before the video subsystem is
        // shut down.
        auto view = engine::SdlGlView::create("late upload", {100, 100, false});
        if (!view) {
            // Without a window the clean-up has to happen here, since the test goes no further.
            t->release();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            LL_NO_DISPLAY("no OpenGL window");
        }
        view->setDesignResolutionSize(100, 100, engine::ResolutionPolicy::NoBorder);
        engine::GlRenderer renderer;
        renderer.beginFrame(view.get());
        // The triangle covers the lower left half of the view, and the probe at (10, 10) lies well
        // inside it. Every vertex points at the centre of the single texel.
        const engine::Vertex v[3] = {
            {0.f, 0.f, {}, 0.5f, 0.5f}, {100.f, 0.f, {}, 0.5f, 0.5f}, {0.f, 100.f, {}, 0.5f, 0.5f}};
        renderer.drawTriangles(t, nullptr, v, 3);
        renderer.endFrame();
        const engine::FrameImage img = engine::readFramebuffer();
        EXPECT_TRUE(gltest::near(gltest::GlFixture::at(img, 10.f, 10.f), {0, 128, 255}));
        // The late upload must not add a draw call.
        EXPECT_EQ(renderer.getDrawCallsLastFrame(), 1);
        // GL objects can only be deleted while their context exists, so the renderer's go before
        // the view does.
        renderer.releaseGl();
        t->release();  // while the context lives
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
