#include "engine/sdl_gl/gl_frame_list.h"

namespace engine {

void GlFrameList::clear() {
    frameWidth = frameHeight = 0;
    usesStencil = false;
    vertices.clear();
    maskVertices.clear();
    commands.clear();
    uniforms.clear();
}

}  // namespace engine
