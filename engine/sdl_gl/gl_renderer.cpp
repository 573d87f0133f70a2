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
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/stencil_shape.h"
#include "engine/sdl_gl/vertex_bounds.h"

namespace engine {

// The vertex array goes to GL as the nodes make it.
static_assert(sizeof(Vertex) == 20);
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

constexpr unsigned int kMaskCoordAttribute = 3;
constexpr unsigned int kMaskRectAttribute = 4;
constexpr unsigned int kMaskTestAttribute = 5;

static_assert(sizeof(MaskVertex) == 32);

/// Vertices a run of them holds at most: what 16-bit indices reach.
constexpr std::size_t kMaxIndexedVertices = 65536;
/// Vertices of a submission that go into one run at most (whole quads).
constexpr std::size_t kMaxSubmissionPart = 65532;
static_assert(kMaxSubmissionPart % 6 == 0 && kMaxSubmissionPart <= kMaxIndexedVertices);

/// Room around the frame before a triangle counts as off screen, in design points.
constexpr float kCullMargin = 1.f;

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

GlProgram* GlRenderer::maskedProgram() {
    if (maskedTried_) return maskedProgram_.get();
    maskedTried_ = true;
    std::string error;
    maskedProgram_ = GlProgram::build(kMaskedVertexShader, kMaskedFragmentShader,
                                      {{kMaskCoordAttribute, "a_maskCoord"},
                                       {kMaskRectAttribute, "a_maskRect"},
                                       {kMaskTestAttribute, "a_maskTest"}},
                                      error);
    boundProgram_ = 0;
    if (maskedProgram_)
        gl::Uniform1i(maskedProgram_->uniformLocation("u_mask"), 1);  // texture unit 1
    else
        logLine("the mask shader does not build: %s", error.c_str());
    return maskedProgram_.get();
}

GlRenderer::TextureRef GlRenderer::textureRef(Texture* texture) {
    GlTexture* gt =
        texture ? dynamic_cast<GlTexture*>(texture->getBackendResource()) : white_.get();
    if (!gt) return {};  // not a picture this backend can draw
    return {gt->name(), gt->texCoordOffset(), gt->texCoordScale(), gt->isOpaque()};
}

namespace {

/// Picture texture coordinates → the GL texture's, for `count` vertices in place.
void mapTexCoords(Vertex* v, std::size_t count, Vec2 offset, Vec2 scale) {
    if (offset == Vec2(0.f, 0.f) && scale == Vec2(1.f, 1.f)) return;
    for (std::size_t i = 0; i < count; ++i) {
        v[i].u = offset.x + v[i].u * scale.x;
        v[i].v = offset.y + v[i].v * scale.y;
    }
}

}  // namespace

GlProgram* GlRenderer::customProgramFor(ProgramState* state) {
    if (!state) return nullptr;
    ShaderProgram* sp = state->getProgram();
    if (!sp || sp->hasFailed()) return nullptr;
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
        return nullptr;
    }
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
    if (on == scissorWrittenOn_ && (!on || wanted == scissorWritten_)) return;
    GlCommand c;
    c.type = GlCommand::Type::Scissor;
    c.ref = on ? 1 : 0;
    c.rect = on ? wanted : PixelRect{};
    frame_.commands.push_back(c);
    scissorWrittenOn_ = on;
    scissorWritten_ = c.rect;
}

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

bool GlRenderer::countsWhole(const ClipLevel& level, const StencilSubmission& s) const {
    if (level.alphaThreshold >= 1.f) return true;  // the whole geometry counts
    if (!s.opaque) return false;
    const std::optional<std::uint8_t> a = uniformAlpha(&stencilVertices_[s.first], s.count);
    return a && static_cast<float>(*a) / 255.f > level.alphaThreshold;
}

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

void GlRenderer::beginStencil(float alphaThreshold, bool inverted) {
    ++current_.clipRegions;
    ClipLevel level;
    level.inverted = inverted;
    level.alphaThreshold = alphaThreshold;
    level.hadClipRect = hasClipRect_;
    level.clipRect = clipRect_;
    level.scissor = scissor_;
    level.cullRect = cullRect_;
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
        if (level.kind == ClipKind::Nothing) ++showNothing_;
        return;
    }
    const Vertex* first = &stencilVertices_[level.stencilVertexFirst];
    level.bounds = boundsOfVertices(first, stencilVertices_.size() - level.stencilVertexFirst);
    if (level.stencilEnd - level.stencilFirst == 1 && !level.inverted) {
        const StencilSubmission& s = stencilSubmissions_[level.stencilFirst];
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
                const int x1 = std::min(px.x + px.width, scissor_.x + scissor_.width);
                const int y1 = std::min(px.y + px.height, scissor_.y + scissor_.height);
                px.x = std::max(px.x, scissor_.x);
                px.y = std::max(px.y, scissor_.y);
                px.width = std::max(0, x1 - px.x);
                px.height = std::max(0, y1 - px.y);
            }
            clipRect_ = hasClipRect_ ? intersectRects(clipRect_, *rect) : *rect;
            hasClipRect_ = true;
            scissor_ = px;
            cullRect_ = intersectRects(cullRect_, *rect);
            return;
        }
    }
    if (!level.inverted) cullRect_ = intersectRects(cullRect_, level.bounds);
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

bool GlRenderer::becomesMask(ClipLevel& level, const StencilSubmission& s) const {
    if (s.program) return false;  // a program of its own decides what counts
    const Vertex* v = &stencilVertices_[s.first];
    const std::optional<TexturedQuad> quad = texturedQuadOfTriangles(v, s.count);
    const std::optional<std::uint8_t> alpha = uniformAlpha(v, s.count);
    if (!quad || !alpha) return false;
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
    const ClipLevel level = clips_.back();
    clips_.pop_back();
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
    stencilVertices_.resize(level.stencilVertexFirst);
}

// ----- drawing -----

void GlRenderer::endFrame() {
    drewLastFrame_ = false;
    for (std::size_t i = 0; i < drawPixels_.size() && i < frame_.commands.size(); ++i)
        (frame_.commands[i].blended ? current_.blendedPixels : current_.opaquePixels) +=
            drawPixels_[i];
    drawPixels_.clear();
    if (recording_ && live()) {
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

bool GlRenderer::endFrameUnshown() {
    drawPixels_.clear();
    const GlFrameList& before = lastWasUnshown_ ? unshown_ : shown_;
    const bool changed = !frame_.sameAs(before);
    std::swap(frame_, unshown_);
    lastWasUnshown_ = true;
    current_.unchanged = !changed;
    drewLastFrame_ = false;
    closeFrame();
    return changed;
}

void GlRenderer::closeFrame() {
    clips_.clear();
    collecting_ = -1;
    showNothing_ = 0;
    activeMask_ = -1;
    recording_ = false;
    current_.frame = ++framesEnded_;
    last_ = current_;
}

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

void GlRenderer::replay() {
    bool changed = false;
    for (int i = 0; i < 16; ++i) changed = changed || frame_.mvp[i] != appliedMvp_[i];
    if (changed) {
        for (int i = 0; i < 16; ++i) appliedMvp_[i] = frame_.mvp[i];
        ++projectionSerial_;
    }

    glViewport(0, 0, frame_.frameWidth, frame_.frameHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const PixelRect& a = frame_.area;
    const bool wholeFrame =
        a.x == 0 && a.y == 0 && a.width == frame_.frameWidth && a.height == frame_.frameHeight;
    const auto clearTo = [](const Color3B& c) {
        glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
    };
    clearTo(frame_.hasAreaColor && wholeFrame ? frame_.areaColor : frame_.clearColor);
    if (frame_.usesStencil) {
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glStencilMask(0);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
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
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        const std::size_t v = static_cast<std::size_t>(base) * sizeof(Vertex);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl::VertexAttribPointer(GlProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                at(v + offsetof(Vertex, x)));
        gl::VertexAttribPointer(GlProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                at(v + offsetof(Vertex, color)));
        gl::VertexAttribPointer(GlProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                at(v + offsetof(Vertex, u)));
        if (!masks) return;
        const auto maskStride = static_cast<GLsizei>(sizeof(MaskVertex));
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

    const GlCommand* scissor = nullptr;  // in force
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
                GlProgram* program = defaultProgram_.get();
                const bool masked = c.program == GlCommand::Program::Masked && maskedProgram_;
                if (c.program == GlCommand::Program::AlphaTest && alphaTestProgram_)
                    program = alphaTestProgram_.get();
                else if (c.program == GlCommand::Program::Custom && c.customProgram)
                    program = c.customProgram;
                else if (masked)
                    program = maskedProgram_.get();
                enableMaskArrays(masked);
                if (masked) bindMaskTexture(c.maskTexture);
                useProgram(program);
                if (program == alphaTestProgram_.get())
                    gl::Uniform1f(alphaThresholdLocation_, c.alphaThreshold);
                for (std::uint32_t i = 0; i < c.uniformCount; ++i) {
                    const GlUniformValue& u = frame_.uniforms[c.uniformFirst + i];
                    gl::Uniform3f(u.location, u.x, u.y, u.z);
                }
                bindTexture(c.texture);
                if (c.base != base) {
                    base = c.base;
                    pointAt(base);
                }
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(std::size_t{c.first} * sizeof(std::uint16_t)));
                ++current_.drawCalls;
                current_.vertices += c.count;
                break;
            }
            case GlCommand::Type::StencilWrite:
                glEnable(GL_STENCIL_TEST);
                glStencilMask(c.bits);
                glStencilFunc(GL_ALWAYS, c.ref, c.bits);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            case GlCommand::Type::StencilTest:
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0);
                if (c.bits == 0) {
                    glDisable(GL_STENCIL_TEST);
                } else {
                    glEnable(GL_STENCIL_TEST);
                    glStencilFunc(GL_EQUAL, c.ref, c.bits);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                }
                break;
            case GlCommand::Type::StencilClear:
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
