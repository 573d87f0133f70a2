#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/renderer.h"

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
    int programChanges = 0;    ///< glUseProgram calls
    int textureChanges = 0;    ///< glBindTexture calls
};

/// The OpenGL renderer: design points to clip space through the view's viewport (the
/// no-border design rectangle may overflow the frame), premultiplied-alpha blending
/// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) of straight textures and colours, and batching:
/// consecutive submissions with the same texture, program state and clipping are one draw
/// call.
///
/// Programs (see engine/core/shader.h for the names the engine binds): a node's program
/// state is compiled on first use from its sources; a program that fails to compile or
/// link is reported once on stderr and the node draws with the default program. Every vec3
/// uniform of the state is set before its triangles are drawn. Desktop GL compiles the
/// sources as GLSL 1.20 with lowp/mediump/highp defined away, so GLSL ES 1.00 text works
/// unchanged as long as its `precision` statements sit behind `#ifdef GL_ES`.
///
/// Clipping uses one stencil bit per nesting level, up to `kMaxClipDepth` levels (deeper
/// regions are reported once and do not clip). A stencil with an alpha threshold below 1
/// is drawn with an alpha test (texels with alpha ≤ threshold are discarded).
///
/// Needs a current OpenGL context from the first `beginFrame` on (SdlGlView makes one).
class GlRenderer : public Renderer {
  public:
    static constexpr int kMaxClipDepth = 8;

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Clears the frame to black and sets the projection from `view` (frame size and
    /// viewport); with no view, the GL viewport as it stands, one design point a pixel.
    void beginFrame(const View* view);
    /// Draws what is still batched and closes the frame's statistics (the caller swaps).
    void endFrame();
    /// Frees the renderer's own GL objects; call while the context is still current.
    void releaseGl();

    void drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                       std::size_t count) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void beginClippedContent() override;
    void endClip() override;

    [[nodiscard]] int getDrawCallsLastFrame() const override { return last_.drawCalls; }
    [[nodiscard]] const GlRenderStats& getStatsLastFrame() const { return last_; }
    /// The current frame's figures so far.
    [[nodiscard]] const GlRenderStats& getStatsThisFrame() const { return current_; }

  private:
    struct ClipLevel {
        bool inverted = false;
        float alphaThreshold = 1.f;
    };

    bool ensureGl();
    void flush();
    GlProgram* programFor(ProgramState* state);
    void useProgram(GlProgram* program);
    void bindTexture(unsigned int name);
    void applyContentTest();

    std::uint64_t context_ = 0;
    std::unique_ptr<GlProgram> defaultProgram_;
    std::unique_ptr<GlProgram> alphaTestProgram_;
    int alphaThresholdLocation_ = -1;
    std::unique_ptr<GlTexture> white_;
    unsigned int vbo_ = 0;

    // The open batch.
    std::vector<Vertex> batch_;
    Texture* batchTexture_ = nullptr;
    unsigned int batchTextureName_ = 0;
    ProgramState* batchState_ = nullptr;

    // GL state as last set.
    unsigned int boundProgram_ = 0;
    unsigned int boundTexture_ = 0;
    std::uint64_t boundTextureDeletions_ = 0;  // gl::textureDeletions() when it was bound
    float mvp_[16] = {};
    std::uint64_t projectionSerial_ = 1;

    std::vector<ClipLevel> clips_;
    int ignoredClips_ = 0;  // regions past the deepest level, which do not clip
    bool stencilPass_ = false;
    bool reportedDepth_ = false;

    GlRenderStats current_;
    GlRenderStats last_;
};

}  // namespace engine
