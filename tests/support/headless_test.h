#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/node.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "engine/core/view.h"
#include "engine/headless/headless_platform.h"
#include "tests/support/temp_dir.h"

/// What a headless test's world holds besides the backend and the leak check.
struct HeadlessWorld {
    /// A fresh settings store, and the writable path, in a temporary directory of the test.
    bool dataDirectory = false;
    /// Pictures and sounds come from the source tree, looked up in these folders of it
    /// (unset: the file lookup is left as it is).
    std::optional<std::vector<std::string>> searchPaths;
    /// The view's design size, with no border (unset: the view's own).
    std::optional<engine::Size> designSize;
    /// The backend and its view are made at set-up; otherwise the test calls `makePlatform`
    /// (and whatever it launches makes the view).
    bool platformAtSetUp = true;
    /// An empty scene (or `makeScene`'s) runs from set-up on; it must be made.
    bool runsScene = true;
    /// `posted` holds "NAME N" for a post whose payload is a boxed integer (else "NAME").
    bool postedNumbers = false;
    /// One ordered log of the fixture's (null: none): every post as "notify NAME [N]" and
    /// every settings write as "store KEY VALUE".
    std::vector<std::string>* log = nullptr;
    /// A test may end with fewer engine objects than it began with (it dropped something a
    /// singleton had cached before the test); it may never end with more.
    bool mayDropObjects = false;
};

/// The one base of the headless tests: the headless backend at 60 frames a second with a
/// running scene, and whatever of `HeadlessWorld` the fixture asks for; every notification
/// posted is recorded with the clock. After each test no engine object the test made may still
/// be alive.
///
/// Set-up, in this order: the data directory, the resources, the backend and its view,
/// `setUpWorld` (the singletons that live on between tests), `startRecording`, `prepare`, the
/// autorelease pool drained, the leak baseline, then `makeScene`'s scene is run. Tear-down:
/// `stopRecording`, the scene and the backend go (which resets the director), the pool is
/// drained, the leak check, `tearDownWorld`, then the temporary directories go. A fatal
/// failure in a step ends the set-up there.
class HeadlessTest : public ::testing::Test {
  protected:
    static constexpr double kFrameInterval = 1.0 / 60.0;  // seconds

    explicit HeadlessTest(HeadlessWorld world = {}) : world_(std::move(world)) {}

    void SetUp() override {
        if (world_.dataDirectory) {
            dataDir_ = makeTempDir("ll-data");
            ASSERT_FALSE(dataDir_.empty());
            engine::UserDefaults::setDataDirectory(dataDir_);
            engine::FileUtils::getInstance()->setWritablePath(dataDir_);
        }
        if (world_.searchPaths) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            files->setResourceRoot(LL_SOURCE_DIR);
            files->setSearchPaths(*world_.searchPaths);
        }
        if (world_.platformAtSetUp) {
            makePlatform();
            engine::Director* d = engine::Director::getInstance();
            d->createView("test");
            if (world_.designSize)
                d->getView()->setDesignResolutionSize(world_.designSize->width,
                                                      world_.designSize->height,
                                                      engine::ResolutionPolicy::NoBorder);
            d->setAnimationInterval(kFrameInterval);
        }
        setUpWorld();
        if (HasFatalFailure()) return;
        startRecording();
        prepare();
        if (HasFatalFailure()) return;
        engine::AutoreleasePool::current().drain();
        baseline_ = engine::Ref::liveObjectCount();
        if (!world_.runsScene) return;
        scene_ = makeScene();
        ASSERT_NE(scene_, nullptr);
        engine::Director::getInstance()->runWithScene(scene_);
    }

    void TearDown() override {
        stopRecording();
        scene_ = nullptr;
        platform_.reset();  // resets the director
        engine::AutoreleasePool::current().drain();
        if (world_.mayDropObjects) {
            EXPECT_LE(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        } else {
            EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        }
        tearDownWorld();
        tempDirs_.clear();
    }

    /// The singletons a test relies on, set up before the leak baseline (they live on).
    virtual void setUpWorld() {}
    /// Starts recording what the test world does: every post into `posted`, and posts and
    /// settings writes into the world's log when it has one. `stopRecording` undoes it.
    virtual void startRecording() {
        engine::NotificationCenter::getInstance()->setPostObserver(
            [this](const std::string& name, engine::Ref* payload) { record(name, payload); });
        if (std::vector<std::string>* into = world_.log)
            engine::UserDefaults::getInstance()->setWriteObserver(
                [into](const std::string& key, const std::string& value) {
                    into->push_back("store " + key + " " + value);
                });
    }
    virtual void stopRecording() {
        engine::NotificationCenter::getInstance()->setPostObserver({});
        if (world_.log) engine::UserDefaults::getInstance()->setWriteObserver({});
    }
    /// Runs before anything of the test is made (settings the screens read when built).
    virtual void prepare() {}
    /// The scene the test runs in: an empty one here.
    virtual engine::Scene* makeScene() { return engine::Scene::create(); }
    /// Runs after the leak check, before the temporary directories go.
    virtual void tearDownWorld() {}

    /// Installs the headless backend (a pretend screen of `options.frameSize` pixels).
    engine::HeadlessPlatform& makePlatform(const engine::HeadlessRunOptions& options = {}) {
        platform_ = std::make_unique<engine::HeadlessPlatform>(options);
        return *platform_;
    }

    // ----- time -----
    void frames(int n) { platform_->stepFrames(static_cast<std::uint64_t>(n)); }
    void seconds(double s) { platform_->stepSeconds(s); }
    [[nodiscard]] double clock() const { return platform_->getClock(); }

    // ----- input, each followed by one frame -----
    /// A finger down at (x, y) and, one frame later, up at the same place.
    void tap(float x, float y) { drag(x, y, x, y); }
    /// A finger down at (x, y) and, one frame later, up at (ux, uy).
    void drag(float x, float y, float ux, float uy) {
        press(x, y);
        release(ux, uy);
    }
    void press(float x, float y) {
        platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(x, y)});
        frames(1);
    }
    void release(float x, float y) {
        platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(x, y)});
        frames(1);
    }
    void backKey() { key(engine::KeyCode::BACK); }
    /// A key pressed and released (`phase` Tap), or only pressed or only released.
    void key(engine::KeyCode code,
             engine::InputEvent::Phase phase = engine::InputEvent::Phase::Tap) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Key;
        e.key = code;
        e.phase = phase;
        platform_->inject(e);
        frames(1);
    }
    /// A pad button pressed and released (`phase` Tap), or only pressed or only released.
    void pad(engine::PadButton button,
             engine::InputEvent::Phase phase = engine::InputEvent::Phase::Tap) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Pad;
        e.button = button;
        e.phase = phase;
        platform_->inject(e);
        frames(1);
    }
    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    /// Taps the middle of a child of a screen at the origin.
    void tapNode(const engine::Node* node) {
        const engine::Vec2 c = centre(node);
        tap(c.x, c.y);
    }

    // ----- what the backend recorded -----
    engine::HeadlessAudioEngine& audio() { return platform_->audio(); }
    engine::HeadlessDevice& device() { return platform_->device(); }
    /// How many sounds whose path ends with `suffix` were started (looping ones only, or
    /// others only, when `loop` is given) since the records were last cleared.
    int soundPlays(const std::string& suffix, std::optional<bool> loop = std::nullopt) {
        int n = 0;
        for (const auto& r : audio().records)
            if (r.operation == engine::HeadlessAudioEngine::Operation::Play &&
                (!loop || r.loop == *loop) && endsWith(r.path, suffix))
                ++n;
        return n;
    }

    // ----- what was posted -----
    [[nodiscard]] int postedCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p == name ? 1 : 0;
        return n;
    }
    /// The clock at the first post of `name`, −1 when it was not posted.
    [[nodiscard]] double firstPostTime(const std::string& name) const {
        for (std::size_t i = 0; i < posted.size(); ++i)
            if (posted[i] == name) return postedTimes[i];
        return -1.0;
    }
    /// "NAME" and, for a boxed integer, " N".
    static std::string postLine(const std::string& name, engine::Ref* payload) {
        if (auto* number = dynamic_cast<engine::Integer*>(payload))
            return name + " " + std::to_string(number->getValue());
        return name;
    }

    // ----- files, pictures -----
    /// A new empty directory, removed after the test; empty when it cannot be made.
    std::string makeTempDir(const std::string& stem) {
        tempDirs_.push_back(std::make_unique<TempDir>(stem));
        return tempDirs_.back()->path();
    }
    /// A texture of the given pixel size that nothing but the caller's sprites hold.
    static engine::Texture* texture(int w, int h) {
        auto* t = new engine::Texture(w, h, 1.f);
        t->autorelease();
        return t;
    }
    /// The path of a sprite's picture, empty for anything else.
    static std::string picturePath(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
    /// The file name of a sprite's picture, empty for anything else.
    static std::string pictureName(const engine::Node* node) {
        return std::filesystem::path(picturePath(node)).filename().string();
    }
    static bool endsWith(const std::string& s, const std::string& suffix) {
        return s.size() >= suffix.size() &&
               s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> posted;
    std::vector<double> postedTimes;                 ///< the clock at each post
    std::function<void(const std::string&)> onPost;  ///< called with every post
    std::string dataDir_;                            ///< empty without a data directory

  private:
    void record(const std::string& name, engine::Ref* payload) {
        posted.push_back(world_.postedNumbers ? postLine(name, payload) : name);
        postedTimes.push_back(platform_ ? platform_->getClock() : 0.0);
        if (world_.log) world_.log->push_back("notify " + postLine(name, payload));
        if (onPost) onPost(name);
    }

    HeadlessWorld world_;
    std::vector<std::unique_ptr<TempDir>> tempDirs_;
    std::size_t baseline_ = 0;
};
