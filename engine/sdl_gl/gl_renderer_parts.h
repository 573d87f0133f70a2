#pragma once

#include <cstddef>

#include "engine/sdl_gl/gl_renderer.h"

// The values the renderer's three files share: its recording (gl_renderer.cpp), its clip stack
// (gl_clip_stack.cpp) and its command replay (gl_command_replay.cpp).

namespace engine::gl_parts {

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

}  // namespace engine::gl_parts
