// The headless frame: scripted input first, then actions, node updates, the autorelease pool
// and the (counted) drawing, each frame lasting exactly the frame interval in force.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/headless/headless_platform.h"

namespace {

using Log = std::vector<std::string>;

std::string withDt(const char* what, float dt) {
    return std::string(what) + " " + std::to_string(static_cast<int>(dt * 1000.f + 0.5f));
}

/// Logs when the pool lets it go.
class Autoreleased : public engine::Ref {
  public:
    explicit Autoreleased(Log* log) : log_(log) {}
    ~Autoreleased() override { log_->push_back("released"); }

  private:
    Log* log_;
};

/// Logs each step with the frame's dt in milliseconds.
class StepLogger : public engine::ActionInterval {
  public:
    static StepLogger* make(Log* log) {
        auto* a = new StepLogger();
        a->log_ = log;
        a->initWithDuration(100.f);
        a->autorelease();
        return a;
    }
    void step(float dt) override {
        log_->push_back(withDt("action", dt));
        ActionInterval::step(dt);
    }
    StepLogger* clone() const override { return nullptr; }
    StepLogger* reverse() const override { return nullptr; }

  private:
    Log* log_ = nullptr;
};

/// Logs its update (leaving an autoreleased object behind) and its drawing.
class FrameNode : public engine::Node {
  public:
    Log* log = nullptr;
    void update(float dt) override {
        log->push_back(withDt("update", dt));
        (new Autoreleased(log))->autorelease();
        if (++updates == 2) engine::Director::getInstance()->setAnimationInterval(0.025);
    }
    void draw(engine::Renderer&, const engine::AffineTransform&) override {
        log->push_back("draw");
    }
    int updates = 0;
};

class FrameApp : public engine::Application {
  public:
    Log log;
    bool applicationDidFinishLaunching() override {
        engine::Director* d = engine::Director::getInstance();
        d->createView("frame");
        engine::Scene* scene = engine::Scene::create();
        auto* node = engine::makeAutoreleased<FrameNode>();
        node->log = &log;
        scene->addChild(node);
        node->scheduleUpdate();
        node->runAction(StepLogger::make(&log));
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch*) {
            log.push_back("touch");
            return true;
        };
        touches->onTouchEnded = [this](engine::Touch*) { log.push_back("touch up"); };
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, node);
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(HeadlessFrame, InputActionsUpdatesPoolThenDrawingAtTheIntervalInForce) {
    std::string error;
    engine::HeadlessRunOptions options;
    options.input = *engine::parseInputScript("0 down 10 10\n0.05 up 10 10\n", error);
    options.maxFrames = 4;
    FrameApp app;
    {
        engine::HeadlessPlatform platform(options);
        ASSERT_EQ(platform.run(app), 0);
        // 1/60 s for the first two frames; the change made in the second frame's update
        // gives the frames after it 25 ms each.
        EXPECT_NEAR(platform.getClock(), 2.0 / 60.0 + 2 * 0.025, 1e-9);
    }
    const Log expected{
        "touch",     "action 17", "update 17", "released", "draw",   // t = 0
        "action 17", "update 17", "released",  "draw",               // t = 1/60
        "action 25", "update 25", "released",  "draw",               // t = 2/60
        "touch up",  "action 25", "update 25", "released", "draw"};  // t = 2/60 + 0.025
    EXPECT_EQ(app.log, expected);
}

}  // namespace
