// The title screen, the open options screen and the play screen of level 1 drawn by the
// OpenGL backend, as the game starts them (AppDelegate in a 640 x 960 window): colours sampled
// where the layout puts each element. Needs a display (run under xvfb-run; LL_REQUIRE_GL=1
// turns a missing display into a failure). With LL_SCREENSHOT_DIR set, the frames are saved
// there as menu.png, options.png, play.png, infinite.png and gameover.png.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/file_utils.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "engine/sdl_gl/screenshot.h"
#include "game/field/failure_mark_node.h"
#include "game/field/ground_node.h"
#include "game/field/jump_path.h"
#include "game/obstacles/lethal_shape.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_deadcount.h"
#include "game/obstacles/obstacle_piece.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/play_layer.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/state/game_manager.h"
#include "tests/support/gl_test.h"
#include "tests/support/temp_dir.h"

namespace {

using gltest::near;
using gltest::Rgb;

/// `over` with coverage `alpha` (0..255) on `under`.
Rgb blend(const Rgb& under, const Rgb& over, int alpha) {
    auto mix = [alpha](int u, int o) {
        return static_cast<int>(std::lround((u * (255 - alpha) + o * alpha) / 255.0));
    };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b)};
}

/// A spot inside a picture where it is opaque and of one colour all around: its place as a
/// fraction of the picture (u right, v down) and its colour.
struct OpaqueSpot {
    float u = 0.f;
    float v = 0.f;
    Rgb colour;
};

std::optional<OpaqueSpot> findOpaqueSpot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    auto pixel = [&](int x, int y) { return px + y * s->pitch + x * 4; };
    constexpr int k = 6;  // half the side of the block, in picture pixels
    std::optional<OpaqueSpot> found;
    // From the middle row outwards, so the spot is well inside the picture.
    for (int i = 0; i < s->h && !found; ++i) {
        const int y = s->h / 2 + ((i % 2) ? -(i + 1) / 2 : i / 2);
        if (y < k || y >= s->h - k) continue;
        for (int x = k; x < s->w - k && !found; ++x) {
            const std::uint8_t* c = pixel(x, y);
            bool uniform = true;
            for (int dy = -k; dy <= k && uniform; ++dy)
                for (int dx = -k; dx <= k && uniform; ++dx) {
                    const std::uint8_t* q = pixel(x + dx, y + dy);
                    uniform = q[3] == 255 && std::abs(q[0] - c[0]) <= 2 &&
                              std::abs(q[1] - c[1]) <= 2 && std::abs(q[2] - c[2]) <= 2;
                }
            if (uniform)
                found = OpaqueSpot{(x + 0.5f) / s->w, (y + 0.5f) / s->h, Rgb{c[0], c[1], c[2]}};
        }
    }
    SDL_FreeSurface(s);
    return found;
}

/// The game as it starts (AppDelegate) in the GL base's window of 640 x 960 pixels, with a
/// fresh settings store. The game's singletons live on, so there is no leak check.
class ScreensRenderTest : public gltest::GlFixture {
  protected:
    static constexpr int kWindowWidth = 640;
    static constexpr int kWindowHeight = 960;

    ScreensRenderTest() : gltest::GlFixture(kWindowWidth, kWindowHeight, false) {}

    void SetUp() override {
        engine::UserDefaults::setDataDirectory(dataDir_.path());
        engine::FileUtils::getInstance()->setResourceRoot(LL_SOURCE_DIR);
        gltest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        engine::Director* d = engine::Director::getInstance();
        game_ = dynamic_cast<MainScene*>(d->getRunningScene()->getChildren().at(0));
        ASSERT_NE(game_, nullptr);
    }
    /// The delegate runs its own scene.
    engine::Scene* makeScene() override { return nullptr; }
    void tearDownWorld() override {
        game_ = nullptr;
        app_.reset();
    }

    /// Runs the game for `seconds` at 60 frames a second, drawing every frame; returns the
    /// last one.
    engine::FrameImage run(double seconds) {
        engine::FrameImage last;
        const int n = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
        for (int i = 0; i < n; ++i) {
            renderer_.beginFrame(view_);
            engine::Director::getInstance()->drawFrame(1.f / 60.f);
            renderer_.endFrame();  // draws what is still batched
            if (i == n - 1) last = engine::readFramebuffer();
        }
        return last;
    }

    /// Presses the basic mode's button on the title screen.
    void startBasicRun() {
        MainMenuLayer* menu = game_->getMainMenuLayer();
        ASSERT_NE(menu, nullptr);
        const engine::Rect button = menu->getBasicButton()->getBoundingBox();
        tap(engine::Vec2(button.getMidX(), button.getMidY()));
    }
    /// Presses the infinite mode's button on the title screen.
    void startInfiniteRun() {
        MainMenuLayer* menu = game_->getMainMenuLayer();
        ASSERT_NE(menu, nullptr);
        const engine::Rect button = menu->getInfiniteButton()->getBoundingBox();
        tap(engine::Vec2(button.getMidX(), button.getMidY()));
    }
    void tap(const engine::Vec2& p) {
        engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
        events.dispatchTouchBegan(1, p);
        run(1.0 / 60.0);
        events.dispatchTouchEnded(1, p);
    }

    /// Where an opaque spot of `sprite`'s picture lands, and the colour it must have there
    /// (the picture's colour times the sprite's tint).
    static void expectOpaqueSpot(const engine::FrameImage& img, engine::Sprite* sprite,
                                 const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->getTexture(), nullptr);
        const std::optional<OpaqueSpot> spot = findOpaqueSpot(sprite->getTexture()->getPath());
        ASSERT_TRUE(spot.has_value()) << sprite->getTexture()->getPath();
        const engine::Size size = sprite->getContentSize();
        const engine::Vec2 p = sprite->convertToWorldSpace(
            engine::Vec2(spot->u * size.width, (1.f - spot->v) * size.height));
        const engine::Color3B tint = sprite->getDisplayedColor();
        const Rgb expected{spot->colour.r * tint.r / 255, spot->colour.g * tint.g / 255,
                           spot->colour.b * tint.b / 255};
        EXPECT_TRUE(near(at(img, p.x, p.y), expected, 4)) << "at " << p.x << ", " << p.y;
    }

    /// The brightest pixel of a row of the frame between x0 and x1.
    static int brightest(const engine::FrameImage& img, float x0, float x1, float y) {
        int best = 0;
        for (float x = x0; x < x1; x += 1.f) {
            const Rgb c = at(img, x, y);
            best = std::max(best, c.r + c.g + c.b);
        }
        return best / 3;
    }

    /// Frames drawn out of `n` run at 60 a second and presented as the window's loop does,
    /// the renderer skipping those that would show what is on screen.
    int framesDrawn(int n) {
        renderer_.setSkipsUnchangedFrames(true);
        int drawn = 0;
        for (int i = 0; i < n; ++i) {
            renderer_.beginFrame(view_);
            engine::Director::getInstance()->drawFrame(1.f / 60.f);
            renderer_.endFrame();
            view_->presentFrame(renderer_.drewLastFrame());
            drawn += renderer_.drewLastFrame() ? 1 : 0;
        }
        renderer_.setSkipsUnchangedFrames(false);
        return drawn;
    }

    void save(const engine::FrameImage& img, const std::string& name) {
        const char* dir = std::getenv("LL_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        EXPECT_TRUE(
            engine::savePng(std::string(dir) + "/" + name, img.width, img.height, img.rgba.data()));
    }

    TempDir dataDir_{"ll-screens-gl"};
    std::unique_ptr<AppDelegate> app_;
    MainScene* game_ = nullptr;
};

constexpr Rgb kBackground{136, 87, 117};  // basic-mode background
constexpr Rgb kMenuLine{175, 175, 155};
constexpr Rgb kBasicLine{245, 175, 16};
constexpr Rgb kInfiniteLine{250, 121, 18};
constexpr Rgb kGrey{50, 50, 50};

TEST_F(ScreensRenderTest, MainMenuAfterItsEntryAnimation) {
    const engine::FrameImage img = run(3.0);
    ASSERT_EQ(img.width, kWindowWidth);
    save(img, "menu.png");
    MainMenuLayer* menu = game_->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);

    // Empty places show the background.
    EXPECT_TRUE(near(at(img, 600.f, 100.f), kBackground));
    EXPECT_TRUE(near(at(img, 40.f, 900.f), kBackground));

    // The title, centred at 0.65 of the height, tinted; the lines below and to the left of it.
    expectOpaqueSpot(img, menu->getTitleNode(), "title");
    const engine::Rect title = menu->getTitleNode()->getBoundingBox();
    EXPECT_TRUE(near(at(img, title.getMinX() + 1.5f, 250.f), kMenuLine)) << "side line";
    EXPECT_TRUE(near(at(img, title.getMinX() - 3.f, 250.f), kBackground));

    // Each start button: its line from the point to the title's right end, its name above.
    struct Button {
        StartButtonNode* node;
        Rgb line;
    };
    for (const Button& b : {Button{menu->getBasicButton(), kBasicLine},
                            Button{menu->getInfiniteButton(), kInfiniteLine}}) {
        SCOPED_TRACE(b.node->getButtonType());
        const float y = b.node->getPositionY();
        EXPECT_TRUE(near(at(img, 350.f, y), b.line));
        EXPECT_TRUE(near(at(img, title.getMaxX() - 2.f, y), b.line));
        EXPECT_TRUE(near(at(img, title.getMaxX() + 3.f, y), kBackground)) << "line ends";
        expectOpaqueSpot(img, b.node->getPlayerNode(), "piece");
        const engine::Rect name = b.node->getTextNode()->getBoundingBox();
        const float nameY =
            b.node->getPositionY() - 0.5f * b.node->getContentSize().height + name.getMidY();
        EXPECT_GT(brightest(img, b.node->getPositionX() + name.getMinX(),
                            b.node->getPositionX() + name.getMaxX(), nameY),
                  180)
            << "the mode's name";
    }
    // The gear in the top right corner.
    expectOpaqueSpot(img, game_->getOptionLayer()->getOptionButton()->getIconNode(), "gear");
}

TEST_F(ScreensRenderTest, OptionsScreenOpen) {
    run(3.0);
    OptionLayer* options = game_->getOptionLayer();
    ASSERT_NE(options, nullptr);
    tap(options->getOptionButton()->getPosition());
    const engine::FrameImage img = run(1.5);
    save(img, "options.png");
    ASSERT_TRUE(options->getDisplay());

    // The overlay (150) dims everything; the slanted frame (200) dims once more where it lies.
    const Rgb dimmed = blend(kBackground, kGrey, 150);
    const Rgb framed = blend(dimmed, kGrey, 200);
    EXPECT_TRUE(near(at(img, 600.f, 100.f), framed, 4));
    EXPECT_TRUE(near(at(img, 20.f, 900.f), framed, 4));
    // The frame's top edge falls by tan 30 degrees to the right, leaving the corner free.
    const float edge = 960.f - std::tan(30.f * 3.14159265f / 180.f) * 600.f;
    EXPECT_TRUE(near(at(img, 600.f, edge + 10.f), dimmed, 4));
    EXPECT_TRUE(near(at(img, 600.f, edge - 10.f), framed, 4));

    // The gear became the close picture.
    expectOpaqueSpot(img, options->getOptionButton()->getIconNode(), "close");

    // The switches in the left column show their state pictures.
    for (ToggleButtonNode* t : {options->getMusicToggle(), options->getSoundToggle(),
                                options->getVibrateToggle(), options->getBatteryToggle()}) {
        ASSERT_TRUE(t->getReady());
        expectOpaqueSpot(img, t->getStateNode(), "switch");
    }
    // The text buttons: bright text against the right edge, none in the middle of the box
    // (left of the longest text, right of the switches' labels; the dimmed menu shows there).
    for (TextButtonNode* b :
         {options->getLeaderboardButton(), options->getFeedbackButton(), options->getShareButton(),
          options->getRateButton(), options->getResetButton()}) {
        SCOPED_TRACE(b->getTextNode()->getString());
        const engine::Rect box = b->getBoundingBox();
        EXPECT_GT(brightest(img, box.getMaxX() - 100.f, box.getMaxX(), box.getMidY()), 180);
        EXPECT_LT(brightest(img, box.getMinX() + 120.f, box.getMinX() + 160.f, box.getMidY()), 100);
    }
    // No back button on the main menu.
    EXPECT_TRUE(near(at(img, 0.5f * 0.175f * 640.f, 960.f - 0.5f * 0.175f * 640.f), framed, 4));
}

// The keys' focus: a frame in the buttons' colour around the focused button, on the title and
// in the options; nothing of it before a key is used.
TEST_F(ScreensRenderTest, TheKeysFocusIsFramedOnTheTitleAndInTheOptions) {
    constexpr Rgb kFrame{210, 210, 190};
    constexpr float kMargin = 6.f;  // how far the frame stands out from the button
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    auto press = [&](engine::KeyCode key) {
        events.dispatchKeyPressed(key);
        events.dispatchKeyReleased(key);
        run(1.0 / 60.0);
    };
    const engine::FrameImage before = run(3.0);
    MainMenuLayer* menu = game_->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);
    const engine::Rect basic = menu->getBasicButton()->getBoundingBox();
    const engine::Vec2 left(basic.getMinX() - kMargin, basic.getMidY());
    EXPECT_TRUE(near(at(before, left.x, left.y), kBackground)) << "no frame before a key";

    press(engine::KeyCode::DOWN);  // shows the focus on the basic mode
    const engine::FrameImage title = run(0.1);
    save(title, "focus-title.png");
    EXPECT_TRUE(near(at(title, left.x, left.y), kFrame, 4));
    EXPECT_TRUE(near(at(title, basic.getMidX(), basic.getMaxY() + kMargin), kFrame, 4));

    // To the gear, open the options, then down from the close button and left to the music.
    press(engine::KeyCode::UP);
    press(engine::KeyCode::ENTER);
    run(1.5);
    OptionLayer* options = game_->getOptionLayer();
    ASSERT_TRUE(options->getDisplay());
    press(engine::KeyCode::DOWN);
    press(engine::KeyCode::LEFT);
    const engine::FrameImage open = run(0.2);
    save(open, "focus-options.png");
    const engine::Rect music = options->getMusicToggle()->getBoundingBox();
    EXPECT_TRUE(near(at(open, music.getMinX() - kMargin, music.getMidY()), kFrame, 4));
    EXPECT_TRUE(near(at(open, music.getMidX(), music.getMinY() - kMargin), kFrame, 4));
    const engine::Rect rate = options->getRateButton()->getBoundingBox();
    EXPECT_FALSE(near(at(open, rate.getMaxX() + kMargin, rate.getMidY()), kFrame, 4))
        << "one frame only";
}

// Once their animations are over, the title, the open options and a question waiting for its
// answer put nothing new on screen: only the first of their frames is drawn.
TEST_F(ScreensRenderTest, StillScreensAreDrawnOnce) {
    run(3.0);
    EXPECT_EQ(framesDrawn(60), 1) << "the title";
    OptionLayer* options = game_->getOptionLayer();
    ASSERT_NE(options, nullptr);
    tap(options->getOptionButton()->getPosition());
    run(1.5);
    EXPECT_EQ(framesDrawn(60), 1) << "the options";
    TextButtonNode* reset = options->getResetButton();
    ASSERT_NE(reset, nullptr);
    tap(reset->getParent()->convertToWorldSpace(reset->getPosition()));
    run(1.5);
    ASSERT_NE(game_->getMessageBoxLayer(), nullptr);
    EXPECT_EQ(framesDrawn(60), 1) << "the question";
}

TEST_F(ScreensRenderTest, PlayScreenOfLevelOneAssembled) {
    run(3.0);
    startBasicRun();
    // The button's start animation, the screen's slide, the reveal and the piece's rise.
    const engine::FrameImage img = run(4.5);
    save(img, "play.png");
    PlayLayer* play = game_->getPlayLayer();
    ASSERT_NE(play, nullptr);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->getCurrentLevel(), 1);

    EXPECT_TRUE(near(at(img, 600.f, 100.f), kBackground));
    // The discs of level 1's second point and of level 2's start (on level 1's goal), in their
    // dark grey; the start's disc lies under the piece.
    expectOpaqueSpot(img, ground->getPointNode(2, 15)->getWayPoint(), "point (2, 15)");
    expectOpaqueSpot(img, ground->getPointNode(7, 24)->getWayPoint(), "start of level 2");
    expectOpaqueSpot(img, ground->getPlayerNode()->getPieceNode(), "piece");
    // Level 2's own points are not revealed: the background shows where they lie.
    const PointNode* hidden = ground->getPointNode(2, 34);
    ASSERT_NE(hidden, nullptr);
    const engine::Vec2 hiddenAt = ground->convertToWorldSpace(hidden->getPosition());
    ASSERT_LT(hiddenAt.y, 950.f);
    EXPECT_TRUE(near(at(img, hiddenAt.x, hiddenAt.y + 10.f), kBackground)) << "a hidden point";

    // Each line between points is dashed: along it, dashes (dark grey at 200) and gaps.
    const Rgb dash = blend(kBackground, kGrey, 200);
    for (const LineNode* line : ground->getLineNodes()) {
        if (line->getLevel() != 1) continue;
        SCOPED_TRACE(line->getEndPoint()->slotY);
        int dashes = 0;
        int gaps = 0;
        const float length = line->getContentSize().width;
        const float middle = line->getContentSize().height * 0.5f;
        for (float d = 0.2f * length; d < 0.8f * length; d += 1.f) {
            const engine::Vec2 p = line->convertToWorldSpace(engine::Vec2(d, middle));
            const Rgb c = at(img, p.x, p.y);
            dashes += near(c, dash, 6) ? 1 : 0;
            gaps += near(c, kBackground, 6) ? 1 : 0;
        }
        EXPECT_GT(dashes, 5);
        EXPECT_GT(gaps, 5);
    }
    // The level counter of level 2, "01", in its amber beside the start.
    const LevelInfoNode* info = ground->getInfoNodes().at(0);
    ASSERT_TRUE(info->isVisible());
    const engine::Rect text = info->getLevelLabel()->getBoundingBox();
    int amber = 0;
    for (float x = text.getMinX(); x < text.getMaxX(); x += 1.f)
        for (float y = text.getMinY(); y < text.getMaxY(); y += 1.f) {
            const engine::Vec2 p = info->convertToWorldSpace(engine::Vec2(x, y));
            amber += near(at(img, p.x, p.y), Rgb{251, 196, 42}, 12) ? 1 : 0;
        }
    EXPECT_GT(amber, 20);
    // The gauge lies beside the piece, toward the next point.
    const engine::Vec2 gauge = ground->getPowerNode()->convertToWorldSpace(
        engine::Vec2(ground->getPowerNode()->getContentSize().width * 0.5f,
                     ground->getPowerNode()->getContentSize().height * 0.5f));
    EXPECT_FALSE(near(at(img, gauge.x, gauge.y), kBackground, 10)) << "the gauge";
}

TEST_F(ScreensRenderTest, PlayScreenOfALevelWithSeveralObstacleKinds) {
    // Level 45: a sliced line, a half outline, bars around a rhombus, a spike and a count.
    engine::UserDefaults::getInstance()->setIntegerForKey("LEVEL_1", 44);
    run(3.0);
    startBasicRun();
    const engine::FrameImage img = run(6.5);
    save(img, "obstacles.png");
    GroundNode* ground = game_->getPlayLayer() ? game_->getPlayLayer()->getGroundNode() : nullptr;
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->getCurrentLevel(), 45);

    // What kills is drawn: the middle of every lethal segment of a shown obstacle on screen
    // is not the background.
    int segments = 0;
    LethalShape shape;
    for (const ObstacleBase* obstacle : ground->getObstacleNodes()) {
        if (!obstacle->isVisible() || obstacle->getLevel() != 45) continue;
        obstacle->collectLethalShape(shape);
        for (std::size_t i = 0; i < shape.segmentCount(); ++i) {
            const CollideSegment& s = shape.segment(i);
            const engine::Vec2 mid = ground->convertToWorldSpace((s.start + s.end) * 0.5f);
            if (mid.x < 2.f || mid.x > 638.f || mid.y < 2.f || mid.y > 958.f) continue;
            ++segments;
            EXPECT_FALSE(near(at(img, mid.x, mid.y), kBackground, 10))
                << "a lethal segment of the obstacle on (" << obstacle->getSlotX() << ", "
                << obstacle->getSlotY() << ") is not drawn";
        }
    }
    EXPECT_GT(segments, 2);
}

TEST_F(ScreensRenderTest, InfiniteRunRevealed) {
    run(3.0);
    startInfiniteRun();
    const engine::FrameImage img = run(4.5);
    save(img, "infinite.png");
    GroundNode* ground = game_->getPlayLayer() ? game_->getPlayLayer()->getGroundNode() : nullptr;
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(ground->isInfinite());
    ASSERT_EQ(ground->getPointNodes().size(), 10u);
    // The piece on the start and the discs of the next points that lie on screen.
    expectOpaqueSpot(img, ground->getPlayerNode()->getPieceNode(), "piece");
    for (std::size_t i = 1; i < 3; ++i) {
        PointNode* point = ground->getPointNodes()[i];
        if (ground->convertToWorldSpace(point->getPosition()).y > 900.f) break;
        expectOpaqueSpot(img, point->getWayPoint(), "point");
    }
}

TEST_F(ScreensRenderTest, GameOverScreenOfAFailedInfiniteRun) {
    run(3.0);
    startInfiniteRun();
    run(4.5);
    GroundNode* ground = game_->getPlayLayer() ? game_->getPlayLayer()->getGroundNode() : nullptr;
    ASSERT_NE(ground, nullptr);
    ground->gameOver(false);
    const engine::FrameImage img = run(1.5);
    save(img, "gameover.png");
    GameOverLayer* over = game_->getGameOverLayer();
    ASSERT_NE(over, nullptr);
    // Three buttons with their bright texts against the frame's right side.
    for (TextButtonNode* b :
         {over->getContinueButton(), over->getExitButton(), over->getRestartButton()}) {
        ASSERT_NE(b, nullptr);
        const engine::Rect box = b->getBoundingBox();
        EXPECT_GT(brightest(img, box.getMinX(), box.getMaxX(), box.getMidY()), 180);
    }
    expectOpaqueSpot(img, over->getIconNode(), "icon");
}

// ----- the player's cues -----

/// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two colours.
double luminance(const Rgb& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The best contrast any pixel inside `box` (a node's box in world coordinates) makes against
/// `behind`: how well the element drawn there reads against what lies behind it.
double bestContrastIn(const engine::FrameImage& img, const engine::Rect& box, const Rgb& behind) {
    double best = 1.0;
    for (float x = std::max(1.f, box.getMinX()); x < std::min(639.f, box.getMaxX()); x += 1.f)
        for (float y = std::max(1.f, box.getMinY()); y < std::min(959.f, box.getMaxY()); y += 1.f)
            best = std::max(best, contrast(gltest::GlFixture::at(img, x, y), behind));
    return best;
}

/// The same over the pixels of `colour` only (the element's own, where other things share its
/// box): 1 when no pixel of it is drawn there.
double contrastOfColourIn(const engine::FrameImage& img, const engine::Rect& box, const Rgb& colour,
                          const Rgb& behind) {
    double best = 1.0;
    for (float x = std::max(1.f, box.getMinX()); x < std::min(639.f, box.getMaxX()); x += 1.f)
        for (float y = std::max(1.f, box.getMinY()); y < std::min(959.f, box.getMaxY()); y += 1.f) {
            const Rgb c = gltest::GlFixture::at(img, x, y);
            if (near(c, colour, 24)) best = std::max(best, contrast(c, behind));
        }
    return best;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(
        engine::Rect(0.f, 0.f, size.width, size.height));
}

// The first-play hint stands beside the piece on level 1 and goes at the first press.
TEST_F(ScreensRenderTest, TheHintShowsOnLevelOneAndGoesAtThePress) {
    run(3.0);
    startBasicRun();
    const engine::FrameImage img = run(4.5);
    save(img, "hint.png");
    GroundNode* ground = game_->getPlayLayer()->getGroundNode();
    ASSERT_NE(ground->getHintNode(), nullptr);
    const engine::Rect text = worldBox(ground->getHintNode()->getTextLabel());
    EXPECT_GT(bestContrastIn(img, text, kBackground), 4.0) << "its words read";
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    events.dispatchTouchBegan(7, engine::Vec2(320.f, 480.f));
    const engine::FrameImage pressed = run(2.0 / 60.0);
    EXPECT_EQ(ground->getHintNode(), nullptr);
    EXPECT_LT(bestContrastIn(pressed, text, kBackground), 1.5) << "gone at the press";
    events.dispatchTouchCancelled(7, engine::Vec2(320.f, 480.f));
}

// A miss shows where the piece came to rest against its target: the target's outline flashes
// white, a word says it fell short; a contact outlines what killed.
TEST_F(ScreensRenderTest, AFailureMarksItsCauseWhereItHappened) {
    run(3.0);
    startBasicRun();
    run(4.5);
    GroundNode* ground = game_->getPlayLayer()->getGroundNode();
    ASSERT_TRUE(ground->takesPresses());
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    events.dispatchTouchBegan(7, engine::Vec2(320.f, 480.f));
    run(0.3);
    events.dispatchTouchEnded(7, engine::Vec2(320.f, 480.f));
    run(0.6);  // the short jump lands and misses; the flash is in its shown half
    ASSERT_TRUE(ground->isGameOver());
    FailureMarkNode* mark = ground->getFailureMark();
    ASSERT_NE(mark, nullptr);
    engine::FrameImage img = run(1.0 / 60.0);
    for (int i = 0; i < 20 && !mark->getFlash()->isVisible(); ++i) img = run(1.0 / 60.0);
    save(img, "miss.png");
    ASSERT_NE(mark->getWord(), nullptr);
    EXPECT_EQ(mark->getWord()->getString(), "Too short");
    EXPECT_GT(bestContrastIn(img, worldBox(mark->getWord()), kBackground), 4.0);
    const PointNode* target = ground->getPointNode(2, 15);
    const engine::Vec2 top = ground->convertToWorldSpace(target->getGlobalVert(1));
    const engine::Vec2 left = ground->convertToWorldSpace(target->getGlobalVert(0));
    const engine::Vec2 edge = (top + left) * 0.5f;
    EXPECT_TRUE(near(at(img, edge.x, edge.y), Rgb{255, 255, 255}, 30)) << "the target's outline";

    // A contact (made here with level 1's bar, once the piece is back): a burst from it.
    run(2.5);
    ASSERT_FALSE(ground->isGameOver());
    EXPECT_EQ(ground->getFailureMark(), nullptr) << "gone when the piece came back";
    ASSERT_FALSE(ground->getObstacleNodes().empty());
    ground->noteHit(ground->getObstacleNodes()[0]);
    const engine::Vec2 contact =
        ground->convertToWorldSpace(ground->getPlayerNode()->getGlobalCenterVert());
    ground->gameOver(true);
    const engine::FrameImage hit = run(10.0 / 60.0);
    save(hit, "contact.png");
    int amber = 0;
    for (float x = contact.x - 40.f; x < contact.x + 40.f; x += 1.f)
        for (float y = contact.y - 40.f; y < contact.y + 40.f; y += 1.f)
            amber += near(at(hit, x, y), Rgb{240, 185, 49}, 20) ? 1 : 0;
    EXPECT_GT(amber, 10) << "the burst at the contact";
}

// The game over of a run that set a new best shows its score, the best and "New best!".
TEST_F(ScreensRenderTest, TheGameOverShowsTheScoreTheBestAndANewBest) {
    run(3.0);
    startInfiniteRun();
    run(4.5);
    GroundNode* ground = game_->getPlayLayer()->getGroundNode();
    ASSERT_NE(ground, nullptr);
    // The best at the top left reads against the infinite mode's background.
    const engine::FrameImage playing = run(1.0 / 60.0);
    HudLayer* hud = game_->getHudLayer();
    ASSERT_NE(hud, nullptr);
    const engine::Rect best = worldBox(hud->getBestScoreLabel());
    const Rgb behind = at(playing, best.getMaxX() + 4.f, best.getMidY());
    EXPECT_GE(bestContrastIn(playing, best, behind), 3.0) << "the best";
    GameManager::getInstance()->increaseScore(0, 7);
    ground->gameOver(false);
    const engine::FrameImage img = run(1.5);
    save(img, "gameover-best.png");
    GameOverLayer* over = game_->getGameOverLayer();
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->getScoreLabel(), nullptr);
    EXPECT_EQ(over->getScoreLabel()->getString(), "Score 7");
    EXPECT_EQ(over->getBestLabel()->getString(), "Best 7");
    ASSERT_NE(over->getNewBestLabel(), nullptr);
    EXPECT_EQ(over->getNewBestLabel()->getString(), "New best!");
    // Each is drawn: its brightest pixels stand out of the frame behind it.
    const Rgb frame = at(img, 60.f, 600.f);
    for (const engine::Label* label :
         {over->getScoreLabel(), over->getBestLabel(), over->getNewBestLabel()})
        EXPECT_GT(bestContrastIn(img, worldBox(label), frame), 3.0) << label->getString();
}

// Every cue the player must read makes at least 3 : 1 against what lies behind it, measured
// from the picture: the count-down's digits before and once they run, on their dark tile; the
// gauge against the background and the tile; the hint; the best at the top left.
TEST_F(ScreensRenderTest, EveryCueReadsAtThreeToOneAtTheLeast) {
    // Level 14: the start, then (4, 17), (8, 24), and a count of 10 on (3, 33). Seeded, so that
    // its obstacles turn the same way at every run.
    engine::Random::seed(1);
    engine::UserDefaults::getInstance()->setIntegerForKey("LEVEL_1", 13);
    run(3.0);
    startBasicRun();
    engine::FrameImage img = run(4.5);
    GroundNode* ground = game_->getPlayLayer()->getGroundNode();
    ASSERT_EQ(ground->getCurrentLevel(), 14);
    struct Measured {
        std::string what;
        double ratio;
    };
    std::vector<Measured> table;
    const PointNode* start = ground->getPlayerNode()->getCurPointNode();
    const Rgb tile =
        at(img, ground->convertToWorldSpace(start->getGlobalVert(0) + engine::Vec2(12.f, 0.f)).x,
           ground->convertToWorldSpace(start->getGlobalVert(0) + engine::Vec2(12.f, 0.f)).y);
    GaugeNode* gauge = ground->getPowerNode();
    table.push_back(
        {"the gauge against the background", bestContrastIn(img, worldBox(gauge), kBackground)});
    table.push_back({"the gauge against the tile", bestContrastIn(img, worldBox(gauge), tile)});
    table.push_back(
        {"the hint",
         bestContrastIn(img, worldBox(ground->getHintNode()->getTextLabel()), kBackground)});
    const ObstacleBase* count = nullptr;
    for (const ObstacleBase* o : ground->getObstacleNodes())
        if (!count && o->getType() == ObstacleBase::OBSTACLE_DEAD_COUNT && o->getLevel() == 14)
            count = o;
    ASSERT_NE(count, nullptr);
    const PointNode* counted = ground->getPointNode(count->getSlotX(), count->getSlotY());
    const engine::Vec2 beside =
        ground->convertToWorldSpace(counted->getGlobalVert(0) + engine::Vec2(12.f, 0.f));
    const Rgb countTile = at(img, beside.x, beside.y);
    const auto* digits = dynamic_cast<const ObstacleDeadcount*>(count);
    ASSERT_NE(digits, nullptr);
    ASSERT_NE(digits->getCountNode(), nullptr);
    const auto digitColour = [&] {
        const engine::Color3B c = digits->getCountNode()->getDisplayedColor();
        return Rgb{c.r, c.g, c.b};
    };
    table.push_back(
        {"a count before it runs",
         contrastOfColourIn(img, worldBox(digits->getCountNode()), digitColour(), countTile)});
    // Two jumps on, to (8, 24): the count on (3, 33) runs. The outlines on the way blink, so
    // a jump that meets one lit is tried again from the start.
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    const PointNode* goal = ground->getPointNode(8, 24);
    for (int jumps = 0; jumps < 12 && ground->getPlayerNode()->getCurPointNode() != goal; ++jumps) {
        for (int i = 0; i < 300 && !ground->takesPresses(); ++i) run(1.0 / 60.0);
        const PointNode* from = ground->getPlayerNode()->getCurPointNode();
        const PointNode* to = ground->getNextPointNode(from);
        const float charge =
            getChargeForStraightJump({from->slotX, from->slotY}, {to->slotX, to->slotY})
                .value_or(0.f);
        events.dispatchTouchBegan(7, engine::Vec2(320.f, 480.f));
        for (int i = 0; i < 300 && ground->getCharge().value() + 1e-4f < charge; ++i)
            run(1.0 / 60.0);
        events.dispatchTouchEnded(7, engine::Vec2(320.f, 480.f));
        run(charge + 0.5);
    }
    ASSERT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNode(8, 24));
    // Measured in its running colour (it flashes pink at each step).
    const engine::Color3B running = ObstacleDeadcount::kRunColor;
    img = run(0.5);
    for (int i = 0; i < 120 && !(digits->getCountNode()->getDisplayedColor() == running); ++i)
        img = run(1.0 / 60.0);
    ASSERT_TRUE(digits->getCountNode()->getDisplayedColor() == running);
    ASSERT_FALSE(ground->isGameOver());
    save(img, "count.png");
    table.push_back(
        {"a count once it runs",
         contrastOfColourIn(img, worldBox(digits->getCountNode()), digitColour(), countTile)});
    for (const Measured& m : table) {
        SCOPED_TRACE(m.what);
        EXPECT_GE(m.ratio, 3.0);
        std::printf("contrast: %s %.2f : 1\n", m.what.c_str(), m.ratio);
    }
}
}  // namespace

// Colour-blind cues: in greyscale alone, a lethal bar (striped) tells itself from a harmless
// one (plain) along its length; without the cues the two differ only in hue.
TEST_F(ScreensRenderTest, ColourCuesTellLethalFromHarmlessInGreyscale) {
    GameManager::getInstance()->setAssist(AssistSettings::Option::COLOUR_CUES, 1);
    // Level 45: bars around a rhombus and lines whose bars switch.
    engine::UserDefaults::getInstance()->setIntegerForKey("LEVEL_1", 44);
    run(3.0);
    startBasicRun();
    engine::FrameImage img = run(6.5);
    GroundNode* ground = game_->getPlayLayer() ? game_->getPlayLayer()->getGroundNode() : nullptr;
    ASSERT_NE(ground, nullptr);
    auto luma = [](const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
    int lethal = 0;
    int harmless = 0;
    for (int shot = 0; shot < 12 && (lethal < 2 || harmless < 2); ++shot) {
        if (shot > 0) img = run(0.35);
        if (shot == 0) save(img, "colour-cues.png");
        for (const ObstacleBase* obstacle : ground->getObstacleNodes()) {
            if (!obstacle->isVisible() || obstacle->getLevel() != 45) continue;
            for (ObstaclePiece* piece : obstacle->getPieceNodes()) {
                if (!piece->isVisible() || piece->getPieceType() != ObstaclePiece::PIECE_BAR)
                    continue;
                const engine::Size size = piece->getContentSize();
                if (size.width < 4.f * size.height) continue;  // bars only, not stubs
                // Along the bar's middle line, away from its ends.
                int low = 255;
                int high = 0;
                bool onScreen = true;
                for (int i = 0; i <= 24; ++i) {
                    const float u = 0.15f + 0.7f * static_cast<float>(i) / 24.f;
                    const engine::Vec2 p = piece->convertToWorldSpace(
                        engine::Vec2(u * size.width, 0.5f * size.height));
                    if (p.x < 2.f || p.x > 638.f || p.y < 2.f || p.y > 958.f) onScreen = false;
                    if (!onScreen) break;
                    const int l = luma(at(img, p.x, p.y));
                    low = std::min(low, l);
                    high = std::max(high, l);
                }
                if (!onScreen) continue;
                const bool striped = high - low > 60;
                EXPECT_EQ(striped, piece->isActive())
                    << "a " << (piece->isActive() ? "lethal" : "harmless") << " bar of the "
                    << "obstacle on (" << obstacle->getSlotX() << ", " << obstacle->getSlotY()
                    << ") ranges " << low << " to " << high << " in greyscale";
                (piece->isActive() ? lethal : harmless) += 1;
            }
        }
    }
    EXPECT_GE(lethal, 2);
    EXPECT_GE(harmless, 2);
}
