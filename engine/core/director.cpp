/*
 * Advances the game, draws its running scene and answers size queries from whatever view is
 * installed. stepFrame moves time forward and ends by emptying the autorelease pool, while
 * drawScene only walks the scene tree with the renderer, so either can be called without the
 * other. A scene swap installs the new scene before the old one is told to leave. reset takes
 * things down scene first, while the services that scene may still call are in place.
 */
#include "engine/core/director.h"

#include "engine/core/app_config.h"
#include "engine/core/audio_engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/shader.h"
#include "engine/core/texture.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during process exit still find their director.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : eventDispatcher_(std::make_unique<EventDispatcher>()),
      textureCache_(std::make_unique<TextureCache>()) {}

// Defined here because the header only forward-declares EventDispatcher and TextureCache, and
// unique_ptr needs the complete types to delete them.
Director::~Director() = default;

void Director::setView(std::unique_ptr<View> view) { view_ = std::move(view); }

View* Director::createView(const std::string& title) {
    const std::string shown = title.empty() ? applicationName() : title;
    std::unique_ptr<View> v = viewFactory_ ? viewFactory_(shown) : std::make_unique<View>();
    // A factory that yields nothing leaves an earlier view installed, since view_ is assigned only
    // further down.
    if (!v) return nullptr;
    v->setTitle(shown);
    view_ = std::move(v);
    return view_.get();
}

void Director::setViewFactory(std::function<std::unique_ptr<View>(const std::string&)> factory) {
    viewFactory_ = std::move(factory);
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

void Director::setContentScaleFactor(float factor) {
    // Zero, negative and NaN factors fail the comparison, so the previous factor stays.
    if (factor > 0.f) contentScaleFactor_ = factor;
}

float Director::getTextPixelsPerPoint() const {
    // The floor keeps the result positive: a scale of 2 gives 2 pixels per point, a scale of 0
    // gives 0.01.
    return view_ ? std::max(view_->getScaleX(), 0.01f) : 1.f;
}

void Director::setTextureFactory(TextureFactory* factory) { textureCache_->setFactory(factory); }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    // Without the second test, replacing a scene by itself would exit and clean up the very scene
    // that is then entered.
    if (!scene || scene == runningScene_.get()) return;
    // This second reference keeps the old scene alive through onExit and cleanup once
    // runningScene_ has moved on.
    RefPtr<Scene> old = runningScene_;
    runningScene_ = scene;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    scene->onEnter();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

void Director::end() { ending_ = true; }

void Director::drawFrame(float dt) {
    if (!animating_) return;
    stepFrame(dt);
    // A stopAnimation call made during the step takes effect from the next frame; this one is
    // still drawn.
    drawScene();
}

void Director::stepFrame(float dt) {
    if (!animating_) return;
    deltaTime_ = dt;
    // Queued functions go first, so actions and node updates of this step already see what they
    // changed.
    scheduler_.runQueuedFunctions();
    actionManager_.update(dt);
    scheduler_.update(dt);
    if (audioEngine_) audioEngine_->update();
    // Drained after the call-backs: an object autoreleased during the step must have been retained
    // by now to outlive it.
    AutoreleasePool::current().drain();
    ++totalFrames_;
}

void Director::drawScene() {
    if (renderer_ && runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
}

void Director::reset() {
    if (runningScene_) {
        RefPtr<Scene> old = runningScene_;
        // Cleared before onExit, so code run by the leaving scene finds no running scene.
        runningScene_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    // Functions still in the queue are run, not dropped, while the view, textures and services are
    // still there for them.
    scheduler_.runQueuedFunctions();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::current().drain();
    textureCache_->removeAllTextures();
    textureCache_->setFactory(nullptr);
    ShaderProgram::purgeCache();
    view_.reset();
    viewFactory_ = nullptr;
    // These pointers are borrowed: they are only forgotten here, and nothing is deleted.
    renderer_ = nullptr;
    textRasterizer_ = nullptr;
    audioEngine_ = nullptr;
    device_ = nullptr;
    contentScaleFactor_ = 1.f;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    ending_ = false;
    totalFrames_ = 0;
    deltaTime_ = 0.f;
}

}  // namespace engine
