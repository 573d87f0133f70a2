/*
 * Value types for 2D geometry and colour, and the affine matrix that places one coordinate space
 * inside another. Vec2 and Size make up Rect, and AffineTransform maps points, directions and
 * whole rectangles; transforms chain with operator* and are undone with inverted(). Nothing here
 * shares state or owns memory, so instances are copied freely. By default colours are white and a
 * transform is the identity.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

/// A 2D point or vector of floats (design points unless said otherwise).
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise of this vector with y up: (1, 0) cross (0, 1) is 1,
    // and swapping the two gives -1.
    [[nodiscard]] constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
};

/// A 3D vector of floats (shader uniforms).
struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    constexpr bool operator==(const Vec3&) const = default;
};

/// Width and height of floats.
struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

/// Axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    // Edges are not reordered for a negative size: a width of -5 at x 10 gives a minimum of 10 and
    // a maximum of 5, and containsPoint then accepts no point.
    [[nodiscard]] constexpr float getMinX() const { return origin.x; }
    [[nodiscard]] constexpr float getMaxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    [[nodiscard]] constexpr float getMinY() const { return origin.y; }
    [[nodiscard]] constexpr float getMaxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    /// Edges count as inside.
    [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the answer. The comparisons are strict, so
        // rectangles that merely touch do intersect, such as x ranges 0..10 and 10..20 with
        // overlapping y ranges.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// 8-bit RGB colour (node tints).
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
};
// Defined after the struct because Color3B is incomplete inside its own body; inline lets every
// source file that includes the header share one definition.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

/// 8-bit RGBA colour.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

/// Float RGBA colour, each channel 0..1.
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(Color4B c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F&) const = default;
};

/// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. There is no constructor,
    // so braces fill the fields in exactly this order, which the functions below depend on.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) {
        return {1.f, 0.f, 0.f, 1.f, x, y};
    }
    static constexpr AffineTransform scaling(float sx, float sy) {
        return {sx, 0.f, 0.f, sy, 0.f, 0.f};
    }
    /// Turns clockwise by `degrees` (the engine's positive direction, y pointing up).
    static AffineTransform rotationClockwise(float degrees);
    /// (x, y) → (x + tan(skewX)·y, y + tan(skewY)·x), angles in degrees.
    static AffineTransform skew(float skewXDegrees, float skewYDegrees);

    /// this · o: applies o first, then this.
    [[nodiscard]] constexpr AffineTransform operator*(const AffineTransform& o) const {
        // translation(10, 0) * scaling(2, 2) sends (1, 1) to (2, 2) and then to (12, 2); the
        // opposite order would give (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// Applies only the linear part (directions, not points).
    [[nodiscard]] constexpr Vec2 applyToVector(Vec2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    /// Axis-aligned box of the transformed rectangle.
    [[nodiscard]] Rect applyToRect(const Rect& r) const;
    /// Inverse; a singular transform (a zero scale) inverts to identity-like zero map.
    [[nodiscard]] AffineTransform inverted() const;
    constexpr bool operator==(const AffineTransform&) const = default;
};

inline AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Negated because a positive angle in the standard matrix turns counter-clockwise with y up.
    // For 90 degrees the sine is -1, so (1, 0) goes to about (0, -1).
    const double r = -static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const auto cs = static_cast<float>(std::cos(r));
    const auto sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0.f, 0.f};
}

inline AffineTransform AffineTransform::skew(float skewXDegrees, float skewYDegrees) {
    const double k = 3.14159265358979323846 / 180.0;
    // The second field takes the y skew and the third the x skew. With skewX 45 and skewY 0, (0,
    // 1) goes to about (1, 1).
    return {1.f,
            static_cast<float>(std::tan(skewYDegrees * k)),
            static_cast<float>(std::tan(skewXDegrees * k)),
            1.f,
            0.f,
            0.f};
}

inline Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since after a turn or skew any of them can be outermost. A 10
    // by 4 rectangle at the origin, turned 90 degrees clockwise, becomes a box at (0, -10), 4 wide
    // and 10 high.
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

inline AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // Avoids dividing by zero. The result sends every point to (0, 0).
    if (det == 0.f) return {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    const float inv = 1.f / det;
    // The last two terms undo the translation through the inverted linear part. For x' = 2x + 10
    // and y' = 2y the determinant is 4, giving a scale of 0.5 and a tx of -5, so x' = 12 maps back
    // to 1.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

/// Linear interpolation helpers used by the actions.
constexpr float lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace engine
