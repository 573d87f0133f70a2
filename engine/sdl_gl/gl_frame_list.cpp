/*
 * Empties a frame's lists for the next recording and tells whether two frames ask the same of GL,
 * which lets the renderer leave out a replay.
 */
#include "engine/sdl_gl/gl_frame_list.h"

#include <cstring>

namespace engine {

// The projection in mvp is left as it was.
void GlFrameList::clear() {
    frameWidth = frameHeight = 0;
    area = {};
    clearColor = {0, 0, 0};
    hasAreaColor = false;
    areaColor = {0, 0, 0};
    usesStencil = false;
    vertices.clear();
    indices.clear();
    maskVertices.clear();
    commands.clear();
    uniforms.clear();
}

namespace {

/// Plain data compared byte for byte (the element types have no padding).
template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Equal sizes come first, so memcmp stays within both lists; empty ones never reach it, as
    // their data() may be null. Being bytewise, it takes 0.0 and -0.0 as different.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool GlFrameList::sameAs(const GlFrameList& other) const {
    if (frameWidth != other.frameWidth || frameHeight != other.frameHeight ||
        !(area == other.area) || !(clearColor == other.clearColor) ||
        hasAreaColor != other.hasAreaColor || !(areaColor == other.areaColor) ||
        usesStencil != other.usesStencil || commands != other.commands ||
        uniforms != other.uniforms)
        return false;
    for (int i = 0; i < 16; ++i)
        if (mvp[i] != other.mvp[i]) return false;
    return sameBytes(vertices, other.vertices) && sameBytes(indices, other.indices) &&
           sameBytes(maskVertices, other.maskVertices);
}

}  // namespace engine
