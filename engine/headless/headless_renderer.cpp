/*
 * Counts the draw calls a batching renderer would need and, when recording, copies each submission
 * with its clip state. beginFrame resets the counters and endFrame publishes the total.
 */
#include "engine/headless/headless_renderer.h"

namespace engine {

void HeadlessRenderer::beginFrame() {
    submissions_.clear();
    calls_ = 0;
    clipDepth_ = 0;
    inStencil_ = false;
    // Makes the frame's first draw count even if it repeats the last frame's texture and program.
    batchOpen_ = false;
}

void HeadlessRenderer::endFrame() { lastFrameCalls_ = calls_; }

void HeadlessRenderer::drawTriangles(Texture* texture, ProgramState* program,
                                     const Vertex* vertices, std::size_t count) {
    // An empty draw neither counts nor breaks the batch.
    if (!vertices || count == 0) return;
    // Counted the way a batching renderer would draw them.
    if (!batchOpen_ || texture != lastTexture_ || program != lastProgram_) ++calls_;
    batchOpen_ = true;
    lastTexture_ = texture;
    lastProgram_ = program;
    if (recording_)
        submissions_.push_back({texture, program, std::vector<Vertex>(vertices, vertices + count),
                                clipDepth_, inStencil_});
}

void HeadlessRenderer::beginStencil(float, bool) {
    ++clipDepth_;
    inStencil_ = true;
    // Stencil changes split batches, so the next draw counts anew.
    batchOpen_ = false;
}

void HeadlessRenderer::beginClippedContent() {
    inStencil_ = false;
    batchOpen_ = false;
}

void HeadlessRenderer::endClip() {
    if (clipDepth_ > 0) --clipDepth_;
    batchOpen_ = false;
}

}  // namespace engine
