/*
 * Keeps the current application delegate and the GL attributes in file-level variables that the
 * static accessors read.
 */
#include "engine/core/application.h"

namespace engine {

namespace {
Application* gInstance = nullptr;
GLContextAttrs gAttrs;
}  // namespace

Application::Application() { gInstance = this; }

Application::~Application() {
    // Destroying an older delegate must not unregister a newer one.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }

const GLContextAttrs& Application::getGLContextAttrs() { return gAttrs; }

}  // namespace engine
