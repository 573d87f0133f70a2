#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/sdl_gl/shelf_packer.h"

namespace engine {

/// One big GL texture that many pictures share, so that drawing different pictures one
/// after another needs no texture change. Each picture sits with a one-pixel frame of its
/// own edge pixels around it, so linear filtering at its edge reads what a texture of its
/// own (clamped to its edge) would.
///
/// Pictures placed before a GL context exists wait in memory and go up with the page when
/// it is first bound; a page belongs to the context it went up in and is useless once that
/// context is gone. Main thread only.
class GlAtlasPage {
  public:
    GlAtlasPage(int width, int height);
    ~GlAtlasPage();
    GlAtlasPage(const GlAtlasPage&) = delete;
    GlAtlasPage& operator=(const GlAtlasPage&) = delete;

    struct Place {
        int x = 0;  ///< the picture's top-left pixel in the page, y from the top
        int y = 0;
    };
    /// Puts a `w` × `h` straight RGBA8 picture (row 0 at the top) in the page; none when it
    /// does not fit, or the page cannot take pictures any more.
    std::optional<Place> place(int w, int h, const std::uint8_t* rgba);
    /// Gives the place of a picture back.
    void release(const Place& at, int w);

    /// The GL texture in the current context, uploading what waits first; 0 when the page
    /// belongs to another context or cannot be made.
    unsigned int name();
    /// Whether the page can still be drawn from and take pictures.
    [[nodiscard]] bool isUsable() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool isEmpty() const { return packer_.empty(); }

  private:
    /// A picture with its frame, waiting for the page to go up.
    struct Block {
        int x;  // top-left of the frame
        int y;
        int w;  // with the frame
        int h;
        std::vector<std::uint8_t> rgba;
    };
    bool upload();
    /// Sends a waiting picture with its frame.
    void write(const Block& b);
    /// Sends a `w` x `h` picture to the page that is up, its frame's top-left at `x`, `y`,
    /// framing it on the way (no framed copy of the whole picture is made).
    void writeFramed(int x, int y, int w, int h, const std::uint8_t* rgba);

    int width_;
    int height_;
    ShelfPacker packer_;
    std::vector<Block> waiting_;
    unsigned int name_ = 0;
    std::uint64_t context_ = 0;
    bool failed_ = false;
};

/// The pages every GL texture of the program shares (see GlTexture). Pictures larger than
/// `kMaxSide` on a side get textures of their own.
class GlAtlas {
  public:
    /// Size of a page, in pixels (less when the driver's largest texture is smaller). Not
    /// square: the game's pictures and texts fill 600 to 900 rows of it, and a software
    /// rasteriser spends time on every pixel of a page when it is made (about 10 ms for 2048
    /// x 2048), which the first frame waits for.
    static constexpr int kPageWidth = 2048;
    static constexpr int kPageHeight = 1536;
    /// Largest side of a picture that goes into a page, in pixels.
    static constexpr int kMaxSide = 1024;
    /// Pages at most; pictures beyond get textures of their own.
    static constexpr std::size_t kMaxPages = 4;

    static GlAtlas& shared();

    struct Slot {
        std::shared_ptr<GlAtlasPage> page;
        GlAtlasPage::Place at;
    };
    /// A place for a straight RGBA8 picture (row 0 at the top) in the first page with room,
    /// opening a page when none has; none when it is too large or no page takes it.
    std::optional<Slot> place(int w, int h, const std::uint8_t* rgba);
    [[nodiscard]] std::size_t pageCount() const { return pages_.size(); }
    /// Makes the GL texture of the page the next pictures go to (opening the first page when
    /// there is none), so that they go up as they are placed instead of at the first frame
    /// that draws them: for a caller with time on its hands, such as one waiting for pictures
    /// that decode on other threads. Nothing without a current context.
    void prepare();

  private:
    /// A new page: kPageWidth x kPageHeight, each no larger than the driver's largest texture.
    [[nodiscard]] static std::shared_ptr<GlAtlasPage> newPage();

    std::vector<std::shared_ptr<GlAtlasPage>> pages_;
};

}  // namespace engine
