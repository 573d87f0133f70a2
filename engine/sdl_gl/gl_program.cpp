#include "engine/sdl_gl/gl_program.h"

#include <vector>

#include "engine/core/shader.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_program_cache.h"

namespace engine {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        gl::GetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl::GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "no details from the driver";
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (isProgram)
        gl::GetProgramInfoLog(object, length, nullptr, text.data());
    else
        gl::GetShaderInfoLog(object, length, nullptr, text.data());
    // One line: the first message is the one that matters.
    std::string s(text.data());
    while (!s.empty() && (s.front() == '\n' || s.front() == ' ')) s.erase(s.begin());
    if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
    return s;
}

/// Compiles `text`, already adapted to the platform.
GLuint compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint shader = gl::CreateShader(stage);
    if (shader == 0) {
        error = "cannot create a shader";
        return 0;
    }
    const char* src = text.c_str();
    gl::ShaderSource(shader, 1, &src, nullptr);
    gl::CompileShader(shader);
    GLint ok = GL_FALSE;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + infoLog(shader, false);
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

/// A program linked from adapted sources with the engine's attribute locations bound; 0 with
/// the driver's reason in `error`.
GLuint link(const std::string& vertexText, const std::string& fragmentText,
            const std::vector<GlProgram::ExtraAttribute>& extra, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexText, error);
    if (vs == 0) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, error);
    if (fs == 0) {
        gl::DeleteShader(vs);
        return 0;
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::BindAttribLocation(program, GlProgram::kPositionAttribute,
                           shader_names::ATTRIBUTE_POSITION);
    gl::BindAttribLocation(program, GlProgram::kTexCoordAttribute,
                           shader_names::ATTRIBUTE_TEX_COORD);
    gl::BindAttribLocation(program, GlProgram::kColorAttribute, shader_names::ATTRIBUTE_COLOR);
    for (const GlProgram::ExtraAttribute& a : extra)
        gl::BindAttribLocation(program, a.location, a.name);
    prepareProgramBinary(program);
    gl::LinkProgram(program);
    gl::DetachShader(program, vs);
    gl::DetachShader(program, fs);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + infoLog(program, true);
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

std::string adaptShaderSource(const std::string& source, bool fragment) {
#if defined(__ANDROID__) || defined(LL_GLES2)
    // Texture coordinates need highp on a phone: a place in a 2048-texel atlas page takes 11
    // bits and where in its texel a fragment samples a few more, while mediump promises only
    // 10 (about a texel and a half off at the far side of the page). So every fragment stage
    // computes in highp where it has it, by default (a stage may still say otherwise); the
    // vertex stages, which always have it, hand the coordinates on in highp.
    static const char* kPrelude =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
        "precision mediump float;\n#endif\n";
    static const char* kVersion = "";  // GLSL ES 1.00, the default
    if (!fragment) return source;
#else
    // On the desktop the precision qualifiers are defined away.
    static const char* kPrelude = "#define lowp\n#define mediump\n#define highp\n";
    static const char* kVersion = "#version 120\n";
    (void)fragment;
#endif
    // A #version line of the author's own must stay first.
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        std::size_t eol = source.find('\n', start);
        if (eol == std::string::npos) return source + "\n" + kPrelude;
        return source.substr(0, eol + 1) + kPrelude + source.substr(eol + 1);
    }
    return std::string(kVersion) + kPrelude + "#line 1\n" + source;
}

std::unique_ptr<GlProgram> GlProgram::build(const std::string& vertexSource,
                                            const std::string& fragmentSource, std::string& error) {
    return build(vertexSource, fragmentSource, {}, error);
}

std::unique_ptr<GlProgram> GlProgram::build(const std::string& vertexSource,
                                            const std::string& fragmentSource,
                                            const std::vector<ExtraAttribute>& extra,
                                            std::string& error) {
    if (gl::currentContext() == 0) {
        error = "no OpenGL context";
        return nullptr;
    }
    const std::string vertexText = adaptShaderSource(vertexSource, false);
    const std::string fragmentText = adaptShaderSource(fragmentSource, true);
    std::string bindings = std::to_string(kPositionAttribute) + shader_names::ATTRIBUTE_POSITION +
                           std::to_string(kTexCoordAttribute) + shader_names::ATTRIBUTE_TEX_COORD +
                           std::to_string(kColorAttribute) + shader_names::ATTRIBUTE_COLOR;
    for (const ExtraAttribute& a : extra) bindings += std::to_string(a.location) + a.name;
    const std::string key = programCacheKey(vertexText, fragmentText, bindings);

    // The program linked on an earlier run, when it is kept; else from the sources.
    GLuint program = loadProgramBinary(key);
    if (program == 0) {
        program = link(vertexText, fragmentText, extra, error);
        if (program == 0) return nullptr;
        storeProgramBinary(program, key);
    }
    gl::noteResourceChange();
    auto p = std::unique_ptr<GlProgram>(new GlProgram());
    p->name_ = program;
    p->context_ = gl::currentContext();
    p->mvp_ = gl::GetUniformLocation(program, shader_names::UNIFORM_MVP_MATRIX);
    gl::UseProgram(program);
    gl::Uniform1i(gl::GetUniformLocation(program, shader_names::UNIFORM_TEXTURE), 0);
    return p;
}

GlProgram::~GlProgram() {
    if (name_ != 0 && isLive()) {
        gl::DeleteProgram(name_);
        gl::noteResourceChange();
    }
}

bool GlProgram::isLive() const { return context_ != 0 && context_ == gl::currentContext(); }

int GlProgram::uniformLocation(const std::string& uniform) {
    auto it = uniforms_.find(uniform);
    if (it != uniforms_.end()) return it->second;
    const int loc = gl::GetUniformLocation(name_, uniform.c_str());
    uniforms_.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
