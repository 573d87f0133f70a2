// The renderer's clip stack: the scissor, the stencil of each clipping level, the mask test
// that stands in for a stencil where a clip is one picture, and their end.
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

// Queues a scissor command only when the state last queued does not suit the coming draw. `box`
// bounds what the draw touches; when it lies wholly inside `clip`, cutting would change nothing,
// so an older, wide enough scissor may stay and a state change is saved.
void GlRenderer::syncScissor(const Rect& box, bool hasClip, const Rect& clip,
                             const PixelRect& scissor) {
    bool on = false;
    PixelRect wanted;
    if (hasClip && !rectHolds(clip, box)) {
        on = true;
        wanted = scissor;
    } else {
        // Unclipped here: any scissor holding every pixel it may touch will do.
        if (!scissorWrittenOn_) return;
        const PixelRect touched = toPixels(box);
        const PixelRect& w = scissorWritten_;
        if (touched.x >= w.x && touched.y >= w.y && touched.x + touched.width <= w.x + w.width &&
            touched.y + touched.height <= w.y + w.height)
            return;
        on = hasClip;  // the region's own rectangle, which holds it, or none
        wanted = scissor;
    }
    // While the scissor stays off its rectangle does not matter, so only the on state compares
    // rectangles.
    if (on == scissorWrittenOn_ && (!on || wanted == scissorWritten_)) return;
    GlCommand c;
    c.type = GlCommand::Type::Scissor;
    c.ref = on ? 1 : 0;
    c.rect = on ? wanted : PixelRect{};
    frame_.commands.push_back(c);
    scissorWrittenOn_ = on;
    scissorWritten_ = c.rect;
}

// Rounds outward, so partly touched pixels are included, then clamps to the frame's area. With
// origin 0 and scale 1.5, x from 1 to 3 becomes 1.5 to 4.5, so the result starts at pixel 1 and is
// 4 wide.
PixelRect GlRenderer::toPixels(const Rect& r) const {
    const auto clampTo = [](float v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
    };
    const PixelRect& a = frame_.area;
    const int x0 = clampTo(std::floor(originPx_.x + r.getMinX() * scaleX_), a.x, a.x + a.width);
    const int x1 = clampTo(std::ceil(originPx_.x + r.getMaxX() * scaleX_), a.x, a.x + a.width);
    const int y0 = clampTo(std::floor(originPx_.y + r.getMinY() * scaleY_), a.y, a.y + a.height);
    const int y1 = clampTo(std::ceil(originPx_.y + r.getMaxY() * scaleY_), a.y, a.y + a.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Tells whether the whole shape passes the alpha threshold, so that its outline alone decides the
// clip. Vertex alpha must be uniform: at a threshold of 0.5, 128 passes (0.502) and 127 does not
// (0.498).
bool GlRenderer::countsWhole(const ClipLevel& level, const StencilSubmission& s) const {
    if (level.alphaThreshold >= 1.f) return true;  // the whole geometry counts
    if (!s.opaque) return false;
    const std::optional<std::uint8_t> a = uniformAlpha(&stencilVertices_[s.first], s.count);
    return a && static_cast<float>(*a) / 255.f > level.alphaThreshold;
}

// Takes the lowest free stencil bit for the region and queues the commands that draw its collected
// shapes into it. With bits 0 and 1 in use, the region gets bit 2 and mask 4.
void GlRenderer::drawStencilOf(ClipLevel& level) {
    int bit = -1;
    for (int i = 0; i < stencilBits_; ++i)
        if (!(bitsInUse_ & (1u << i))) {
            bit = i;
            break;
        }
    if (bit < 0) {
        if (!reportedDepth_) {
            logLine("clipping nested deeper than %d levels is ignored", stencilBits_);
            reportedDepth_ = true;
        }
        level.kind = ClipKind::None;
        return;
    }
    const auto mask = 1u << bit;
    // The bit stays reserved until endClip, so regions nested inside this one must take others.
    bitsInUse_ |= mask;
    level.bit = bit;
    level.drawn = true;
    frame_.usesStencil = true;
    ++current_.stencilPasses;
    const auto ubit = static_cast<std::size_t>(bit);
    if (isDirty_[ubit]) {
        // An earlier region left this bit set somewhere: clear it there, and only there.
        GlCommand clear;
        clear.type = GlCommand::Type::StencilClear;
        clear.bits = mask;
        clear.rect = toPixels(dirty_[ubit]);
        if (!clear.rect.empty()) frame_.commands.push_back(clear);
    }
    // Remembered for the next region that takes this bit, since endClip frees the bit without
    // clearing it.
    dirty_[ubit] = level.bounds;
    isDirty_[ubit] = true;

    GlCommand write;
    write.type = GlCommand::Type::StencilWrite;
    write.bits = mask;
    write.ref = static_cast<std::int32_t>(mask);
    // The stencil serves all of the region's content: cut by nothing narrower than what
    // encloses the region.
    syncScissor(level.bounds, level.hadClipRect, level.clipRect, level.scissor);
    frame_.commands.push_back(write);
    // The write command replaces the stencil test, so syncContentTest must queue the test again
    // even if its bits are unchanged.
    testWritten_ = false;
    const bool alphaTest = level.alphaThreshold < 1.f && alphaTestProgram();
    for (std::size_t i = level.stencilFirst; i < level.stencilEnd; ++i) {
        const StencilSubmission& s = stencilSubmissions_[i];
        const Vertex* v = &stencilVertices_[s.first];
        TextureRef mapped;  // its coordinates are the GL texture's already
        mapped.name = s.texture;
        if (alphaTest) {
            appendDraw(GlCommand::Program::AlphaTest, nullptr, nullptr, mapped, v, s.count,
                       level.alphaThreshold);
            continue;
        }
        GlProgram* custom = customProgramFor(s.program);
        appendDraw(custom ? GlCommand::Program::Custom : GlCommand::Program::Default, custom,
                   s.program, mapped, v, s.count, 1.f);
    }
}

// Combines all open stencil regions into one test. An ordinary region needs its bit set, an
// inverted one needs it clear: ordinary on bit 0 and inverted on bit 1 give bits 3 and ref 1.
void GlRenderer::syncContentTest() {
    std::uint32_t bits = 0;
    std::int32_t ref = 0;
    for (const ClipLevel& level : clips_) {
        if (level.kind != ClipKind::Stencil || !level.drawn) continue;
        bits |= 1u << level.bit;
        if (!level.inverted) ref |= static_cast<std::int32_t>(1u << level.bit);
    }
    if (testWritten_ && bits == testBits_ && ref == testRef_) return;
    GlCommand test;
    test.type = GlCommand::Type::StencilTest;
    test.bits = bits;
    test.ref = ref;
    frame_.commands.push_back(test);
    testWritten_ = true;
    testBits_ = bits;
    testRef_ = ref;
}

// Opens a level and saves the clip state in force, which endClip puts back. Calls go beginStencil,
// beginClippedContent, endClip for each region.
void GlRenderer::beginStencil(float alphaThreshold, bool inverted) {
    ++current_.clipRegions;
    ClipLevel level;
    level.inverted = inverted;
    level.alphaThreshold = alphaThreshold;
    level.hadClipRect = hasClipRect_;
    level.clipRect = clipRect_;
    level.scissor = scissor_;
    level.cullRect = cullRect_;
    // A region opened while an outer shape is still being collected gets no stencil range of its
    // own; it only keeps the calls paired.
    if (collecting_ >= 0) {
        level.kind = ClipKind::Nested;
        clips_.push_back(level);
        return;
    }
    level.kind = ClipKind::Collecting;
    level.stencilFirst = stencilSubmissions_.size();
    level.stencilVertexFirst = stencilVertices_.size();
    clips_.push_back(level);
    collecting_ = static_cast<int>(clips_.size()) - 1;
}

// Ends the collecting of the shape and picks the cheapest way to clip by it: nothing at all, a
// scissor rectangle, a mask texture or, failing these, a stencil bit.
void GlRenderer::beginClippedContent() {
    if (clips_.empty()) return;
    ClipLevel& level = clips_.back();
    if (level.kind == ClipKind::Nested) {
        level.content = true;
        return;
    }
    if (level.kind != ClipKind::Collecting) return;
    collecting_ = -1;
    level.content = true;
    level.stencilEnd = stencilSubmissions_.size();
    if (level.stencilEnd == level.stencilFirst) {
        // Nothing counts as stencil: a plain region shows nothing, an inverted one all.
        level.kind = level.inverted ? ClipKind::None : ClipKind::Nothing;
        // A counter, not a flag, because such regions can nest; endClip takes one off again.
        if (level.kind == ClipKind::Nothing) ++showNothing_;
        return;
    }
    const Vertex* first = &stencilVertices_[level.stencilVertexFirst];
    level.bounds = boundsOfVertices(first, stencilVertices_.size() - level.stencilVertexFirst);
    if (level.stencilEnd - level.stencilFirst == 1 && !level.inverted) {
        const StencilSubmission& s = stencilSubmissions_[level.stencilFirst];
        // A shape with its own program is ruled out, as its vertices alone do not tell what it
        // will draw.
        const std::optional<Rect> rect =
            s.program ? std::nullopt : rectangleOfTriangles(&stencilVertices_[s.first], s.count);
        if (rect && countsWhole(level, s)) {
            if (rect->size.width <= 0.f || rect->size.height <= 0.f) {
                level.kind = ClipKind::Nothing;
                ++showNothing_;
                return;
            }
            level.kind = ClipKind::Rectangle;
            PixelRect px = pixelsCovered(*rect);
            if (hasClipRect_) {
                // The right and top ends are taken before px.x and px.y move. For x 10, width 30
                // against a scissor at 20, width 40, the end is 40, the start 20 and the width 20;
                // disjoint rectangles end at width 0.
                const int x1 = std::min(px.x + px.width, scissor_.x + scissor_.width);
                const int y1 = std::min(px.y + px.height, scissor_.y + scissor_.height);
                px.x = std::max(px.x, scissor_.x);
                px.y = std::max(px.y, scissor_.y);
                px.width = std::max(0, x1 - px.x);
                px.height = std::max(0, y1 - px.y);
            }
            // Must run before hasClipRect_ is set, or the first rectangle would be intersected
            // with a clipRect_ not in force.
            clipRect_ = hasClipRect_ ? intersectRects(clipRect_, *rect) : *rect;
            hasClipRect_ = true;
            scissor_ = px;
            cullRect_ = intersectRects(cullRect_, *rect);
            return;
        }
    }
    // Content of an inverted region shows outside the shape, so the shape's bounds must not narrow
    // the culling there.
    if (!level.inverted) cullRect_ = intersectRects(cullRect_, level.bounds);
    // Only one mask can be active at a time, so a mask inside a mask falls back to the stencil, as
    // does each one after the program failed to build.
    if (level.stencilEnd - level.stencilFirst == 1 && activeMask_ < 0 &&
        becomesMask(level, stencilSubmissions_[level.stencilFirst]) &&
        (!maskedTried_ || maskedProgram_)) {
        // Its program is built when content is first drawn through it.
        level.kind = ClipKind::Mask;
        activeMask_ = static_cast<int>(clips_.size()) - 1;
        return;
    }
    level.kind = ClipKind::Stencil;
}

// Besides answering, fills the level's mask fields, which count only if the caller then makes it a
// Mask.
bool GlRenderer::becomesMask(ClipLevel& level, const StencilSubmission& s) const {
    if (s.program) return false;  // a program of its own decides what counts
    const Vertex* v = &stencilVertices_[s.first];
    const std::optional<TexturedQuad> quad = texturedQuadOfTriangles(v, s.count);
    // One alpha for all vertices lets it be divided out of the threshold: 0.5 with vertex alpha
    // 204 asks for a texel alpha of 0.625. A threshold of -1 lets every texel pass, 2 none.
    const std::optional<std::uint8_t> alpha = uniformAlpha(v, s.count);
    if (!quad || !alpha) return false;
    // Maps the picture's part of its texture to the unit square: with origin 0.25 and width 0.5, a
    // coordinate of 0.5 becomes 0.5 * 2 - 0.5 = 0.5.
    const Rect& r = quad->texRect;
    const AffineTransform normalise{
        1.f / r.size.width,         0.f, 0.f, 1.f / r.size.height, -r.origin.x / r.size.width,
        -r.origin.y / r.size.height};
    level.toMask = normalise * quad->toTexCoord;
    level.maskRect = r;
    level.maskTexture = s.texture;
    // The stencil's alpha is the vertex alpha times the texel's: the test is on the texel.
    if (level.alphaThreshold >= 1.f)
        level.maskThreshold = -1.f;
    else if (*alpha == 0)
        level.maskThreshold = 2.f;
    else
        level.maskThreshold = level.alphaThreshold * 255.f / static_cast<float>(*alpha);
    return true;
}

void GlRenderer::endClip() {
    if (clips_.empty()) return;
    // Copied, because pop_back destroys the element that is still read below.
    const ClipLevel level = clips_.back();
    clips_.pop_back();
    // A nested level never recorded where its stencil data starts and changed no clip state, so
    // the restoring and trimming below must not run for it.
    if (level.kind == ClipKind::Nested) return;
    if (level.kind == ClipKind::Collecting) collecting_ = -1;
    if (level.kind == ClipKind::Nothing) --showNothing_;
    if (level.kind == ClipKind::Mask) activeMask_ = -1;
    if (level.kind == ClipKind::Stencil && level.drawn) bitsInUse_ &= ~(1u << level.bit);
    hasClipRect_ = level.hadClipRect;
    clipRect_ = level.clipRect;
    scissor_ = level.scissor;
    cullRect_ = level.cullRect;
    // Its stencil (and those of the regions inside it) are no longer needed.
    stencilSubmissions_.resize(level.stencilFirst);
    // Regions close innermost first, so cutting both arrays back to this level's start leaves the
    // enclosing regions' shapes intact.
    stencilVertices_.resize(level.stencilVertexFirst);
}

}  // namespace engine
