#include "game/obstacles/obstacle_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "game/obstacles/obstacle_piece.h"

using engine::Vec2;

int getOrientation(const Vec2& p, const Vec2& q, const Vec2& r) {
    // Each product is kept in a float of its own, as is the difference.
    const float a = (q.y - p.y) * (r.x - q.x);
    const float b = (q.x - p.x) * (r.y - q.y);
    const float value = a - b;
    // Cutting towards zero in floats gives the same answer as converting to an integer, but
    // cannot overflow for huge values; a NaN (from infinite input) counts as collinear.
    const float whole = std::trunc(value);
    if (std::isnan(whole) || whole == 0.f) return 0;
    return whole > 0.f ? 1 : 2;
}

bool isOnSegment(const Vec2& p, const Vec2& q, const Vec2& r) {
    return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
           q.y >= std::min(p.y, r.y);
}

bool isSegmentCross(const Vec2& p1, const Vec2& q1, const Vec2& p2, const Vec2& q2) {
    const int o1 = getOrientation(p1, q1, p2);
    const int o2 = getOrientation(p1, q1, q2);
    const int o3 = getOrientation(p2, q2, p1);
    const int o4 = getOrientation(p2, q2, q1);

    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && isOnSegment(p1, p2, q1)) return true;
    if (o2 == 0 && isOnSegment(p1, q2, q1)) return true;
    if (o3 == 0 && isOnSegment(p2, p1, q2)) return true;
    if (o4 == 0 && isOnSegment(p2, q1, q2)) return true;
    return false;
}

CollideSegment getPieceFieldSegment(const ObstaclePiece* piece) {
    if (!piece || !piece->getParent()) return {};
    const engine::Node* obstacle = piece->getParent();
    const engine::AffineTransform toField =
        obstacle->getNodeToParentTransform() * piece->getNodeToParentTransform();
    const float w = piece->getContentSize().width;
    const float midY = piece->getContentSize().height * 0.5f;
    return {toField.apply({0.f, midY}), toField.apply({w, midY})};
}
