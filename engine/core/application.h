#pragma once

#include "engine/core/view.h"

namespace engine {

/// The game's application delegate: the object a backend creates first and calls when the
/// application has finished launching, goes to the background and comes back.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The one delegate alive, or none.
    static Application* getInstance();

    /// Called before the display is created: hand the pixel format to `setGLContextAttrs`.
    virtual void initGLContextAttrs() {}
    /// Runs the game's start-up; returning false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();
};

}  // namespace engine
