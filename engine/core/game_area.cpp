#include "engine/core/game_area.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect fitDesignAspect(const Size& frame, const Size& design) {
    if (frame.width <= 0.f || frame.height <= 0.f || design.width <= 0.f || design.height <= 0.f)
        return Rect(0.f, 0.f, std::max(frame.width, 0.f), std::max(frame.height, 0.f));
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    // Whole pixels, never more than the frame: the side that fills the frame stays exact.
    const float w = std::clamp(std::round(design.width * scale), 1.f, frame.width);
    const float h = std::clamp(std::round(design.height * scale), 1.f, frame.height);
    return Rect(std::floor((frame.width - w) * 0.5f), std::floor((frame.height - h) * 0.5f), w, h);
}

bool isInsideArea(const Rect& area, float frameHeight, const Vec2& pixelTopLeft) {
    const float yUp = frameHeight - pixelTopLeft.y;
    return pixelTopLeft.x >= area.getMinX() && pixelTopLeft.x < area.getMaxX() &&
           yUp > area.getMinY() && yUp <= area.getMaxY();
}

Size fitWithin(const Size& asked, const Size& limit) {
    if (limit.width <= 0.f || limit.height <= 0.f || asked.width <= 0.f || asked.height <= 0.f)
        return asked;
    if (asked.width <= limit.width && asked.height <= limit.height) return asked;
    // The side that limits takes the limit exactly; the other follows, rounded down.
    constexpr float kSlack = 1e-3f;  // of a unit, against rounding just below a whole one
    if (limit.width * asked.height <= limit.height * asked.width)
        return Size(std::floor(limit.width),
                    std::clamp(std::floor(asked.height * limit.width / asked.width + kSlack), 1.f,
                               limit.height));
    return Size(std::clamp(std::floor(asked.width * limit.height / asked.height + kSlack), 1.f,
                           limit.width),
                std::floor(limit.height));
}

}  // namespace engine
