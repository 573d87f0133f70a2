#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/texture.h"

namespace engine {

/// A linked GL program with the engine's attribute locations bound (a_position 0,
/// a_texCoord 1, a_color 2) and its uniform locations looked up once.
class GlProgram : public BackendResource {
  public:
    static constexpr unsigned int kPositionAttribute = 0;
    static constexpr unsigned int kTexCoordAttribute = 1;
    static constexpr unsigned int kColorAttribute = 2;

    /// Compiles and links in the current context; none with the driver's reason in `error`.
    /// On desktop GL the sources get "#version 120" and empty lowp/mediump/highp macros, so
    /// one text serves GLSL ES 1.00 and GLSL 1.20 (precision statements belong behind
    /// #ifdef GL_ES).
    static std::unique_ptr<GlProgram> build(const std::string& vertexSource,
                                            const std::string& fragmentSource, std::string& error);
    /// An attribute of the renderer's own programs beyond the three every program has.
    struct ExtraAttribute {
        unsigned int location;
        const char* name;
    };
    /// The same, binding `extra` attributes too (the renderer's own programs).
    static std::unique_ptr<GlProgram> build(const std::string& vertexSource,
                                            const std::string& fragmentSource,
                                            const std::vector<ExtraAttribute>& extra,
                                            std::string& error);
    ~GlProgram() override;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    [[nodiscard]] unsigned int name() const { return name_; }
    [[nodiscard]] std::uint64_t context() const { return context_; }
    [[nodiscard]] bool isLive() const;
    /// Location of a uniform (−1 when the program has none of that name).
    int uniformLocation(const std::string& uniform);
    [[nodiscard]] int mvpLocation() const { return mvp_; }

    /// Which projection this program was last given (the renderer's counter).
    std::uint64_t projectionSerial = 0;

  private:
    GlProgram() = default;

    unsigned int name_ = 0;
    std::uint64_t context_ = 0;
    int mvp_ = -1;
    std::map<std::string, int> uniforms_;
};

/// The source as the current platform's compiler wants it (see GlProgram::build): on the
/// desktop the precision qualifiers defined away, on a phone a fragment stage given highp
/// floats by default where it has them.
std::string adaptShaderSource(const std::string& source, bool fragment);

}  // namespace engine
