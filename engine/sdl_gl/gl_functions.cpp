/*
 * Defines the GL function pointers, fills them from SDL, and keeps the process-wide counters that
 * show when the context or the contents of GL objects have changed. The pointers are null until
 * loadFunctions has run, so it comes before any call through them.
 */
#include "engine/sdl_gl/gl_functions.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine::gl {

#define LL_GL_DEFINE(type, name, symbol) type name = nullptr;
LL_GL_FUNCTIONS(LL_GL_DEFINE)
#undef LL_GL_DEFINE

namespace {
std::uint64_t gNextContext = 1;
std::uint64_t gCurrentContext = 0;
std::uint64_t gTextureDeletions = 0;
std::uint64_t gResourceChanges = 0;
}  // namespace

// Goes on after a missing symbol, so the log names each one the driver lacks.
bool loadFunctions() {
    bool ok = true;
#define LL_GL_LOAD(type, name, symbol)                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol)); \
    if (!name) {                                                   \
        logLine("OpenGL 2.0 is required (%s missing)", #symbol);   \
        ok = false;                                                \
    }
    LL_GL_FUNCTIONS(LL_GL_LOAD)
#undef LL_GL_LOAD
    return ok;
}

// Ids start at 1 and are not reused, so 0 can stand for no context and an old id never matches a
// newer one.
std::uint64_t registerContext() {
    gCurrentContext = gNextContext++;
    return gCurrentContext;
}

// A stale id changes nothing: if context 2 registers before 1 is unregistered, 2 stays current.
void unregisterContext(std::uint64_t id) {
    if (gCurrentContext == id) gCurrentContext = 0;
}

std::uint64_t currentContext() { return gCurrentContext; }

void noteTextureDeleted() {
    ++gTextureDeletions;
    noteResourceChange();
}

void noteResourceChange() { ++gResourceChanges; }

std::uint64_t resourceChanges() { return gResourceChanges; }

std::uint64_t textureDeletions() { return gTextureDeletions; }

unsigned int makeLinearTexture(int width, int height, const void* rgba) {
    GLuint n = 0;
    glGenTextures(1, &n);
    if (n == 0) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, n);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default minifying filter reads mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    noteResourceChange();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return n;
}

}  // namespace engine::gl
