/*
 * Packs many pictures into a few large GL textures. The atlas offers a picture to its pages in
 * turn, and the page's packer finds room for it with its frame. A page without a texture yet keeps
 * framed copies in memory; the first successful name() call in a context creates the texture and
 * sends them, and from then on pictures go up as they are placed. A page works only in the context
 * it went up in, so every path checks the current context before it touches GL.
 */
#include "engine/sdl_gl/gl_atlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/sdl_gl/gl_functions.h"

namespace engine {

namespace {

/// `w` × `h` pixels with a one-pixel frame repeating their edge.
std::vector<std::uint8_t> framed(int w, int h, const std::uint8_t* rgba) {
    const int fw = w + 2;
    const int fh = h + 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4);
    for (int y = 0; y < fh; ++y) {
        // Clamping repeats the edge: for a width of 3, output columns 0 to 4 read source columns
        // 0, 0, 1, 2, 2, and rows work the same way.
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < fw; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            std::memcpy(&out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(fw) +
                              static_cast<std::size_t>(x)) *
                             4],
                        &rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(sx)) *
                              4],
                        4);
        }
    }
    return out;
}

}  // namespace

GlAtlasPage::GlAtlasPage(int width, int height)
    : width_(width), height_(height), packer_(width, height) {}

GlAtlasPage::~GlAtlasPage() {
    // Names are only meaningful in their own context: deleting this one in another could destroy
    // an unrelated texture there.
    if (name_ != 0 && context_ == gl::currentContext()) {
        const GLuint n = name_;
        glDeleteTextures(1, &n);
        gl::noteTextureDeleted();
    }
}

// A page that has not gone up yet belongs to no context and is usable in whichever comes first.
bool GlAtlasPage::isUsable() const {
    return !failed_ && (name_ == 0 || context_ == gl::currentContext());
}

std::optional<GlAtlasPage::Place> GlAtlasPage::place(int w, int h, const std::uint8_t* rgba) {
    if (!rgba || w <= 0 || h <= 0 || !isUsable()) return std::nullopt;
    const std::optional<ShelfPacker::Place> p = packer_.allocate(w + 2, h + 2);
    if (!p) return std::nullopt;
    // The usability check above ensures that the page's own context is current here. A page still
    // waiting has to copy, since the caller's pixels are not kept.
    if (name_ != 0)
        writeFramed(p->x, p->y, w, h, rgba);
    else
        waiting_.push_back(Block{p->x, p->y, w + 2, h + 2, framed(w, h, rgba)});
    // Steps over the frame: a 10 x 10 picture takes 12 x 12 in the packer, and the caller is told
    // where its own first pixel is. release undoes this step.
    return Place{p->x + 1, p->y + 1};
}

// `w` must be the width given to place, because the packer is told the framed width, `w + 2`.
void GlAtlasPage::release(const Place& at, int w) {
    // A picture that never went up must not go up later over whatever takes its place.
    std::erase_if(waiting_, [&](const Block& b) { return b.x == at.x - 1 && b.y == at.y - 1; });
    packer_.release(at.x - 1, at.y - 1, w + 2);
}

unsigned int GlAtlasPage::name() {
    if (name_ != 0) return context_ == gl::currentContext() ? name_ : 0;
    // Having no context is not a failure: the pictures keep waiting and a later call can still
    // send them.
    if (failed_ || gl::currentContext() == 0) return 0;
    return upload() ? name_ : 0;
}

bool GlAtlasPage::upload() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width_ > maxSize || height_ > maxSize) {
        logLine("picture page of %d x %d pixels is larger than the driver's %d", width_, height_,
                maxSize);
        // Final for this page: it takes no more pictures, and those waiting are dropped.
        failed_ = true;
        waiting_.clear();
        return false;
    }
    const GLuint n = gl::makeLinearTexture(width_, height_, nullptr);
    // Here nothing is marked or dropped, so the next name() call tries again.
    if (n == 0) return false;
    // The name has to be set before the loop, since write binds it.
    name_ = n;
    context_ = gl::currentContext();
    for (const Block& b : waiting_) write(b);
    waiting_.clear();
    waiting_.shrink_to_fit();
    return true;
}

void GlAtlasPage::writeFramed(int x, int y, int w, int h, const std::uint8_t* rgba) {
    GLint previous = 0;
    // The caller's texture binding is put back at the end, so placing a picture between draws does
    // not change what is bound. The unpack alignment is not restored and stays at 1.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The picture as it is, then its frame: the rows above and below (corners included) and
    // the columns beside it, each a copy of the edge next to it.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x + 1, y + 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const auto pixel = [&](int px, int py) {
        return rgba + (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(px)) *
                          4;
    };
    // One buffer serves both loops, so it must hold the longer of a framed row and a plain column:
    // 50 pixels for a 10 x 50 picture.
    std::vector<std::uint8_t> edge(static_cast<std::size_t>(std::max(w + 2, h)) * 4);
    // (the picture's row or column copied, where its copy goes)
    for (const auto& [row, at] : {std::pair{0, y}, std::pair{h - 1, y + h + 1}}) {
        // Corner, row, corner: the end pixels are doubled to fill the frame's corners, so the
        // columns below need only `h` pixels.
        std::memcpy(edge.data(), pixel(0, row), 4);
        std::memcpy(edge.data() + 4, pixel(0, row), static_cast<std::size_t>(w) * 4);
        std::memcpy(edge.data() + (static_cast<std::size_t>(w) + 1) * 4, pixel(w - 1, row), 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, at, w + 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
    for (const auto& [column, at] : {std::pair{0, x}, std::pair{w - 1, x + w + 1}}) {
        for (int r = 0; r < h; ++r)
            std::memcpy(edge.data() + static_cast<std::size_t>(r) * 4, pixel(column, r), 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at, y + 1, 1, h, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
    gl::noteResourceChange();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void GlAtlasPage::write(const Block& b) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.w, b.h, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
    gl::noteResourceChange();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// Lives until the program exits, when the context may be gone already; the page's destructor
// checks for that.
GlAtlas& GlAtlas::shared() {
    static GlAtlas atlas;
    return atlas;
}

std::optional<GlAtlas::Slot> GlAtlas::place(int w, int h, const std::uint8_t* rgba) {
    if (w > kMaxSide || h > kMaxSide) return std::nullopt;
    // Pages of a context that is gone take nothing more; their pictures keep them alive.
    std::erase_if(pages_, [](const std::shared_ptr<GlAtlasPage>& p) { return !p->isUsable(); });
    for (const std::shared_ptr<GlAtlasPage>& page : pages_)
        if (auto at = page->place(w, h, rgba)) return Slot{page, *at};
    // Checked only after the open pages were tried, so at the limit they still fill up.
    if (pages_.size() >= kMaxPages) return std::nullopt;
    pages_.push_back(newPage());
    // Even an empty page can refuse: with a driver limit of 1024 the page is 1024 wide, and a
    // picture of that width needs 1026 with its frame.
    if (auto at = pages_.back()->place(w, h, rgba)) return Slot{pages_.back(), *at};
    return std::nullopt;
}

std::shared_ptr<GlAtlasPage> GlAtlas::newPage() {
    int width = kPageWidth;
    int height = kPageHeight;
    if (gl::currentContext() != 0) {
        // A driver that takes less gets pages of its size (a page made before any context
        // assumes the usual size).
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (maxSize > 0) {
            width = std::min(width, static_cast<int>(maxSize));
            height = std::min(height, static_cast<int>(maxSize));
        }
    }
    return std::make_shared<GlAtlasPage>(width, height);
}

void GlAtlas::prepare() {
    if (gl::currentContext() == 0) return;
    std::erase_if(pages_, [](const std::shared_ptr<GlAtlasPage>& p) { return !p->isUsable(); });
    if (pages_.empty()) pages_.push_back(newPage());
    // Called for its upload, not its result: a page already up is left as it is.
    pages_.back()->name();
}

}  // namespace engine
