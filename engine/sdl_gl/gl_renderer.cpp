#include "engine/sdl_gl/gl_renderer.h"

#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/core/shader.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_program.h"
#include "engine/sdl_gl/gl_texture_factory.h"

namespace engine {

// The vertex array goes to GL as the nodes make it.
static_assert(sizeof(Vertex) == 20);
static_assert(offsetof(Vertex, x) == 0);
static_assert(offsetof(Vertex, color) == 8);
static_assert(offsetof(Vertex, u) == 12);

namespace {

const char* const kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// Stencils with an alpha threshold: what is not more opaque than the threshold is no part
// of the stencil.
const char* const kAlphaTestFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() { releaseGl(); }

void GlRenderer::releaseGl() {
    const bool live = context_ != 0 && context_ == gl::currentContext();
    if (live && vbo_ != 0) gl::DeleteBuffers(1, &vbo_);
    vbo_ = 0;
    defaultProgram_.reset();  // each deletes its GL object only in its own live context
    alphaTestProgram_.reset();
    white_.reset();
    context_ = 0;
    boundProgram_ = 0;
    boundTexture_ = 0;
    batch_.clear();
}

bool GlRenderer::ensureGl() {
    const std::uint64_t ctx = gl::currentContext();
    if (ctx == 0) return false;
    if (ctx == context_) return true;
    // A new context (the first, or a new window): everything of the old one is gone.
    releaseGl();
    std::string error;
    defaultProgram_ = GlProgram::build(kDefaultVertexShader, kFragmentShader, error);
    if (!defaultProgram_) {
        logLine("the default shader does not build: %s", error.c_str());
        return false;
    }
    alphaTestProgram_ = GlProgram::build(kDefaultVertexShader, kAlphaTestFragmentShader, error);
    if (alphaTestProgram_)
        alphaThresholdLocation_ = alphaTestProgram_->uniformLocation("u_alphaThreshold");
    else
        logLine("the stencil shader does not build: %s", error.c_str());
    white_ = std::make_unique<GlTexture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    gl::GenBuffers(1, &vbo_);
    context_ = ctx;
    boundProgram_ = 0;
    boundTexture_ = 0;
    gl::UseProgram(0);
    return true;
}

void GlRenderer::beginFrame(const View* view) {
    current_ = GlRenderStats{};
    batch_.clear();
    clips_.clear();
    ignoredClips_ = 0;
    stencilPass_ = false;
    if (!ensureGl()) return;

    Size frame;
    Rect viewport;
    Size design;
    if (view) {
        frame = view->getFrameSize();
        viewport = view->getViewportRect();
        design = view->getDesignResolutionSize();
    } else {
        GLint current[4] = {};
        glGetIntegerv(GL_VIEWPORT, current);
        frame = Size(static_cast<float>(current[2]), static_cast<float>(current[3]));
        viewport = Rect(0.f, 0.f, frame.width, frame.height);
        design = frame;
    }
    if (frame.width <= 0.f || frame.height <= 0.f) frame = Size(1.f, 1.f);
    // Design point → frame pixel (viewport origin + point × scale) → clip space.
    const float sx = design.width > 0.f ? viewport.size.width / design.width : 1.f;
    const float sy = design.height > 0.f ? viewport.size.height / design.height : 1.f;
    float m[16] = {};
    m[0] = 2.f * sx / frame.width;
    m[5] = 2.f * sy / frame.height;
    m[10] = 1.f;
    m[12] = 2.f * viewport.origin.x / frame.width - 1.f;
    m[13] = 2.f * viewport.origin.y / frame.height - 1.f;
    m[15] = 1.f;
    bool changed = false;
    for (int i = 0; i < 16; ++i) changed = changed || m[i] != mvp_[i];
    if (changed) {
        for (int i = 0; i < 16; ++i) mvp_[i] = m[i];
        ++projectionSerial_;
    }

    glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glStencilMask(0);

    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(GlProgram::kPositionAttribute);
    gl::EnableVertexAttribArray(GlProgram::kTexCoordAttribute);
    gl::EnableVertexAttribArray(GlProgram::kColorAttribute);
    gl::ActiveTexture(GL_TEXTURE0);
}

void GlRenderer::endFrame() {
    flush();
    if (context_ != 0 && context_ == gl::currentContext()) {
        // A frame that left regions open must not clip the next one.
        if (!clips_.empty() || stencilPass_) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDisable(GL_STENCIL_TEST);
        }
    }
    clips_.clear();
    ignoredClips_ = 0;
    stencilPass_ = false;
    last_ = current_;
}

void GlRenderer::drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                               std::size_t count) {
    count -= count % 3;
    if (!vertices || count == 0) return;
    ++current_.submissions;
    unsigned int name = 0;
    if (texture) {
        if (texture == batchTexture_ && !batch_.empty()) {
            name = batchTextureName_;
        } else {
            auto* gt = dynamic_cast<GlTexture*>(texture->getBackendResource());
            name = gt ? gt->name() : 0;
            if (name == 0) return;  // not a picture this backend can draw
        }
    }
    if (!batch_.empty() && (name != batchTextureName_ || program != batchState_)) flush();
    batchTexture_ = texture;
    batchTextureName_ = name;
    batchState_ = program;
    batch_.insert(batch_.end(), vertices, vertices + count);
}

GlProgram* GlRenderer::programFor(ProgramState* state) {
    if (stencilPass_ && !clips_.empty() && clips_.back().alphaThreshold < 1.f &&
        alphaTestProgram_) {
        return alphaTestProgram_.get();
    }
    if (!state) return defaultProgram_.get();
    ShaderProgram* sp = state->getProgram();
    if (!sp || sp->hasFailed()) return defaultProgram_.get();
    auto* gp = dynamic_cast<GlProgram*>(sp->getBackendResource());
    if (gp && gp->isLive()) return gp;
    std::string error;
    std::unique_ptr<GlProgram> built =
        GlProgram::build(sp->getVertexSource(), sp->getFragmentSource(), error);
    boundProgram_ = 0;  // building switched programs
    if (!built) {
        logLine("shader program failed, drawing without it: %s", error.c_str());
        sp->setFailed(true);
        sp->setBackendResource(nullptr);
        return defaultProgram_.get();
    }
    gp = built.get();
    sp->setBackendResource(std::move(built));
    return gp;
}

void GlRenderer::useProgram(GlProgram* program) {
    if (program->name() != boundProgram_) {
        gl::UseProgram(program->name());
        boundProgram_ = program->name();
        ++current_.programChanges;
    }
    if (program->projectionSerial != projectionSerial_) {
        gl::UniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, mvp_);
        program->projectionSerial = projectionSerial_;
    }
}

void GlRenderer::bindTexture(unsigned int name) {
    // After a deletion the name noted may be unbound, or already belong to a new texture.
    const std::uint64_t deletions = gl::textureDeletions();
    if (name == boundTexture_ && deletions == boundTextureDeletions_) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    boundTextureDeletions_ = deletions;
    ++current_.textureChanges;
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    if (context_ == 0 || context_ != gl::currentContext()) {
        batch_.clear();
        return;
    }
    const unsigned int texture = batchTexture_ ? batchTextureName_ : white_->name();
    GlProgram* program = programFor(batchState_);
    if (texture == 0 || !program) {
        batch_.clear();
        return;
    }
    useProgram(program);
    if (program == alphaTestProgram_.get())
        gl::Uniform1f(alphaThresholdLocation_, clips_.back().alphaThreshold);
    else if (batchState_ && program != defaultProgram_.get())
        for (const auto& [uniform, value] : batchState_->getVec3Uniforms())
            gl::Uniform3f(program->uniformLocation(uniform), value.x, value.y, value.z);
    bindTexture(texture);

    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
                   batch_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl::VertexAttribPointer(GlProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl::VertexAttribPointer(GlProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, color)));
    gl::VertexAttribPointer(GlProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++current_.drawCalls;
    current_.vertices += batch_.size();
    batch_.clear();
}

// ----- clipping -----
// Level n (1-based) owns stencil bit n − 1. While content is drawn, a pixel passes when, for
// every open level, its bit is set (or, for an inverted level, clear).

void GlRenderer::applyContentTest() {
    if (clips_.empty()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    GLuint mask = 0;
    GLint ref = 0;
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        const GLuint bit = 1u << i;
        mask |= bit;
        if (!clips_[i].inverted) ref |= static_cast<GLint>(bit);
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, ref, mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlRenderer::beginStencil(float alphaThreshold, bool inverted) {
    flush();
    ++current_.clipRegions;
    if (ignoredClips_ > 0 || static_cast<int>(clips_.size()) >= kMaxClipDepth) {
        if (!reportedDepth_) {
            logLine("clipping nested deeper than %d levels is ignored", kMaxClipDepth);
            reportedDepth_ = true;
        }
        ++ignoredClips_;
        stencilPass_ = true;
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    clips_.push_back({inverted, alphaThreshold});
    stencilPass_ = true;
    if (context_ == 0 || context_ != gl::currentContext()) return;
    const GLuint bit = 1u << (clips_.size() - 1);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT);  // only this level's bit: the write mask limits it
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void GlRenderer::beginClippedContent() {
    flush();
    stencilPass_ = false;
    if (context_ == 0 || context_ != gl::currentContext()) return;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyContentTest();
}

void GlRenderer::endClip() {
    flush();
    stencilPass_ = false;
    if (ignoredClips_ > 0) {
        --ignoredClips_;
    } else if (!clips_.empty()) {
        clips_.pop_back();
    }
    if (context_ == 0 || context_ != gl::currentContext()) return;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyContentTest();
}

}  // namespace engine
