#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/texture.h"

namespace engine {

/// Names the engine binds in every program, for shader authors (GLSL ES 1.00 / GLSL 1.20):
///   attribute vec4 a_position;   // design-point position (z = 0, w = 1)
///   attribute vec2 a_texCoord;   // texture coordinate
///   attribute vec4 a_color;      // straight vertex colour, 0..1
///   uniform mat4 u_MVPMatrix;    // design points to clip space
///   uniform sampler2D u_texture; // texture unit 0 (straight alpha)
/// The fragment shader is expected to output premultiplied alpha.
namespace shader_names {
inline constexpr const char* ATTRIBUTE_POSITION = "a_position";
inline constexpr const char* ATTRIBUTE_TEX_COORD = "a_texCoord";
inline constexpr const char* ATTRIBUTE_COLOR = "a_color";
inline constexpr const char* UNIFORM_MVP_MATRIX = "u_MVPMatrix";
inline constexpr const char* UNIFORM_TEXTURE = "u_texture";
}  // namespace shader_names

/// The vertex stage of the engine's default program, for programs that change only the
/// fragment stage: the position goes through u_MVPMatrix, the vertex colour goes on as
/// `v_color` (lowp vec4, straight alpha) and the texture coordinate as `v_texCoord` (highp
/// vec2: a place in a 2048-texel atlas needs more than mediump's 10 bits; a fragment stage
/// reads it in highp where it has it, else in mediump).
inline constexpr const char* kDefaultVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

/// A shader program given as source text. The renderer compiles it on first use; a
/// compile or link error is reported once on stderr and the node keeps drawing with the
/// default program.
class ShaderProgram : public Ref {
  public:
    static ShaderProgram* createWithSources(const std::string& vertexSource,
                                            const std::string& fragmentSource);
    [[nodiscard]] const std::string& getVertexSource() const { return vertexSource_; }
    [[nodiscard]] const std::string& getFragmentSource() const { return fragmentSource_; }

    [[nodiscard]] BackendResource* getBackendResource() const { return backend_.get(); }
    void setBackendResource(std::unique_ptr<BackendResource> r) { backend_ = std::move(r); }
    /// Set by the renderer once compiling or linking failed.
    void setFailed(bool failed) { failed_ = failed; }
    [[nodiscard]] bool hasFailed() const { return failed_; }

    /// Forgets the cached programs (their context is going away).
    static void purgeCache();

    bool init() { return true; }

  private:
    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);

    std::string vertexSource_;
    std::string fragmentSource_;
    std::unique_ptr<BackendResource> backend_;
    bool failed_ = false;
};

/// A program plus the uniform values one node draws it with.
class ProgramState : public Ref {
  public:
    static ProgramState* create(ShaderProgram* program);
    [[nodiscard]] ShaderProgram* getProgram() const { return program_.get(); }
    void setUniformVec3(const std::string& name, const Vec3& value);
    [[nodiscard]] bool hasUniformVec3(const std::string& name) const;
    [[nodiscard]] Vec3 getUniformVec3(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, Vec3>& getVec3Uniforms() const { return vec3_; }

    bool init() { return true; }

  private:
    explicit ProgramState(ShaderProgram* program) : program_(program) {}
    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);

    RefPtr<ShaderProgram> program_;
    std::map<std::string, Vec3> vec3_;
};

}  // namespace engine
