#include "engine/sdl_gl/gl_renderer.h"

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
#include "engine/sdl_gl/gl_renderer_parts.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/stencil_shape.h"
#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

using namespace gl_parts;

// The vertex array goes to GL as the nodes make it.
static_assert(sizeof(Vertex) == 20);
// replay() names the first member of each pair and reads two floats from there, so y must follow x
// and v must follow u. Two floats, four colour bytes and two floats make the 20 bytes, with no
// padding.
static_assert(offsetof(Vertex, x) == 0);
static_assert(offsetof(Vertex, color) == 8);
static_assert(offsetof(Vertex, u) == 12);

namespace {

// The fragment stages take their default precision from the compile step
// (adaptShaderSource): highp on a phone where it has it, for the atlas's texture coordinates.
const char* const kFragmentShader = R"(
varying lowp vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// Stencils with an alpha threshold: what is not more opaque than the threshold is no part
// of the stencil.
const char* const kAlphaTestFragmentShader = R"(
varying lowp vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// The default program seen through masks (one per vertex, see MaskVertex): a fragment shows
// where its place in the mask's quad lies inside the quad and the mask's picture there is
// more opaque than the threshold, or, inverted, everywhere else.
const char* const kMaskedVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec2 a_maskCoord;
attribute vec4 a_maskRect;
attribute vec2 a_maskTest;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord;
varying highp vec2 v_maskCoord;
varying highp vec4 v_maskRect;
varying highp vec2 v_maskTest;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_maskCoord = a_maskCoord;
    v_maskRect = a_maskRect;
    v_maskTest = a_maskTest;
}
)";

// Clamping keeps the lookup inside the mask's own rectangle of its texture, so neighbours in an
// atlas are not read; a coordinate that the clamp changed lay outside the quad. The discard test
// compares two booleans: a plain mask (y = 0) drops fragments where shown is false, an inverted
// one (y = 1) where it is true.
const char* const kMaskedFragmentShader = R"(
varying lowp vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
varying vec4 v_maskRect;
varying vec2 v_maskTest;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main() {
    vec2 m = clamp(v_maskCoord, 0.0, 1.0);
    float a = texture2D(u_mask, v_maskRect.xy + m * v_maskRect.zw).a;
    bool shown = m == v_maskCoord && a > v_maskTest.x;
    if (shown == (v_maskTest.y > 0.5)) discard;
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() { releaseGl(); }

void GlRenderer::releaseGl() {
    const bool isLive = live();
    if (isLive && vbo_ != 0) gl::DeleteBuffers(1, &vbo_);
    if (isLive && maskVbo_ != 0) gl::DeleteBuffers(1, &maskVbo_);
    if (isLive && ibo_ != 0) gl::DeleteBuffers(1, &ibo_);
    vbo_ = 0;
    maskVbo_ = 0;
    ibo_ = 0;
    defaultProgram_.reset();  // each deletes its GL object only in its own live context
    alphaTestProgram_.reset();
    maskedProgram_.reset();
    alphaTestTried_ = false;
    maskedTried_ = false;
    white_.reset();
    context_ = 0;
    boundProgram_ = 0;
    boundTexture_ = 0;
    boundMaskTexture_ = 0;
    maskArraysOn_ = false;
    frame_.clear();
    shown_.clear();
    unshown_.clear();
    lastWasUnshown_ = false;
    shownValid_ = false;
    recording_ = false;
}

// A context_ of 0 means nothing is set up; without that test, having no current context would
// count as a match.
bool GlRenderer::live() const { return context_ != 0 && context_ == gl::currentContext(); }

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
    white_ = std::make_unique<GlTexture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &maskVbo_);
    gl::GenBuffers(1, &ibo_);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    stencilBits_ = std::clamp(static_cast<int>(stencilBits), 0, kMaxClipDepth);
    context_ = ctx;
    boundProgram_ = 0;
    boundTexture_ = 0;
    boundMaskTexture_ = 0;
    gl::UseProgram(0);
    return true;
}

// ----- recording -----

void GlRenderer::beginFrame(const View* view) {
    current_ = GlRenderStats{};
    segmentBase_ = 0;
    drawPixels_.clear();
    pixelsNow_ = 0.0;
    frame_.clear();
    clips_.clear();
    collecting_ = -1;
    stencilSubmissions_.clear();
    stencilVertices_.clear();
    hasClipRect_ = false;
    scissorWrittenOn_ = false;
    showNothing_ = 0;
    activeMask_ = -1;
    bitsInUse_ = 0;
    isDirty_.fill(false);
    testWritten_ = true;  // a frame starts without a stencil test
    testBits_ = 0;
    testRef_ = 0;
    recording_ = ensureGl();

    Size frame;
    Rect viewport;
    Size design;
    Rect area;
    if (view) {
        if (const auto* window = dynamic_cast<const SdlGlView*>(view);
            window && window->isPictureLost())
            shownValid_ = false;
        frame = view->getFrameSize();
        viewport = view->getViewportRect();
        design = view->getDesignResolutionSize();
        area = view->getGameArea();
        frame_.clearColor = view->getClearColor();
    } else if (recording_) {
        GLint current[4] = {};
        glGetIntegerv(GL_VIEWPORT, current);
        frame = Size(static_cast<float>(current[2]), static_cast<float>(current[3]));
        viewport = Rect(0.f, 0.f, frame.width, frame.height);
        design = frame;
    }
    if (frame.width <= 0.f || frame.height <= 0.f) frame = Size(1.f, 1.f);
    if (area.size.width <= 0.f || area.size.height <= 0.f)
        area = Rect(0.f, 0.f, frame.width, frame.height);
    // Design point → frame pixel (viewport origin + point × scale) → clip space of the game
    // area, which is the GL viewport (everything outside it is cut off there).
    scaleX_ = design.width > 0.f ? viewport.size.width / design.width : 1.f;
    scaleY_ = design.height > 0.f ? viewport.size.height / design.height : 1.f;
    if (scaleX_ <= 0.f) scaleX_ = 1.f;
    if (scaleY_ <= 0.f) scaleY_ = 1.f;
    originPx_ = viewport.origin;
    float* m = frame_.mvp;
    for (int i = 0; i < 16; ++i) m[i] = 0.f;
    m[0] = 2.f * scaleX_ / area.size.width;
    m[5] = 2.f * scaleY_ / area.size.height;
    m[10] = 1.f;
    m[12] = 2.f * (viewport.origin.x - area.origin.x) / area.size.width - 1.f;
    m[13] = 2.f * (viewport.origin.y - area.origin.y) / area.size.height - 1.f;
    m[15] = 1.f;
    frame_.frameWidth = static_cast<int>(frame.width);
    frame_.frameHeight = static_cast<int>(frame.height);
    frame_.area = {static_cast<int>(area.origin.x), static_cast<int>(area.origin.y),
                   static_cast<int>(area.size.width), static_cast<int>(area.size.height)};
    visible_ =
        Rect((area.origin.x - originPx_.x) / scaleX_, (area.origin.y - originPx_.y) / scaleY_,
             area.size.width / scaleX_, area.size.height / scaleY_);
    cullRect_ =
        Rect(visible_.getMinX() - kCullMargin, visible_.getMinY() - kCullMargin,
             visible_.size.width + 2.f * kCullMargin, visible_.size.height + 2.f * kCullMargin);
}

// Built when the first stencil with a threshold is drawn. The outcome is kept either way, so a
// failure is logged once per context and not compiled again; drawStencilOf() then draws such
// stencils without the alpha test.
GlProgram* GlRenderer::alphaTestProgram() {
    if (alphaTestTried_) return alphaTestProgram_.get();
    alphaTestTried_ = true;
    std::string error;
    alphaTestProgram_ = GlProgram::build(kDefaultVertexShader, kAlphaTestFragmentShader, error);
    boundProgram_ = 0;  // building switched programs
    if (alphaTestProgram_)
        alphaThresholdLocation_ = alphaTestProgram_->uniformLocation("u_alphaThreshold");
    else
        logLine("the stencil shader does not build: %s", error.c_str());
    return alphaTestProgram_.get();
}

// Built for the first region that could be a mask. If it fails, beginClippedContent() gets null
// and clips that region through the stencil instead.
GlProgram* GlRenderer::maskedProgram() {
    if (maskedTried_) return maskedProgram_.get();
    maskedTried_ = true;
    std::string error;
    maskedProgram_ = GlProgram::build(kMaskedVertexShader, kMaskedFragmentShader,
                                      {{kMaskCoordAttribute, "a_maskCoord"},
                                       {kMaskRectAttribute, "a_maskRect"},
                                       {kMaskTestAttribute, "a_maskTest"}},
                                      error);
    // The sampler's unit, set below, is kept by the program, so once is enough. That call writes
    // to the program in use, so it relies on the build having left the new one current. u_texture
    // needs no such call, as samplers start at unit 0.
    boundProgram_ = 0;
    if (maskedProgram_)
        gl::Uniform1i(maskedProgram_->uniformLocation("u_mask"), 1);  // texture unit 1
    else
        logLine("the mask shader does not build: %s", error.c_str());
    return maskedProgram_.get();
}

// What drawing needs of a texture: its GL name, where the picture lies in it and whether it is
// opaque. A texture without a GL backend gives an empty result, which drawTriangles() recognises
// by its name of 0 and drops.
GlRenderer::TextureRef GlRenderer::textureRef(Texture* texture) {
    GlTexture* gt =
        texture ? dynamic_cast<GlTexture*>(texture->getBackendResource()) : white_.get();
    if (!gt) return {};  // not a picture this backend can draw
    return {gt->name(), gt->texCoordOffset(), gt->texCoordScale(), gt->isOpaque()};
}

namespace {

/// Picture texture coordinates → the GL texture's, for `count` vertices in place.
void mapTexCoords(Vertex* v, std::size_t count, Vec2 offset, Vec2 scale) {
    // With offset 0.5 and scale 0.25, u = 1 becomes 0.75. The mapping is not repeatable: vertices
    // must go through it once, which is why stencil vertices, mapped when collected, are later
    // drawn with a neutral TextureRef.
    if (offset == Vec2(0.f, 0.f) && scale == Vec2(1.f, 1.f)) return;
    for (std::size_t i = 0; i < count; ++i) {
        v[i].u = offset.x + v[i].u * scale.x;
        v[i].v = offset.y + v[i].v * scale.y;
    }
}

}  // namespace

// The GL program for a node's own shader, or null to draw with the default one. It is compiled at
// first use and kept as the ShaderProgram's backend resource, which owns it; the caller gets a
// plain pointer. A failure is marked on the ShaderProgram, so that later draws do not compile and
// log it again.
GlProgram* GlRenderer::customProgramFor(ProgramState* state) {
    if (!state) return nullptr;
    ShaderProgram* sp = state->getProgram();
    if (!sp || sp->hasFailed()) return nullptr;
    auto* gp = dynamic_cast<GlProgram*>(sp->getBackendResource());
    // A program left from an earlier context is not live and is built again from its sources.
    if (gp && gp->isLive()) return gp;
    std::string error;
    std::unique_ptr<GlProgram> built =
        GlProgram::build(sp->getVertexSource(), sp->getFragmentSource(), error);
    boundProgram_ = 0;  // building switched programs
    if (!built) {
        logLine("shader program failed, drawing without it: %s", error.c_str());
        sp->setFailed(true);
        sp->setBackendResource(nullptr);
        return nullptr;
    }
    // Taken before the move, which leaves `built` empty.
    gp = built.get();
    sp->setBackendResource(std::move(built));
    return gp;
}

void GlRenderer::drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                               std::size_t count) {
    count -= count % 3;
    if (!vertices || count == 0) return;
    ++current_.submissions;
    if (!recording_) return;
    const TextureRef tex = textureRef(texture);
    if (tex.name == 0) return;

    if (collecting_ >= 0) {
        const ClipLevel& top = clips_.back();
        if (top.kind == ClipKind::Nested && !top.content) return;  // a nested stencil: unused
        const std::size_t first = stencilVertices_.size();
        stencilSubmissions_.push_back({tex.name, tex.opaque, program, first, count});
        stencilVertices_.insert(stencilVertices_.end(), vertices, vertices + count);
        mapTexCoords(&stencilVertices_[first], count, tex.offset, tex.scale);
        return;
    }
    if (showNothing_ > 0) return;
    const Rect box = boundsOfVertices(vertices, count);
    if (!rectsTouch(box, cullRect_)) {
        ++current_.culled;
        return;
    }

    GlProgram* custom = customProgramFor(program);
    const GlCommand::Program kind =
        custom ? GlCommand::Program::Custom : GlCommand::Program::Default;
    // The default program's output is opaque where the texel and the vertex colour are.
    const bool opaque = !custom && activeMask_ < 0 && tex.opaque &&
                        uniformAlpha(vertices, count) == std::uint8_t{255};
    if (opaque && !texture && clips_.empty() && !hasClipRect_ && coversGameArea(vertices, count)) {
        clearGameArea(vertices[0].color);
        return;
    }

    if (activeMask_ >= 0 && (custom || !maskedProgram())) {
        // Its own program knows nothing of masks (or there is no masked program): the mask
        // goes into the stencil after all.
        clips_[static_cast<std::size_t>(activeMask_)].kind = ClipKind::Stencil;
        activeMask_ = -1;
    }
    const Vertex* v = vertices;
    const std::size_t n = count;
    // Regions that clip through the stencil draw theirs now that something needs it.
    for (ClipLevel& level : clips_)
        if (level.kind == ClipKind::Stencil && !level.drawn) drawStencilOf(level);
    syncContentTest();
    syncScissor(box, hasClipRect_, clipRect_, scissor_);
    if (countsPixels_)
        pixelsNow_ =
            static_cast<double>(coveredArea(vertices, count, intersectRects(cullRect_, visible_))) *
            scaleX_ * scaleY_;
    if (activeMask_ < 0) {
        appendDraw(kind, custom, program, tex, v, n, 1.f, nullptr, 0, !opaque);
        return;
    }
    const ClipLevel& mask = clips_[static_cast<std::size_t>(activeMask_)];
    masks_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 st = mask.toMask.apply({v[i].x, v[i].y});
        masks_[i] = {st.x,
                     st.y,
                     mask.maskRect.origin.x,
                     mask.maskRect.origin.y,
                     mask.maskRect.size.width,
                     mask.maskRect.size.height,
                     mask.maskThreshold,
                     mask.inverted ? 1.f : 0.f};
    }
    appendDraw(kind, custom, program, tex, v, n, 1.f, masks_.data(), mask.maskTexture);
}

void GlRenderer::notePixels() {
    if (!countsPixels_) return;
    drawPixels_.resize(frame_.commands.size(), 0.0);
    drawPixels_.back() += pixelsNow_;
    pixelsNow_ = 0.0;
}

bool GlRenderer::coversGameArea(const Vertex* v, std::size_t count) const {
    const std::optional<Rect> rect = rectangleOfTriangles(v, count);
    if (!rect) return false;
    for (std::size_t i = 1; i < count; ++i)
        if (!(v[i].color == v[0].color)) return false;
    return pixelsCovered(*rect) == frame_.area;
}

void GlRenderer::clearGameArea(Color4B colour) {
    // Nothing before it shows: the frame starts again from a clear of its colour, in plain
    // drawing (no scissor, no stencil test).
    frame_.vertices.clear();
    frame_.indices.clear();
    frame_.maskVertices.clear();
    frame_.commands.clear();
    frame_.uniforms.clear();
    segmentBase_ = 0;
    frame_.hasAreaColor = true;
    frame_.areaColor = {colour.r, colour.g, colour.b};
    scissorWrittenOn_ = false;
    testWritten_ = true;
    testBits_ = 0;
    testRef_ = 0;
    current_.layerCleared = true;
    drawPixels_.clear();
}

void GlRenderer::setMasks(std::size_t first, std::size_t count, const MaskVertex* mask) {
    // `count` is the submission's vertices with `mask` one each, as `local_` placed them;
    // without a mask, the vertices from `first` on.
    const std::size_t end = frame_.vertices.size();
    if (frame_.maskVertices.size() < end) frame_.maskVertices.resize(end);
    if (!mask) {
        for (std::size_t i = first; i < first + count && i < end; ++i)
            frame_.maskVertices[i] = kUnmasked;
        return;
    }
    for (std::size_t i = 0; i < count && i < local_.size(); ++i)
        frame_.maskVertices[first + local_[i]] = mask[i];
}

void GlRenderer::appendIndexed(const Vertex* v, std::size_t count, std::uint32_t from, Vec2 offset,
                               Vec2 scale) {
    // A sprite's quad comes as two triangles (a, b, c) and (c, b, d): its four corners once.
    const auto same = [](const Vertex& x, const Vertex& y) {
        return std::memcmp(&x, &y, sizeof(Vertex)) == 0;
    };
    const bool maps = !(offset == Vec2(0.f, 0.f) && scale == Vec2(1.f, 1.f));
    const auto put = [&](const Vertex& x) {
        Vertex& y = frame_.vertices.emplace_back(x);
        if (!maps) return;
        y.u = offset.x + x.u * scale.x;
        y.v = offset.y + x.v * scale.y;
    };
    local_.clear();
    std::uint16_t next = 0;
    std::size_t i = 0;
    while (i < count) {
        if (i + 6 <= count && same(v[i + 3], v[i + 2]) && same(v[i + 4], v[i + 1])) {
            put(v[i]);
            put(v[i + 1]);
            put(v[i + 2]);
            put(v[i + 5]);
            for (const std::uint16_t k : {0, 1, 2, 2, 1, 3})
                local_.push_back(static_cast<std::uint16_t>(next + k));
            next = static_cast<std::uint16_t>(next + 4);
            i += 6;
            continue;
        }
        put(v[i]);
        local_.push_back(next++);
        ++i;
    }
    for (const std::uint16_t k : local_)
        frame_.indices.push_back(static_cast<std::uint16_t>(from + k));
}

void GlRenderer::appendDraw(GlCommand::Program kind, GlProgram* custom, ProgramState* state,
                            const TextureRef& tex, const Vertex* vertices, std::size_t count,
                            float alphaThreshold, const MaskVertex* mask, unsigned int maskTexture,
                            bool blended) {
    using Program = GlCommand::Program;
    if (count > kMaxSubmissionPart) {
        // In parts that each fit a run of vertices (whole quads: a multiple of six).
        for (std::size_t at = 0; at < count; at += kMaxSubmissionPart)
            appendDraw(kind, custom, state, tex, vertices + at,
                       std::min(kMaxSubmissionPart, count - at), alphaThreshold,
                       mask ? mask + at : nullptr, maskTexture, blended);
        return;
    }
    if (mask) kind = Program::Masked;
    const unsigned int texture = tex.name;
    // Indices count from the base of their run of vertices, which a new run starts when they
    // would not reach any further.
    if (frame_.vertices.size() + count - segmentBase_ > kMaxIndexedVertices)
        segmentBase_ = static_cast<std::uint32_t>(frame_.vertices.size());
    const auto first = static_cast<std::uint32_t>(frame_.vertices.size());
    const auto indexFirst = static_cast<std::uint32_t>(frame_.indices.size());
    appendIndexed(vertices, count, first - segmentBase_, tex.offset, tex.scale);
    const auto added = static_cast<std::uint32_t>(frame_.vertices.size()) - first;
    // The uniforms this draw needs, at the end of the list until it is known to be new.
    const std::size_t uniformFirst = frame_.uniforms.size();
    if (kind == GlCommand::Program::Custom && state)
        for (const auto& [uniform, value] : state->getVec3Uniforms())
            frame_.uniforms.push_back(
                {custom->uniformLocation(uniform), value.x, value.y, value.z});
    const std::size_t uniformCount = frame_.uniforms.size() - uniformFirst;

    if (!frame_.commands.empty()) {
        GlCommand& last = frame_.commands.back();
        const bool sameUniforms =
            last.uniformCount == uniformCount &&
            std::equal(frame_.uniforms.begin() + static_cast<std::ptrdiff_t>(last.uniformFirst),
                       frame_.uniforms.begin() +
                           static_cast<std::ptrdiff_t>(last.uniformFirst + last.uniformCount),
                       frame_.uniforms.begin() + static_cast<std::ptrdiff_t>(uniformFirst));
        // Draws without a mask join masked ones (and the other way round): their vertices
        // carry a mask that shows everything.
        const bool sameProgram = (last.program == kind &&
                                  (kind != Program::Masked || last.maskTexture == maskTexture)) ||
                                 (last.program == Program::Default && kind == Program::Masked) ||
                                 (last.program == Program::Masked && kind == Program::Default);
        if (last.type == GlCommand::Type::Draw && sameProgram && last.customProgram == custom &&
            last.texture == texture && last.alphaThreshold == alphaThreshold &&
            last.base == segmentBase_ && last.first + last.count == indexFirst && sameUniforms) {
            // Blending opaque fragments gives what drawing them does: a draw stays unblended
            // only while all of it is opaque.
            last.blended = last.blended || blended;
            if (last.program == Program::Default && kind == Program::Masked) {
                setMasks(last.vertexFirst, last.vertexCount, nullptr);
                last.program = Program::Masked;
                last.maskTexture = maskTexture;
            }
            if (last.program == Program::Masked) setMasks(first, count, mask);
            last.count += static_cast<std::uint32_t>(frame_.indices.size()) - indexFirst;
            last.vertexCount += added;
            notePixels();
            frame_.uniforms.resize(uniformFirst);
            return;
        }
    }
    if (mask) setMasks(first, count, mask);
    GlCommand c;
    c.type = GlCommand::Type::Draw;
    c.program = kind;
    c.customProgram = custom;
    c.programName = custom ? custom->name() : 0;
    c.texture = texture;
    c.maskTexture = mask ? maskTexture : 0;
    c.first = indexFirst;
    c.count = static_cast<std::uint32_t>(frame_.indices.size()) - indexFirst;
    c.base = segmentBase_;
    c.vertexFirst = first;
    c.vertexCount = added;
    c.uniformFirst = static_cast<std::uint32_t>(uniformFirst);
    c.uniformCount = static_cast<std::uint32_t>(uniformCount);
    c.alphaThreshold = alphaThreshold;
    c.blended = blended;
    frame_.commands.push_back(c);
    notePixels();
}

// The pixels a rectangular stencil would fill if it were drawn, so a scissor clips exactly as the
// triangles would. Edges at 10.5 and 20.5 give the pixels 10 to 19: the left edge includes a
// centre lying on it, the right one does not, so rectangles side by side share no pixel. The
// result is held within the game area.
PixelRect GlRenderer::pixelsCovered(const Rect& r) const {
    // A pixel is in when its centre is: from the first centre at or right of the edge.
    const auto first = [](float edge, int lo, int hi) {
        return std::clamp(static_cast<int>(std::ceil(edge - 0.5f)), lo, hi);
    };
    const PixelRect& a = frame_.area;
    const int x0 = first(originPx_.x + r.getMinX() * scaleX_, a.x, a.x + a.width);
    const int x1 = first(originPx_.x + r.getMaxX() * scaleX_, a.x, a.x + a.width);
    const int y0 = first(originPx_.y + r.getMinY() * scaleY_, a.y, a.y + a.height);
    const int y1 = first(originPx_.y + r.getMaxY() * scaleY_, a.y, a.y + a.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace engine
