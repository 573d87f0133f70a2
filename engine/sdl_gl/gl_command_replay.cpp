// The renderer's command replay: the frame's commands sent to GL at its end, with the state
// they need (program, textures, mask arrays) bound as it changes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/shader.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/sdl_gl/covered_area.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_program.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_renderer_parts.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/stencil_shape.h"
#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

using namespace gl_parts;

// ----- drawing -----

void GlRenderer::endFrame() {
    drewLastFrame_ = false;
    // Each count belongs to the command of the same index, so the sums are made before the swap
    // below hands frame_ the older lists. The loop stops at the shorter of the two.
    for (std::size_t i = 0; i < drawPixels_.size() && i < frame_.commands.size(); ++i)
        (frame_.commands[i].blended ? current_.blendedPixels : current_.opaquePixels) +=
            drawPixels_[i];
    drawPixels_.clear();
    if (recording_ && live()) {
        // Equal lists alone do not allow a skip: a picture uploaded since, or another context, can
        // make the same commands look different. So the context and the resource counter must
        // match as well.
        if (skipsUnchanged_ && shownValid_ && shownContext_ == context_ &&
            shownChanges_ == gl::resourceChanges() && frame_.sameAs(shown_)) {
            current_.unchanged = true;
        } else {
            replay();
            drewLastFrame_ = true;
            // Kept to compare the next frame with; the old lists take the next recording.
            std::swap(frame_, shown_);
            shownValid_ = skipsUnchanged_;  // else its caller may not present it
            shownContext_ = context_;
            shownChanges_ = gl::resourceChanges();
        }
    }
    lastWasUnshown_ = false;
    closeFrame();
}

// Ends a frame without sending anything to GL and tells whether it differs from the one before.
// The recording moves to unshown_, so shown_ still describes what replay last drew.
bool GlRenderer::endFrameUnshown() {
    drawPixels_.clear();
    // After a shown frame, the first unshown one is compared with shown_, the second with the
    // first, and so on until endFrame resets the flag.
    const GlFrameList& before = lastWasUnshown_ ? unshown_ : shown_;
    const bool changed = !frame_.sameAs(before);
    // Only after the comparison, since `before` may refer to unshown_ itself.
    std::swap(frame_, unshown_);
    lastWasUnshown_ = true;
    current_.unchanged = !changed;
    drewLastFrame_ = false;
    closeFrame();
    return changed;
}

// Both ways of ending a frame finish here. last_ is copied after the frame number is set, so it
// carries the number along with the counts.
void GlRenderer::closeFrame() {
    clips_.clear();
    collecting_ = -1;
    showNothing_ = 0;
    activeMask_ = -1;
    recording_ = false;
    current_.frame = ++framesEnded_;
    last_ = current_;
}

// Uniform values belong to a program, so each one remembers the projection it was given. When the
// serial goes from 3 to 4, every program gets the matrix once, at its next use. The program must
// be in use first, because glUniform calls act on the current one.
void GlRenderer::useProgram(GlProgram* program) {
    if (program->name() != boundProgram_) {
        gl::UseProgram(program->name());
        boundProgram_ = program->name();
        ++current_.programChanges;
    }
    if (program->projectionSerial != projectionSerial_) {
        gl::UniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, appliedMvp_);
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

// The mask is read from texture unit 1. Unit 0 is made active again because bindTexture binds on
// whichever unit is active.
void GlRenderer::bindMaskTexture(unsigned int name) {
    const std::uint64_t deletions = gl::textureDeletions();
    if (name == boundMaskTexture_ && deletions == boundMaskDeletions_) return;
    gl::ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, name);
    gl::ActiveTexture(GL_TEXTURE0);
    boundMaskTexture_ = name;
    boundMaskDeletions_ = deletions;
    ++current_.textureChanges;
}

// The three arrays are switched together, so one flag describes them all and a repeated request
// costs no GL call.
void GlRenderer::enableMaskArrays(bool on) {
    if (on == maskArraysOn_) return;
    for (unsigned int a : {kMaskCoordAttribute, kMaskRectAttribute, kMaskTestAttribute}) {
        if (on)
            gl::EnableVertexAttribArray(a);
        else
            gl::DisableVertexAttribArray(a);
    }
    maskArraysOn_ = on;
}

// Uploads the frame's lists once, then walks the commands in order, changing GL state only where
// the next command needs it.
void GlRenderer::replay() {
    bool changed = false;
    for (int i = 0; i < 16; ++i) changed = changed || frame_.mvp[i] != appliedMvp_[i];
    if (changed) {
        for (int i = 0; i < 16; ++i) appliedMvp_[i] = frame_.mvp[i];
        // Makes every program's noted serial out of date, so useProgram sends the new matrix. With
        // an unchanged projection nothing is sent again.
        ++projectionSerial_;
    }

    glViewport(0, 0, frame_.frameWidth, frame_.frameHeight);
    // glClear obeys the scissor and the colour mask, so both are reset before the clears below.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Expects colours already multiplied by their alpha: a source of 0.5 with alpha 0.5 over 1.0
    // gives 0.5 + 1.0 × 0.5 = 1.0.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const PixelRect& a = frame_.area;
    const bool wholeFrame =
        a.x == 0 && a.y == 0 && a.width == frame_.frameWidth && a.height == frame_.frameHeight;
    const auto clearTo = [](const Color3B& c) {
        glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
    };
    // When the game area fills the frame, one clear straight to its colour is enough.
    clearTo(frame_.hasAreaColor && wholeFrame ? frame_.areaColor : frame_.clearColor);
    if (frame_.usesStencil) {
        // The stencil clear obeys the write mask, so all eight bits are opened for it and closed
        // again until a command writes.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glStencilMask(0);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // A second clear is needed only with bars of another colour. In a 1000 × 600 frame with an 800
    // × 600 area at x 100, it leaves 100 pixels on each side in clearColor. The scissor confines
    // it, as the viewport does not limit glClear.
    if (frame_.hasAreaColor && !wholeFrame && !(frame_.areaColor == frame_.clearColor)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(a.x, a.y, a.width, a.height);
        clearTo(frame_.areaColor);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // The bars stay as cleared: the commands draw in the game area only.
    if (!wholeFrame) glViewport(a.x, a.y, a.width, a.height);
    if (frame_.commands.empty()) return;

    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(frame_.vertices.size() * sizeof(Vertex)),
                   frame_.vertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(frame_.indices.size() * sizeof(std::uint16_t)),
                   frame_.indices.data(), GL_STREAM_DRAW);
    gl::EnableVertexAttribArray(GlProgram::kPositionAttribute);
    gl::EnableVertexAttribArray(GlProgram::kTexCoordAttribute);
    gl::EnableVertexAttribArray(GlProgram::kColorAttribute);
    const bool masks = !frame_.maskVertices.empty() && maskedProgram_;
    if (masks) {
        gl::BindBuffer(GL_ARRAY_BUFFER, maskVbo_);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(frame_.maskVertices.size() * sizeof(MaskVertex)),
                       frame_.maskVertices.data(), GL_STREAM_DRAW);
    }
    // The attributes of the run of vertices from `base` on.
    const auto pointAt = [&](std::uint32_t base) {
        // With a buffer bound, GL takes the pointer argument as a byte offset into that buffer.
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        // Indices of 16 bits reach 65536 vertices at most. Moving the start of the arrays lets a
        // frame hold more: with base 1000, index 5 reads vertex 1005.
        const std::size_t v = static_cast<std::size_t>(base) * sizeof(Vertex);
        // glVertexAttribPointer notes the buffer bound at the call, so each group of attributes
        // needs its own buffer bound first.
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl::VertexAttribPointer(GlProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                at(v + offsetof(Vertex, x)));
        // Normalized: the bytes 0 to 255 arrive in the shader as 0.0 to 1.0.
        gl::VertexAttribPointer(GlProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                at(v + offsetof(Vertex, color)));
        gl::VertexAttribPointer(GlProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                at(v + offsetof(Vertex, u)));
        if (!masks) return;
        const auto maskStride = static_cast<GLsizei>(sizeof(MaskVertex));
        // The same base serves here because maskVertices runs beside vertices, one entry for each.
        const std::size_t m = static_cast<std::size_t>(base) * sizeof(MaskVertex);
        gl::BindBuffer(GL_ARRAY_BUFFER, maskVbo_);
        gl::VertexAttribPointer(kMaskCoordAttribute, 2, GL_FLOAT, GL_FALSE, maskStride,
                                at(m + offsetof(MaskVertex, s)));
        gl::VertexAttribPointer(kMaskRectAttribute, 4, GL_FLOAT, GL_FALSE, maskStride,
                                at(m + offsetof(MaskVertex, rectU)));
        gl::VertexAttribPointer(kMaskTestAttribute, 2, GL_FLOAT, GL_FALSE, maskStride,
                                at(m + offsetof(MaskVertex, threshold)));
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    };
    std::uint32_t base = 0;
    pointAt(base);
    gl::ActiveTexture(GL_TEXTURE0);

    // Points into frame_.commands, which stays unchanged throughout the loop.
    const GlCommand* scissor = nullptr;  // in force
    // Matches the glEnable(GL_BLEND) above; the two must agree, or the first draw could skip a
    // switch it needs.
    bool blending = true;
    for (const GlCommand& c : frame_.commands) {
        switch (c.type) {
            case GlCommand::Type::Draw: {
                if (c.blended != blending) {
                    if (c.blended)
                        glEnable(GL_BLEND);
                    else
                        glDisable(GL_BLEND);
                    blending = c.blended;
                }
                // A draw whose special program is absent falls back to the default one.
                GlProgram* program = defaultProgram_.get();
                const bool masked = c.program == GlCommand::Program::Masked && maskedProgram_;
                if (c.program == GlCommand::Program::AlphaTest && alphaTestProgram_)
                    program = alphaTestProgram_.get();
                else if (c.program == GlCommand::Program::Custom && c.customProgram)
                    program = c.customProgram;
                else if (masked)
                    program = maskedProgram_.get();
                // Off for unmasked draws, whose vertices may lie beyond the end of the mask
                // buffer; an enabled array would be read there.
                enableMaskArrays(masked);
                if (masked) bindMaskTexture(c.maskTexture);
                useProgram(program);
                if (program == alphaTestProgram_.get())
                    gl::Uniform1f(alphaThresholdLocation_, c.alphaThreshold);
                // Set after useProgram, since the locations are those of the program in use.
                for (std::uint32_t i = 0; i < c.uniformCount; ++i) {
                    const GlUniformValue& u = frame_.uniforms[c.uniformFirst + i];
                    gl::Uniform3f(u.location, u.x, u.y, u.z);
                }
                bindTexture(c.texture);
                if (c.base != base) {
                    base = c.base;
                    pointAt(base);
                }
                // The offset is in bytes: a draw with `first` 6 starts at byte 12.
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(std::size_t{c.first} * sizeof(std::uint16_t)));
                ++current_.drawCalls;
                // Counts indices, so a quad of four shared vertices adds 6.
                current_.vertices += c.count;
                break;
            }
            case GlCommand::Type::StencilWrite:
                glEnable(GL_STENCIL_TEST);
                glStencilMask(c.bits);
                glStencilFunc(GL_ALWAYS, c.ref, c.bits);
                // With the depth test off, each fragment that reaches the stencil takes the third
                // operation and writes `ref`, limited to `bits`.
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            case GlCommand::Type::StencilTest:
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0);
                // No bits to test means drawing is unrestricted again.
                if (c.bits == 0) {
                    glDisable(GL_STENCIL_TEST);
                } else {
                    glEnable(GL_STENCIL_TEST);
                    // With `bits` 3 and `ref` 1, a stencil value of 5 passes (5 & 3 = 1) and 2
                    // does not.
                    glStencilFunc(GL_EQUAL, c.ref, c.bits);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                }
                break;
            case GlCommand::Type::StencilClear:
                // A clear ignores the stencil test but obeys the scissor and the write mask, so
                // those two confine it to `rect` and `bits`. The scissor is borrowed for this and
                // then put back.
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
                glStencilMask(c.bits);
                glClear(GL_STENCIL_BUFFER_BIT);
                glStencilMask(0);
                if (scissor)  // the one in force again
                    glScissor(scissor->rect.x, scissor->rect.y, scissor->rect.width,
                              scissor->rect.height);
                else
                    glDisable(GL_SCISSOR_TEST);
                break;
            case GlCommand::Type::Scissor:
                scissor = c.ref ? &c : nullptr;
                if (scissor) {
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                break;
        }
    }
    // The next frame starts from plain drawing.
    if (!blending) glEnable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    enableMaskArrays(false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

}  // namespace engine
