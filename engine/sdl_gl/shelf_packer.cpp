#include "engine/sdl_gl/shelf_packer.h"

#include <algorithm>

namespace engine {

namespace {

/// A shelf may waste this much of its height on a lower rectangle before a new one opens.
int tolerableHeight(int h) { return h + std::max(ShelfPacker::kShelfStep, h / 2); }

}  // namespace

ShelfPacker::ShelfPacker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

std::optional<int> ShelfPacker::take(Shelf& shelf, int w) {
    for (std::size_t i = 0; i < shelf.free.size(); ++i) {
        Span& s = shelf.free[i];
        if (s.width < w) continue;
        const int x = s.x;
        s.x += w;
        s.width -= w;
        if (s.width == 0) shelf.free.erase(shelf.free.begin() + static_cast<std::ptrdiff_t>(i));
        return x;
    }
    return std::nullopt;
}

bool ShelfPacker::isEmpty(const Shelf& shelf, int width) {
    return shelf.free.size() == 1 && shelf.free[0].x == 0 && shelf.free[0].width == width;
}

std::optional<ShelfPacker::Place> ShelfPacker::allocate(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
    // The lowest shelf that holds it without wasting much, ...
    auto tryShelves = [&](int maxHeight) -> std::optional<Place> {
        Shelf* best = nullptr;
        for (Shelf& s : shelves_) {
            if (s.height < h || s.height > maxHeight) continue;
            const bool room = std::any_of(s.free.begin(), s.free.end(),
                                          [w](const Span& f) { return f.width >= w; });
            if (room && (!best || s.height < best->height)) best = &s;
        }
        if (!best) return std::nullopt;
        ++handedOut_;
        return Place{*take(*best, w), best->y};
    };
    if (auto p = tryShelves(tolerableHeight(h))) return p;
    // ... else a new shelf, ...
    const int shelfHeight = std::min(height_, (h + kShelfStep - 1) / kShelfStep * kShelfStep);
    if (top_ + shelfHeight <= height_) {
        Shelf s{top_, shelfHeight, {{0, width_}}};
        top_ += shelfHeight;
        const int x = *take(s, w);
        shelves_.push_back(std::move(s));
        ++handedOut_;
        return Place{x, shelves_.back().y};
    }
    // ... else any shelf tall enough.
    return tryShelves(height_);
}

void ShelfPacker::release(int x, int y, int w) {
    auto it =
        std::find_if(shelves_.begin(), shelves_.end(), [y](const Shelf& s) { return s.y == y; });
    if (it == shelves_.end() || w <= 0 || x < 0 || x + w > width_) return;
    std::vector<Span>& f = it->free;
    auto at = std::lower_bound(f.begin(), f.end(), x,
                               [](const Span& s, int value) { return s.x < value; });
    // Not something handed out: overlaps what is free already.
    if (at != f.end() && at->x < x + w) return;
    if (at != f.begin() && std::prev(at)->x + std::prev(at)->width > x) return;
    at = f.insert(at, Span{x, w});
    --handedOut_;
    if (std::next(at) != f.end() && at->x + at->width == std::next(at)->x) {
        at->width += std::next(at)->width;
        f.erase(std::next(at));
    }
    if (at != f.begin() && std::prev(at)->x + std::prev(at)->width == at->x) {
        std::prev(at)->width += at->width;
        f.erase(at);
    }
    // Empty shelves at the top close, so the rows can take any height again.
    while (!shelves_.empty() && isEmpty(shelves_.back(), width_)) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

}  // namespace engine
