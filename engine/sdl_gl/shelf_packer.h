#pragma once

#include <optional>
#include <vector>

namespace engine {

/// Hands out rectangles of a width × height area on shelves: rows of one height, filled
/// from the left, opened one above the other as needed (heights rounded up to
/// `kShelfStep`, so rectangles of similar heights share one). A rectangle given back leaves
/// a gap its shelf fills again; an emptied shelf at the top closes. Pure bookkeeping: no
/// pixels.
class ShelfPacker {
  public:
    /// Shelf heights are multiples of this, in pixels.
    static constexpr int kShelfStep = 8;

    struct Place {
        int x = 0;
        int y = 0;
    };

    ShelfPacker(int width, int height);

    /// Room for a `w` × `h` rectangle (its top-left corner, y counted from the top), or none
    /// when it does not fit anywhere.
    std::optional<Place> allocate(int w, int h);
    /// Gives back a rectangle `allocate` handed out (anything else is ignored).
    void release(int x, int y, int w);
    /// Whether nothing is handed out.
    [[nodiscard]] bool empty() const { return handedOut_ == 0; }

  private:
    struct Span {
        int x;
        int width;
    };
    struct Shelf {
        int y;
        int height;
        std::vector<Span> free;  // sorted by x, never touching
    };
    static std::optional<int> take(Shelf& shelf, int w);
    static bool isEmpty(const Shelf& shelf, int width);

    int width_;
    int height_;
    int top_ = 0;  // rows used by the shelves so far
    int handedOut_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
