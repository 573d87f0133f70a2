// Shows the desktop backend: sprites with actions, a nine-slice panel, labels, a clipping
// node with an alpha-threshold stencil, draw-node lines, a sound and the mouse.
//
//   engine_sdl_gl_demo [--size WxH] [--fullscreen] [--frames N] [--seconds S]
//                      [--screenshot file.png]
//
// Click anywhere: the piece jumps there and a sound plays. Escape ends the demo.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/app_config.h"
#include "engine/core/application.h"
#include "engine/core/audio_engine.h"
#include "engine/core/clipping_node.h"
#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/file_utils.h"
#include "engine/core/label.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/sdl_gl/sdl_runner.h"

namespace {

using engine::Color4B;
using engine::Vec2;

/// The demo's design resolution, in points (portrait, 2:3).
constexpr engine::Size kDesign{600.f, 900.f};
/// Where the ring and the clipped board turn, in points.
constexpr Vec2 kCentre{kDesign.width * 0.5f, kDesign.height * 0.45f};

/// A picture made in memory: `f` gives the straight colour of each pixel (y from the top).
template <typename F>
engine::Texture* makeTexture(int w, int h, F f) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = f(x, y);
            // Rows follow each other without padding: in a picture 64 wide, pixel (1, 2) starts at
            // byte (2 * 64 + 1) * 4 = 516.
            std::uint8_t* p = px.data() + (y * w + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    engine::TextureFactory* factory =
        engine::Director::getInstance()->getTextureCache().getFactory();
    // The pixel buffer ends with this function, so the factory has it only during the call. The
    // caller gets a texture it must release, or null when there is no factory.
    return factory ? factory->createFromPixels(w, h, px.data(), 1.f) : nullptr;
}

// White, so that the colour set on a sprite is the colour seen. The centre is 31.5 because the 64
// pixels run from 0 to 63.
engine::Texture* discTexture() {
    return makeTexture(64, 64, [](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
        // The edge fades over one pixel instead of stopping hard: alpha is 1 up to distance 30 and
        // 0 from 31 on, and a distance of 30.5 gives 0.5, stored as 127.
        const float a = std::fmin(std::fmax(31.f - d, 0.f), 1.f);
        return Color4B{255, 255, 255, static_cast<std::uint8_t>(a * 255.f)};
    });
}

engine::Texture* checkerTexture() {
    return makeTexture(64, 64, [](int x, int y) {
        // Squares of 16 pixels, four by four: pixel (20, 5) lies in square (1, 0), whose sum is
        // odd, so it gets the second colour.
        const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
        return dark ? Color4B{240, 185, 49, 255} : Color4B{0, 255, 222, 255};
    });
}

engine::Texture* frameTexture() {
    // A rounded frame for nine-slicing: 16-pixel corners, a 2-pixel light border.
    return makeTexture(48, 48, [](int x, int y) {
        // (cx, cy) is the point of the inner square 15.5 to 32.5 nearest to the pixel. Beside the
        // square the distance to it is straight, and at a corner it is round, which rounds the
        // frame. On row 24, columns 0 and 1 are 15.5 and 14.5 away and become border, column 2 is
        // 13.5 away and becomes fill; pixel (0, 0) is about 21.9 away and stays clear.
        const float cx = std::fmin(std::fmax(static_cast<float>(x), 15.5f), 32.5f);
        const float cy = std::fmin(std::fmax(static_cast<float>(y), 15.5f), 32.5f);
        const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
        if (d > 15.5f) return Color4B{0, 0, 0, 0};
        if (d > 13.5f) return Color4B{235, 235, 235, 255};
        return Color4B{50, 50, 50, 220};
    });
}

/// A sound to play on clicks: the first MP3 found under res/sounds, or none.
std::string findSound() {
    const std::filesystem::path dir =
        std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot()) / "res/sounds";
    // With an error code these calls report a missing folder instead of throwing: the check is
    // false, the loop has nothing to visit and the result is the empty string, which the click
    // handler takes as no sound.
    std::error_code ec;
    if (std::filesystem::exists(dir / "move.mp3", ec)) return (dir / "move.mp3").string();
    // A directory is visited in no particular order, so with several MP3s and no move.mp3 the one
    // chosen can differ between machines.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".mp3") return entry.path().string();
    return "";
}

// Writes the smoothed frame rate and the last frame's draw calls into a label on each update. It
// shows nothing itself and has to be scheduled for updates once it is in the scene.
class StatsLabel : public engine::Node {
  public:
    // Not owned: the scene holds the label and this node side by side as children, and a null
    // label makes the update do nothing.
    engine::Label* label = nullptr;
    void update(float) override {
        if (!label) return;
        engine::Director* d = engine::Director::getInstance();
        const engine::Renderer* r = d->getRenderer();
        // The game steps by the frame interval; the real time between steps is what shows.
        const auto now = std::chrono::steady_clock::now();
        // The first update has no earlier time to measure from, so it takes the director's nominal
        // interval.
        const float dt = last_ ? std::chrono::duration<float>(now - *last_).count()
                               : static_cast<float>(d->getAnimationInterval());
        last_ = now;
        // As the very first value, a step of zero would leave `smoothed_` at zero, and the rate
        // below divides by it.
        if (dt <= 0.f) return;
        // The first step sets the average; later ones count for a twentieth, so one slow frame
        // moves the figure only a little. An average of 0.016 s followed by a step of 0.116 s
        // becomes 0.021 s, about 48 fps where it showed 62.
        smoothed_ = smoothed_ == 0.f ? dt : smoothed_ * 0.95f + dt * 0.05f;
        char text[96];
        std::snprintf(text, sizeof text, "%.0f fps  %d draw calls", 1.f / smoothed_,
                      r ? r->getDrawCallsLastFrame() : 0);
        label->setString(text);
    }

  private:
    float smoothed_ = 0.f;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

// Builds the whole scene once at launch; after that the actions move it, and the two listeners
// react to clicks and keys through `piece_` and `sound_`.
class DemoApp : public engine::Application {
  public:
    void initGLContextAttrs() override { setGLContextAttrs(engine::GLContextAttrs{}); }

    bool applicationDidFinishLaunching() override {
        engine::Director* d = engine::Director::getInstance();
        engine::View* view = d->createView("Engine demo");
        if (!view) return false;
        view->setDesignResolutionSize(kDesign.width, kDesign.height,
                                      engine::ResolutionPolicy::NoBorder);
        engine::FileUtils::getInstance()->setSearchPaths({"res/HDR", "res/HD"});
        sound_ = findSound();

        engine::Scene* scene = engine::Scene::create();
        // Only the heights of the panel and the statistics follow the visible area; everything
        // else is placed in design points.
        const Vec2 origin = d->getVisibleOrigin();
        const engine::Size visible = d->getVisibleSize();
        scene->addChild(engine::LayerColor::create({24, 26, 36, 255}));

        // A diagonal grid: thin lines of a draw node.
        engine::DrawNode* grid = engine::DrawNode::create(1.5f);
        const float half = kDesign.width * 0.5f;
        for (int i = 0; i <= 10; ++i) {
            const float x = kDesign.width * 0.1f * static_cast<float>(i);
            grid->drawLine({x, 0.f}, {x + half, kDesign.height}, {0.3f, 0.3f, 0.4f, 1.f});
            grid->drawLine({x, 0.f}, {x - half, kDesign.height}, {0.3f, 0.3f, 0.4f, 1.f});
        }
        scene->addChild(grid);

        engine::Texture* disc = discTexture();
        engine::Texture* checker = checkerTexture();
        engine::Texture* frame = frameTexture();

        // A ring of tinted discs turning around the centre, breathing in and out.
        engine::Node* ring = engine::Node::create();
        ring->setPosition(kCentre);
        const engine::Color3B colours[] = {{240, 185, 49}, {0, 255, 222},   {248, 98, 169},
                                           {0, 255, 186},  {235, 235, 235}, {120, 140, 255}};
        for (int i = 0; i < 12; ++i) {
            engine::Sprite* s = engine::Sprite::createWithTexture(disc);
            // Steps of 30 degrees on a circle of radius 180 around the ring's own origin: disc 3
            // sits at (0, 180). Since positions are relative to the ring, turning the ring carries
            // the discs round.
            const float a = static_cast<float>(i) * 3.14159265f / 6.f;
            s->setPosition(Vec2(std::cos(a) * 180.f, std::sin(a) * 180.f));
            s->setScale(0.6f);
            // Six colours for twelve discs, so discs opposite each other match.
            s->setColor(colours[i % 6]);
            // The delay is inside the repeated sequence, so it recurs every round: disc 0 takes
            // 2.0 s a round and disc 11 takes 3.1 s, and the discs keep shifting against each
            // other. Scale and opacity end each round at 0.6 and 255, where it began, so the
            // repeat shows no jump.
            s->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::DelayTime::create(0.1f * static_cast<float>(i)),
                 engine::ScaleTo::create(0.6f, 0.9f), engine::ScaleTo::create(0.6f, 0.6f),
                 engine::FadeTo::create(0.4f, 90), engine::FadeTo::create(0.4f, 255)})));
            ring->addChild(s);
        }
        ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(8.f, 360.f)));
        scene->addChild(ring);

        // A window onto a sliding checkerboard: a disc stencil with an alpha threshold.
        engine::Sprite* stencil = engine::Sprite::createWithTexture(disc);
        stencil->setPosition(kCentre);
        stencil->setScale(2.2f);
        engine::ClippingNode* window = engine::ClippingNode::create(stencil);
        // The threshold keeps the transparent corners of the disc's square picture out of the
        // stencil; without it the window would not be round.
        window->setAlphaThreshold(0.5f);
        engine::Sprite* board = engine::Sprite::createWithTexture(checker);
        board->setPosition(kCentre);
        board->setScale(4.f);
        board->setSkewX(12.f);
        // The two moves cancel out, so the board is back at the centre every 3 seconds and does
        // not drift however long it repeats.
        board->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(1.5f, {60.f, 30.f}),
                                      engine::MoveBy::create(1.5f, {-60.f, -30.f})})));
        window->addChild(board);
        scene->addChild(window);

        // A nine-slice panel with a title, and the statistics below.
        engine::Sprite* panel = engine::Sprite::createWithTexture(frame);
        // A third of the 48-pixel picture is 16 pixels, the corner size drawn by frameTexture. The
        // two have to change together, or the rounded corners would be stretched with the middle.
        panel->setCenterRectNormalized(engine::Rect(1.f / 3.f, 1.f / 3.f, 1.f / 3.f, 1.f / 3.f));
        panel->setContentSize(engine::Size(kDesign.width - 60.f, 150.f));
        panel->setPosition(Vec2(half, origin.y + visible.height - 120.f));
        scene->addChild(panel);
        engine::Label* title = engine::Label::createWithSystemFont(
            "Engine demo\n엔진 데모", "Arial", 34.f, engine::Size(kDesign.width - 100.f, 120.f),
            engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        title->setPosition(panel->getPosition());
        title->setTextColor({240, 185, 49, 255});
        scene->addChild(title);
        auto* stats = engine::makeAutoreleased<StatsLabel>();
        stats->label = engine::Label::createWithSystemFont("", "Arial", 24.f);
        stats->label->setPosition(Vec2(half, origin.y + 60.f));
        scene->addChild(stats->label);
        scene->addChild(stats);
        stats->scheduleUpdate();

        // The piece that follows the clicks.
        engine::Sprite* piece = engine::Sprite::create("player_base.png");
        if (!piece) {
            // Without the picture file the disc stands in, tinted to tell it from the ring. This
            // use of `disc` has to come before the release below.
            piece = engine::Sprite::createWithTexture(disc);
            piece->setColor({248, 98, 169});
        }
        piece->setPosition(Vec2(half, kDesign.height * 0.2f));
        scene->addChild(piece);
        // A plain pointer that the touch handler uses later; it is good as long as the scene keeps
        // the piece as its child.
        piece_ = piece;

        // Gives back the reference each texture was created with, so it has to follow the last
        // sprite made from them. The pointers are null when there was no factory.
        for (engine::Texture* t : {disc, checker, frame})
            if (t) t->release();  // the sprites hold them now

        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch* t) {
            // Without this a second click within 0.35 s would leave two moves pulling the piece to
            // different places. The spin is relative, so it goes on from whatever angle the piece
            // was stopped at.
            piece_->stopAllActions();
            piece_->runAction(engine::Spawn::create(
                {engine::EaseOut::create(engine::MoveTo::create(0.35f, t->getLocation()), 2.f),
                 engine::RotateBy::create(0.35f, 180.f)}));
            engine::AudioEngine* audio = engine::Director::getInstance()->getAudioEngine();
            if (audio && !sound_.empty()) audio->play2d(sound_);
            return true;
        };
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [](engine::KeyCode k) {
            if (k == engine::KeyCode::BACK) engine::Director::getInstance()->end();
        };
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, scene);
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
        d->runWithScene(scene);
        return true;
    }
    // Pairs with applicationWillEnterForeground, which starts the animation again; changing one
    // without the other would leave the demo halted or running in the background.
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }

  private:
    engine::Sprite* piece_ = nullptr;
    std::string sound_;
};

// An option that takes a value matches only when another argument follows, so a trailing
// `--frames` falls through to the last branch and is refused like an unknown word. On false, `o`
// may already hold the options read before the bad one.
bool parse(int argc, char** argv, engine::SdlRunOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--size") && more) {
            // Both numbers must convert: `800x600` gives two and passes, `800` gives one and
            // fails.
            if (std::sscanf(argv[++i], "%dx%d", &o.windowWidth, &o.windowHeight) != 2) return false;
        } else if (!std::strcmp(argv[i], "--fullscreen")) {
            o.fullscreen = true;
        } else if (!std::strcmp(argv[i], "--frames") && more) {
            o.maxFrames = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--seconds") && more) {
            o.maxSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--screenshot") && more) {
            o.screenshotPath = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::SdlRunOptions options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: engine_sdl_gl_demo [--size WxH] [--fullscreen] [--frames N] "
                     "[--seconds S] [--screenshot file.png]\n");
        return 2;
    }
    // Set before the application is built and run, so that start-up code already finds it.
    engine::setAppConfig({"engine_sdl_gl_demo", ""});
    DemoApp app;
    return engine::runSdlApplication(app, options);
}
