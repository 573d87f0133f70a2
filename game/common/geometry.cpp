#include "game/common/geometry.h"

#include <cmath>

#include "game/common/angles.h"

bool isPointInTriangle(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b,
                       const engine::Vec2& c) {
    // The products are taken in double precision: a product of two floats is exact there, so
    // the two terms of each difference below round alike whenever they are equal, and a point
    // on an axis-parallel edge (the horizontal diagonal of a point's diamond) gives exactly 0.
    const double ex = c.x - a.x, ey = c.y - a.y;
    const double fx = b.x - a.x, fy = b.y - a.y;
    const double gx = p.x - a.x, gy = p.y - a.y;
    const double ee = ex * ex + ey * ey;
    const double ef = ex * fx + ey * fy;
    const double eg = ex * gx + ey * gy;
    const double ff = fx * fx + fy * fy;
    const double fg = fx * gx + fy * gy;
    const double denominator = ee * ff - ef * ef;
    // A flat triangle has no inside; without this the division below yields inf or NaN.
    if (denominator == 0.0) return false;
    const double inv = 1.0 / denominator;
    const double u = (ff * eg - ef * fg) * inv;
    const double v = (ee * fg - ef * eg) * inv;
    return u > 0.0 && v > 0.0 && u + v < 1.0;
}

bool isPointInDiamond(const engine::Vec2& p, const engine::Vec2& left, const engine::Vec2& top,
                      const engine::Vec2& right, const engine::Vec2& bottom) {
    const double halfWidth = (static_cast<double>(right.x) - left.x) / 2.0;
    const double halfHeight = (static_cast<double>(top.y) - bottom.y) / 2.0;
    if (!(halfWidth > 0.0) || !(halfHeight > 0.0)) return false;
    const double dx =
        std::fabs(static_cast<double>(p.x) - (static_cast<double>(left.x) + halfWidth));
    const double dy =
        std::fabs(static_cast<double>(p.y) - (static_cast<double>(bottom.y) + halfHeight));
    // |dx| / hw + |dy| / hh < 1, multiplied out so that no division rounds.
    return dx * halfHeight + dy * halfWidth < halfWidth * halfHeight;
}

float getAngleDegree(const engine::Vec2& from, const engine::Vec2& to) {
    const double dx = static_cast<double>(to.x - from.x);
    const double dy = static_cast<double>(to.y - from.y);
    float angle = static_cast<float>(std::atan2(dy, dx) * kDegreesPerRadian);
    if (angle <= 0.f) angle += 360.f;
    return angle;
}

engine::Vec2 getRotatedPoint(const engine::Vec2& point, const engine::Vec2& pivot, float angle) {
    const float radians = angle * kRadiansPerDegree;
    const double c = std::cos(static_cast<double>(radians));
    const double s = std::sin(static_cast<double>(radians));
    const float dx = point.x - pivot.x;
    const float dy = point.y - pivot.y;
    const double x = static_cast<double>(pivot.x) + c * dx - s * dy;
    const double y = static_cast<double>(pivot.y) + s * dx + c * dy;
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}
