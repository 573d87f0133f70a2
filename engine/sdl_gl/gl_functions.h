#pragma once

#include <SDL_opengl.h>

#include <cstdint>

namespace engine::gl {

// The OpenGL 2.0 entry points the renderer uses beyond OpenGL 1.1, loaded at run time with
// SDL_GL_GetProcAddress so the same code works with any libGL (Mesa, a vendor driver, or a
// GL ES 2 library). OpenGL 1.1 functions (glClear, glTexImage2D, glDrawArrays...) are
// linked directly.
#define LL_GL_FUNCTIONS(X)                                                                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                  \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                           \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                  \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                        \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                         \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                     \
    X(PFNGLDETACHSHADERPROC, DetachShader, glDetachShader)                                     \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                        \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                      \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                   \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                              \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                              \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                              \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)    \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, glDisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)

#define LL_GL_DECLARE(type, name, symbol) extern type name;
LL_GL_FUNCTIONS(LL_GL_DECLARE)
#undef LL_GL_DECLARE

/// Loads the entry points for the context that is current; false (with the missing name on
/// stderr) when the driver lacks one, i.e. offers less than OpenGL 2.0.
bool loadFunctions();

/// Every GL object the engine makes remembers the context it belongs to, so an object that
/// outlives its window is forgotten instead of being deleted in some other (or no) context.
/// A context registers itself when it is made current for the first time ...
std::uint64_t registerContext();
/// ... and unregisters when it is destroyed.
void unregisterContext(std::uint64_t id);
/// The live context, 0 when none (the engine uses one window at a time).
std::uint64_t currentContext();

/// Textures deleted so far. Deleting the bound texture leaves nothing bound, and the driver
/// may give its name to the next texture made: a note of "the texture bound now" taken
/// before a deletion cannot be trusted after it.
void noteTextureDeleted();
std::uint64_t textureDeletions();

/// Changes to what GL objects hold so far: pictures uploaded, textures deleted, programs
/// linked or deleted (deletions included). A frame drawn before a change may look different
/// drawn again after it, even from the same commands.
void noteResourceChange();
std::uint64_t resourceChanges();

/// A new RGBA texture of width × height, linear filtering, clamped edges, filled from `rgba`
/// (rows from the top, tightly packed) or left undefined when `rgba` is null. The texture
/// bound before the call is bound again afterwards: pictures may be made in the middle of a
/// frame, and the batch the renderer is about to draw must keep its own. Notes a resource
/// change. 0 when GL gives no name.
unsigned int makeLinearTexture(int width, int height, const void* rgba);

}  // namespace engine::gl
