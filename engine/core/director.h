#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/core/view.h"

namespace engine {

class AudioEngine;
class Device;
class EventDispatcher;
class Renderer;
class Scene;
class TextRasterizer;
class TextureCache;
class TextureFactory;

/// The frame loop's owner: the running scene, the display view, the frame interval, and the
/// per-frame order of work. Backends install their services here (renderer, textures, text,
/// audio, device, view factory) before the application launches.
///
/// Order inside a frame (`drawFrame`): queued main-thread functions, actions, node updates,
/// audio call-backs, autorelease pool (`stepFrame`), then drawing (`drawScene`). Input events
/// are dispatched by the backend before the frame. A backend that runs several steps before
/// it presents one picture calls `stepFrame` for each and `drawScene` once.
class Director {
  public:
    static Director* getInstance();

    // ----- display -----
    [[nodiscard]] View* getView() const { return view_.get(); }
    /// Installs the display view (the director owns it).
    void setView(std::unique_ptr<View> view);
    /// Creates a view through the backend's factory (a window with this title; an empty
    /// title becomes the application's name) and installs it; none when the factory fails.
    View* createView(const std::string& title);
    void setViewFactory(std::function<std::unique_ptr<View>(const std::string&)> factory);
    /// The view's design size; 0 × 0 without a view (see View for a view without one).
    [[nodiscard]] Size getWinSize() const;
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;
    /// Pixels of a picture per point of its size on screen.
    void setContentScaleFactor(float factor);
    [[nodiscard]] float getContentScaleFactor() const { return contentScaleFactor_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    [[nodiscard]] bool isDisplayStats() const { return displayStats_; }

    // ----- scenes -----
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return runningScene_.get(); }

    // ----- frame loop -----
    /// Seconds per frame; may be changed at any time (the backend paces to it).
    void setAnimationInterval(double seconds);
    [[nodiscard]] double getAnimationInterval() const { return animationInterval_; }
    /// Stops / restarts the frame loop (background and foreground).
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return animating_; }
    /// Asks the backend to end the application after this frame.
    void end();
    [[nodiscard]] bool isEnding() const { return ending_; }
    /// Runs one frame of `dt` seconds: `stepFrame`, then `drawScene` (nothing while the loop
    /// is stopped).
    void drawFrame(float dt);
    /// Advances the game by one step of `dt` seconds without drawing (nothing while the loop
    /// is stopped).
    void stepFrame(float dt);
    /// Visits the running scene with the renderer (nothing without either); advances nothing.
    void drawScene();
    /// Steps run so far.
    [[nodiscard]] std::uint64_t getTotalFrames() const { return totalFrames_; }
    [[nodiscard]] float getDeltaTime() const { return deltaTime_; }

    // ----- services -----
    [[nodiscard]] Scheduler& getScheduler() { return scheduler_; }
    [[nodiscard]] ActionManager& getActionManager() { return actionManager_; }
    [[nodiscard]] EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    [[nodiscard]] Renderer* getRenderer() const { return renderer_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    [[nodiscard]] TextureCache& getTextureCache() { return *textureCache_; }
    void setTextureFactory(TextureFactory* factory);
    [[nodiscard]] TextRasterizer* getTextRasterizer() const { return textRasterizer_; }
    void setTextRasterizer(TextRasterizer* rasterizer) { textRasterizer_ = rasterizer; }
    [[nodiscard]] AudioEngine* getAudioEngine() const { return audioEngine_; }
    void setAudioEngine(AudioEngine* audio) { audioEngine_ = audio; }
    [[nodiscard]] Device* getDevice() const { return device_; }
    void setDevice(Device* device) { device_ = device; }

    /// Pixels per point for text rasterisation: view scale times nothing else (labels are
    /// measured in points and drawn at the frame's resolution).
    [[nodiscard]] float getTextPixelsPerPoint() const;

    /// Drops the scene, every action, update, listener and cached texture, and forgets the
    /// installed services (between tests, and at the end of the application).
    void reset();

  private:
    Director();
    ~Director();

    std::unique_ptr<View> view_;
    std::function<std::unique_ptr<View>(const std::string&)> viewFactory_;
    RefPtr<Scene> runningScene_;
    float contentScaleFactor_ = 1.f;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ending_ = false;
    std::uint64_t totalFrames_ = 0;
    float deltaTime_ = 0.f;

    Scheduler scheduler_;
    ActionManager actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    Renderer* renderer_ = nullptr;
    TextRasterizer* textRasterizer_ = nullptr;
    AudioEngine* audioEngine_ = nullptr;
    Device* device_ = nullptr;
};

}  // namespace engine
