#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/sdl_gl/gl_frame_list.h"

namespace engine {

class GlProgram;
class GlTexture;
class View;

/// What one frame cost the renderer.
struct GlRenderStats {
    int drawCalls = 0;         ///< glDrawArrays calls, stencil passes included
    int submissions = 0;       ///< drawTriangles calls by the nodes
    std::size_t vertices = 0;  ///< vertices drawn
    int clipRegions = 0;       ///< clipping regions opened
    int stencilPasses = 0;     ///< regions that drew their stencil into the stencil buffer
    bool unchanged = false;    ///< nothing sent to GL: the frame on screen is this one
    std::uint64_t frame = 0;   ///< frames this renderer ended so far, this one included
    int programChanges = 0;    ///< glUseProgram calls
    int textureChanges = 0;    ///< glBindTexture calls
    /// Submissions left out: wholly outside what is shown, or under a layer that covers the
    /// game area.
    int culled = 0;
    /// A layer of one colour over the whole game area became its clear colour.
    bool layerCleared = false;
    /// Pixels the frame's draws cover (where they overlap, as often as they do), blended and
    /// not; counted only while `setCountsPixels` is on, else 0.
    double blendedPixels = 0.0;
    double opaquePixels = 0.0;
};

/// The OpenGL renderer. Its members live in three files: the recording of a frame's draws and
/// batching (gl_renderer.cpp), the clip stack with its scissor, stencils and mask tests
/// (gl_clip_stack.cpp), and the replay of the frame's commands into GL at its end
/// (gl_command_replay.cpp); the values they share are in gl_renderer_parts.h.
///
/// Design points go to clip space through the view's viewport (the
/// no-border design rectangle may overflow the frame), drawn only inside the view's game
/// area (the GL viewport; the bars around it keep the clear colour), premultiplied-alpha
/// blending (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) of straight textures and colours, and batching:
/// consecutive submissions with the same GL texture (one atlas page holds many pictures),
/// program state, clipping and blending are one draw call.
///
/// Overdraw is kept down without changing a pixel of the picture:
/// - a submission of the default program whose every fragment is opaque (an opaque picture,
///   or none, under vertices of alpha 255) is drawn without blending, which gives the same
///   pixels;
/// - such an untextured submission of one colour that covers every pixel of the game area,
///   outside any clipping region, is no draw at all: the game area is cleared to its colour,
///   and what was submitted before it (hidden under it) is dropped.
///
/// A frame is recorded first and drawn at `endFrame`: the submissions become a list of
/// vertices, indices and commands (see GlFrameList), which then goes to GL in one upload; a
/// quad's two triangles share the two corners of their common edge, so the driver processes
/// four vertices a sprite, not six.
///
/// Programs (see engine/core/shader.h for the names the engine binds): a node's program
/// state is compiled on first use from its sources; a program that fails to compile or
/// link is reported once on stderr and the node draws with the default program. Every vec3
/// uniform of the state is set before its triangles are drawn. Desktop GL compiles the
/// sources as GLSL 1.20 with lowp/mediump/highp defined away, so GLSL ES 1.00 text works
/// unchanged as long as its `precision` statements sit behind `#ifdef GL_ES`. Clipping and
/// culling work on the positions submitted, so a program's vertex stage is expected to
/// place a_position through u_MVPMatrix as it is.
///
/// Small pictures share the pages of an atlas (see GlTexture), and untextured triangles
/// use a white pixel of it, so pictures, shapes and labels drawn one after another batch.
///
/// Clipping costs only what it must:
/// - a region whose stencil is one rectangle, upright and wholly counted (a threshold of 1
///   or more, or an opaque stencil that passes the threshold everywhere), and not inverted,
///   clips with the scissor, on the pixels whose centres lie inside the rectangle, and only
///   for triangles that reach out of it: content inside it batches with what is around it;
/// - a region whose stencil is one sprite quad (turned, scaled or inverted alike) lets its
///   content's fragments sample the stencil's picture with the region's threshold, so that
///   content, too, batches with its neighbours (one such region at a time; content with a
///   program of its own falls back to the stencil buffer);
/// - any other region draws its stencil into one bit of the stencil buffer, but only once
///   something of its content is to be drawn; the bit is cleared only where an earlier
///   region left it set, and content of a plain region is culled to the stencil's box;
/// - a region with an empty stencil shows nothing (inverted: everything);
/// - triangles wholly outside the visible frame or the regions around them are dropped.
/// Up to `kMaxClipDepth` regions drawn into the stencil buffer (fewer when the context has
/// fewer stencil bits) can be open at once (further ones are reported once and do not clip).
/// A stencil with an alpha threshold below 1 is drawn with an alpha test (texels with alpha ≤
/// threshold are discarded). A clipping region inside a stencil adds its content to the
/// stencil unclipped.
///
/// Needs a current OpenGL context from the first `beginFrame` on (SdlGlView makes one).
class GlRenderer : public Renderer {
  public:
    static constexpr int kMaxClipDepth = 8;

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Starts recording a frame for `view` (frame size and viewport); with no view, the GL
    /// viewport as it stands, one design point a pixel.
    void beginFrame(const View* view);
    /// Draws the recorded frame: clears it to the view's clear colour (black without a view;
    /// the stencil too, when the frame uses it), then the commands in the game area, unless it is
    /// unchanged (see `setSkipsUnchangedFrames`); closes the frame's statistics (the caller swaps).
    void endFrame();
    /// Ends the recorded frame without drawing it (a step whose picture a later one replaces
    /// before anything is presented) and tells whether it differs from the frame recorded
    /// before it, drawn or not. Sends nothing to GL; closes the frame's statistics.
    bool endFrameUnshown();
    /// Frees the renderer's own GL objects; call while the context is still current.
    void releaseGl();

    /// While on, a frame that asks for exactly what the last frame drawn did (the same
    /// commands, vertices and projection, in the same context, with no picture uploaded and
    /// no texture or program made or deleted since) sends nothing to GL at `endFrame`, and
    /// `drewLastFrame` says so: the caller then has nothing new to present. Off by default;
    /// turned on by a caller that presents every frame drawn while it is on, so that the last
    /// one drawn is what the screen shows (frames drawn while it is off do not count: the
    /// first frame after turning it on is drawn). A view that reports its picture lost
    /// (SdlGlView) is drawn to again whatever its frame.
    void setSkipsUnchangedFrames(bool on) { skipsUnchanged_ = on; }
    /// False when the last `endFrame` found its frame unchanged and drew nothing.
    [[nodiscard]] bool drewLastFrame() const { return drewLastFrame_; }
    /// The next frame is drawn even when unchanged (to be read back, say).
    void redrawNextFrame() { shownValid_ = false; }

    void drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                       std::size_t count) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void beginClippedContent() override;
    void endClip() override;

    /// While on, the frame's statistics count the pixels its draws cover (a little work a
    /// submission). Off by default.
    void setCountsPixels(bool on) { countsPixels_ = on; }

    [[nodiscard]] int getDrawCallsLastFrame() const override { return last_.drawCalls; }
    [[nodiscard]] const GlRenderStats& getStatsLastFrame() const { return last_; }
    /// The current frame's figures so far (its draw calls are made at `endFrame`).
    [[nodiscard]] const GlRenderStats& getStatsThisFrame() const { return current_; }

  private:
    /// How an open clipping region clips.
    enum class ClipKind : std::uint8_t {
        Collecting,  ///< its stencil is being drawn
        None,        ///< not at all (an inverted empty stencil, or one too many levels)
        Nothing,     ///< everything away (an empty stencil)
        Rectangle,   ///< content scissored to its rectangle where it reaches out of it
        Stencil,     ///< through stencil bit `bit`, drawn when first needed
        Mask,        ///< its one textured quad sampled by the content's fragments
        Nested,      ///< opened while a stencil is drawn: its content joins that stencil
    };
    struct ClipLevel {
        ClipKind kind = ClipKind::Collecting;
        bool inverted = false;
        float alphaThreshold = 1.f;
        bool content = false;          // past beginClippedContent
        std::size_t stencilFirst = 0;  // its stencil's submissions in stencilSubmissions_ ...
        std::size_t stencilEnd = 0;    // ... up to here
        std::size_t stencilVertexFirst = 0;
        Rect bounds;         // of the stencil, design points
        bool drawn = false;  // its stencil is in the stencil buffer
        int bit = -1;
        // A mask: design point → place in its quad (0..1), its picture, the test.
        AffineTransform toMask;
        Rect maskRect;
        unsigned int maskTexture = 0;
        float maskThreshold = -1.f;
        // What the level changed, put back when it closes.
        bool hadClipRect = false;
        Rect clipRect;
        PixelRect scissor;
        Rect cullRect;
    };
    /// A triangle list drawn while a stencil is being collected.
    struct StencilSubmission {
        unsigned int texture;
        bool opaque;  // every texel fully opaque (untextured, too)
        ProgramState* program;
        std::size_t first;  // in stencilVertices_
        std::size_t count;
    };

    /// Where a texture's pictures are on the GL side.
    struct TextureRef {
        unsigned int name = 0;  // 0: nothing this backend can draw
        Vec2 offset{0.f, 0.f};  // picture texture coordinate → GL texture coordinate
        Vec2 scale{1.f, 1.f};
        bool opaque = false;
    };

    bool ensureGl();
    bool live() const;
    GlProgram* alphaTestProgram();
    GlProgram* maskedProgram();
    TextureRef textureRef(Texture* texture);
    GlProgram* customProgramFor(ProgramState* state);
    /// Appends triangles to the frame, in one draw with the draw before when they can.
    /// `texture` maps their texture coordinates (already mapped when its scale is none).
    /// With `mask`, one per vertex, they show only where their masks say.
    void appendDraw(GlCommand::Program kind, GlProgram* custom, ProgramState* state,
                    const TextureRef& texture, const Vertex* vertices, std::size_t count,
                    float alphaThreshold, const MaskVertex* mask = nullptr,
                    unsigned int maskTexture = 0, bool blended = true);
    /// Whether the untextured triangles `v` of one opaque colour cover every pixel of the
    /// game area.
    [[nodiscard]] bool coversGameArea(const Vertex* v, std::size_t count) const;
    /// The game area is cleared to `colour`; everything recorded so far goes (only outside
    /// any clipping region).
    void clearGameArea(Color4B colour);
    void setMasks(std::size_t first, std::size_t count, const MaskVertex* mask);
    /// Appends `count` vertices to the frame, a quad's shared corners once, their texture
    /// coordinates mapped through `offset` + uv × `scale`, and their indices, counted from
    /// `from` (the first one's place in its run); notes in `local_` where each of them went,
    /// relative to the first.
    void appendIndexed(const Vertex* v, std::size_t count, std::uint32_t from, Vec2 offset,
                       Vec2 scale);
    [[nodiscard]] bool becomesMask(ClipLevel& level, const StencilSubmission& s) const;
    [[nodiscard]] bool countsWhole(const ClipLevel& level, const StencilSubmission& s) const;
    void drawStencilOf(ClipLevel& level);
    void syncContentTest();
    /// Records the scissor triangles of box `box` need: clipped to `scissor` when they reach
    /// out of `clip` (with `hasClip`), else any scissor that holds them (the one in force when
    /// it does: a run inside a rectangle goes on across its edge).
    void syncScissor(const Rect& box, bool hasClip, const Rect& clip, const PixelRect& scissor);
    /// The pixels whose centres lie inside `design` (as the rasteriser would fill it).
    [[nodiscard]] PixelRect pixelsCovered(const Rect& design) const;
    [[nodiscard]] PixelRect toPixels(const Rect& design) const;
    void replay();
    /// What every end of a frame does last: the recording state reset, the statistics kept.
    void closeFrame();
    void useProgram(GlProgram* program);
    void bindTexture(unsigned int name);
    void bindMaskTexture(unsigned int name);
    void enableMaskArrays(bool on);

    std::uint64_t context_ = 0;
    std::unique_ptr<GlProgram> defaultProgram_;
    std::unique_ptr<GlProgram> alphaTestProgram_;
    int alphaThresholdLocation_ = -1;
    std::unique_ptr<GlProgram> maskedProgram_;
    bool alphaTestTried_ = false;  // the two are built when first needed
    bool maskedTried_ = false;
    std::unique_ptr<GlTexture> white_;
    unsigned int vbo_ = 0;
    unsigned int maskVbo_ = 0;
    unsigned int ibo_ = 0;

    // The frame being recorded, and the last one drawn.
    GlFrameList frame_;
    GlFrameList shown_;
    GlFrameList unshown_;          // the last frame ended unshown ...
    bool lastWasUnshown_ = false;  // ... when it is the last one recorded
    bool shownValid_ = false;
    std::uint64_t shownContext_ = 0;
    std::uint64_t shownChanges_ = 0;  // gl::resourceChanges() after it was drawn
    bool skipsUnchanged_ = false;
    bool drewLastFrame_ = false;
    bool recording_ = false;
    float scaleX_ = 1.f;  // design point → pixel
    float scaleY_ = 1.f;
    Vec2 originPx_;  // where design (0, 0) lands, in pixels
    Rect visible_;   // the frame, in design points
    std::vector<ClipLevel> clips_;
    int collecting_ = -1;  // the level whose stencil is being collected
    std::vector<StencilSubmission> stencilSubmissions_;
    std::vector<Vertex> stencilVertices_;
    std::vector<MaskVertex> masks_;  // scratch for the masks of a submission
    int activeMask_ = -1;            // the open level of kind Mask
    bool hasClipRect_ = false;  // an upright rectangle clips: `clipRect_`, in pixels `scissor_`
    Rect clipRect_;
    PixelRect scissor_;
    bool scissorWrittenOn_ = false;  // the scissor the commands so far leave in force
    PixelRect scissorWritten_;
    Rect cullRect_;
    int showNothing_ = 0;  // open levels with an empty stencil
    std::uint32_t bitsInUse_ = 0;
    std::array<Rect, kMaxClipDepth> dirty_{};  // where each bit may be set, design points
    std::array<bool, kMaxClipDepth> isDirty_{};
    bool testWritten_ = true;     // the last stencil state recorded is the content test ...
    std::uint32_t testBits_ = 0;  // ... with these bits and reference
    std::int32_t testRef_ = 0;
    int stencilBits_ = kMaxClipDepth;  // the context's, at most kMaxClipDepth
    bool reportedDepth_ = false;
    bool countsPixels_ = false;
    std::uint32_t segmentBase_ = 0;     // the vertex the indices being added count from
    std::vector<std::uint16_t> local_;  // scratch of appendIndexed
    double pixelsNow_ = 0.0;            // what the submission being appended covers
    std::vector<double> drawPixels_;    // what each command covers, while counting
    /// Adds the submission's pixels to the command it went into (the last).
    void notePixels();

    // GL state as last set.
    unsigned int boundProgram_ = 0;
    unsigned int boundTexture_ = 0;
    std::uint64_t boundTextureDeletions_ = 0;  // gl::textureDeletions() when it was bound
    unsigned int boundMaskTexture_ = 0;        // on texture unit 1
    std::uint64_t boundMaskDeletions_ = 0;
    bool maskArraysOn_ = false;
    std::uint64_t projectionSerial_ = 1;
    float appliedMvp_[16] = {};

    GlRenderStats current_;
    GlRenderStats last_;
    std::uint64_t framesEnded_ = 0;
};

}  // namespace engine
