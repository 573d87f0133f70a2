#pragma once

#include <vector>

#include "engine/core/renderer.h"

namespace engine {

/// A renderer that draws nothing but keeps what a frame submitted, so tests can look at
/// what would be on screen (which textures, how many vertices, clip nesting).
class HeadlessRenderer : public Renderer {
  public:
    struct Submission {
        Texture* texture;  // not owned; valid only while the frame's nodes live
        ProgramState* program;
        std::vector<Vertex> vertices;
        int clipDepth;
        bool stencil;  // drawn into a clipping stencil
    };

    void drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                       std::size_t count) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void beginClippedContent() override;
    void endClip() override;
    [[nodiscard]] int getDrawCallsLastFrame() const override { return lastFrameCalls_; }

    /// Starts a new frame: forgets the submissions of the previous one.
    void beginFrame();
    void endFrame();
    /// Whether submissions are kept (off: only counted, for long automated runs).
    void setRecording(bool on) { recording_ = on; }
    [[nodiscard]] const std::vector<Submission>& submissions() const { return submissions_; }

  private:
    std::vector<Submission> submissions_;
    bool recording_ = true;
    int clipDepth_ = 0;
    bool inStencil_ = false;
    int calls_ = 0;
    int lastFrameCalls_ = 0;
    Texture* lastTexture_ = nullptr;
    ProgramState* lastProgram_ = nullptr;
    bool batchOpen_ = false;
};

}  // namespace engine
