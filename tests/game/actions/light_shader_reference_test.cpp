// The maths of the two colour-shift fragment stages, worked on the CPU step by step as
// the programs do it, against the colours they are meant to give. The same colours are
// checked on screen by the rendering test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace {

// Feeds a table of vertex colours, texels and shifts through CPU copies of the RGB and HSV colour
// programs and compares the premultiplied results. Both programs first multiply vertex colour by
// texel, with alpha still straight, then shift, and multiply by alpha last. The HSV path goes
// through rgb2hsv and hsv2rgb in between, with hue counted in turns, so 1 is the full circle.
// Nothing is shared between rows.
struct Rgba {
    float r, g, b, a;
};

struct V3 {
    float x, y, z;
};

struct V4 {
    float x, y, z, w;
};

float mix(float a, float b, float t) { return a * (1.f - t) + b * t; }
// Gives 1 on equality, so ties in rgb2hsv take the second argument of mix.
float step(float edge, float x) { return x < edge ? 0.f : 1.f; }
// Using floor keeps negative input on the circle: -1/6 becomes 5/6.
float fract(float x) { return x - std::floor(x); }
float clamp01(float x) { return std::clamp(x, 0.f, 1.f); }

V4 mix(const V4& a, const V4& b, float t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t), mix(a.w, b.w, t)};
}

Rgba modulate(const Rgba& vertex, const Rgba& texel) {
    return {vertex.r * texel.r, vertex.g * texel.g, vertex.b * texel.b, vertex.a * texel.a};
}

/// The RGB program: add the shift, keep each channel within 0..1, premultiply.
Rgba rgbShift(const Rgba& vertex, const Rgba& texel, const engine::Vec3& u) {
    Rgba c = modulate(vertex, texel);
    // Clamping comes before the multiplication by alpha, so no channel exceeds alpha: 0.8 + 0.5 is
    // held at 1 and gives 0.5 at alpha 0.5, not 0.65.
    c.r = clamp01(c.r + u.x) * c.a;
    c.g = clamp01(c.g + u.y) * c.a;
    c.b = clamp01(c.b + u.z) * c.a;
    return c;
}

// Sorts the channels without branches: each mix gets a step of 0 or 1 and so picks one whole
// vector. Afterwards q.x is the largest channel, q.w and q.y are the other two, and q.z is the hue
// offset of the sector. For (0.8, 0.2, 0), q is (0.8, 0, 0, 0.2), giving hue 0.2 / 4.8 = 0.0417,
// saturation 1 and value 0.8.
V3 rgb2hsv(float r, float g, float b) {
    const V4 k{0.f, -1.f / 3.f, 2.f / 3.f, -1.f};
    const V4 p = mix(V4{b, g, k.w, k.z}, V4{g, b, k.x, k.y}, step(b, g));
    const V4 q = mix(V4{p.x, p.y, p.w, r}, V4{r, p.y, p.z, p.x}, step(p.x, r));
    const float d = q.x - std::min(q.w, q.y);
    // Keeps both divisions finite: grey has d = 0 and black also has q.x = 0, and each then yields
    // 0.
    const float e = 1.0e-10f;
    // The offset can be negative, as with -1 for a red leaning to blue, and fabs folds the hue
    // back into 0..1.
    return {std::fabs(q.z + (q.w - q.y) / (6.f * d + e)), d / (q.x + e), q.x};
}

// Each channel is a clamped ramp around the hue circle, offset by a third of a turn. Hue 0.5 at
// full saturation gives px = 0 and py = pz = 2, which clamp to (0, 1, 1), cyan. Saturation 0
// leaves v in all three channels.
V3 hsv2rgb(float h, float s, float v) {
    const V4 k{1.f, 2.f / 3.f, 1.f / 3.f, 3.f};
    const float px = std::fabs(fract(h + k.x) * 6.f - k.w);
    const float py = std::fabs(fract(h + k.y) * 6.f - k.w);
    const float pz = std::fabs(fract(h + k.z) * 6.f - k.w);
    return {v * mix(k.x, clamp01(px - k.x), s), v * mix(k.x, clamp01(py - k.x), s),
            v * mix(k.x, clamp01(pz - k.x), s)};
}

/// The HSV program: shift hue (wrapped once past 1), saturation and value (kept within
/// 0..1), back to RGB, premultiply.
Rgba hsvShift(const Rgba& vertex, const Rgba& texel, const engine::Vec3& u) {
    const Rgba col = modulate(vertex, texel);
    V3 hsv = rgb2hsv(col.r, col.g, col.b);
    hsv.x = hsv.x + u.x;
    // A negative hue needs no counterpart here, because fract in hsv2rgb wraps it: -0.5 gives the
    // same cyan as 0.5.
    if (hsv.x > 1.f) hsv.x = hsv.x - 1.f;
    hsv.y = clamp01(hsv.y + u.y);
    hsv.z = clamp01(hsv.z + u.z);
    const V3 rgb = hsv2rgb(hsv.x, hsv.y, hsv.z);
    return {rgb.x * col.a, rgb.y * col.a, rgb.z * col.a, col.a};
}

::testing::AssertionResult near(const Rgba& a, const Rgba& e, float tol = 1e-5f) {
    // The tolerance absorbs float rounding from the thirds and the round trip through HSV. A NaN
    // channel fails every comparison and is reported as a mismatch.
    if (std::fabs(a.r - e.r) <= tol && std::fabs(a.g - e.g) <= tol && std::fabs(a.b - e.b) <= tol &&
        std::fabs(a.a - e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << "), expected (" << e.r
           << ", " << e.g << ", " << e.b << ", " << e.a << ")";
}

// Leaves the texel unchanged in modulate.
constexpr Rgba kWhite{1.f, 1.f, 1.f, 1.f};

struct ShiftCase {
    const char* name;
    bool hsv;
    Rgba vertex;
    Rgba texel;
    // Hue, saturation and value when hsv is set, otherwise red, green and blue.
    engine::Vec3 shift;
    Rgba out;  // premultiplied
};

TEST(LightShaderReference, ShiftsGiveTheDocumentedColours) {
    const ShiftCase cases[] = {
        {"hue half a turn: red to cyan",
         true,
         kWhite,
         {1.f, 0.f, 0.f, 1.f},
         {0.5f, 0.f, 0.f},
         {0.f, 1.f, 1.f, 1.f}},
        {"rgb + 0.5",
         false,
         kWhite,
         {0.8f, 0.2f, 0.f, 1.f},
         {0.5f, 0.5f, 0.5f},
         {1.f, 0.7f, 0.5f, 1.f}},
        {"rgb, half-transparent texel",
         false,
         kWhite,
         {0.8f, 0.2f, 0.f, 0.5f},
         {0.f, 0.f, 0.f},
         {0.4f, 0.1f, 0.f, 0.5f}},
        {"hsv, half-transparent texel",
         true,
         kWhite,
         {0.8f, 0.2f, 0.f, 0.5f},
         {0.f, 0.f, 0.f},
         {0.4f, 0.1f, 0.f, 0.5f}},
        {"rgb, half-transparent shifted",
         false,
         kWhite,
         {0.8f, 0.2f, 0.f, 0.5f},
         {0.5f, 0.5f, 0.5f},
         {0.5f, 0.35f, 0.25f, 0.5f}},
        {"hue a third: red to green",
         true,
         kWhite,
         {1.f, 0.f, 0.f, 1.f},
         {1.f / 3.f, 0.f, 0.f},
         {0.f, 1.f, 0.f, 1.f}},
        {"hue wraps past 1: blue to red",
         true,
         kWhite,
         {0.f, 0.f, 1.f, 1.f},
         {1.f / 3.f, 0.f, 0.f},
         {1.f, 0.f, 0.f, 1.f}},
        {"hue below 0 still lands on the circle",
         true,
         kWhite,
         {1.f, 0.f, 0.f, 1.f},
         {-0.5f, 0.f, 0.f},
         {0.f, 1.f, 1.f, 1.f}},
        {"no saturation: grey of the value",
         true,
         kWhite,
         {0.8f, 0.2f, 0.f, 1.f},
         {0.f, -1.f, 0.f},
         {0.8f, 0.8f, 0.8f, 1.f}},
        {"no value: black",
         true,
         kWhite,
         {0.8f, 0.2f, 0.f, 1.f},
         {0.f, 0.f, -1.f},
         {0.f, 0.f, 0.f, 1.f}},
        {"value kept at 1",
         true,
         kWhite,
         {0.5f, 0.25f, 0.f, 1.f},
         {0.f, 0.f, 0.8f},
         {1.f, 0.5f, 0.f, 1.f}},
        {"rgb kept within 0..1",
         false,
         kWhite,
         {0.8f, 0.2f, 0.5f, 1.f},
         {0.5f, -0.5f, 0.f},
         {1.f, 0.f, 0.5f, 1.f}},
        {"vertex colour tints before the shift",
         false,
         {0.5f, 1.f, 1.f, 1.f},
         kWhite,
         {0.f, -0.5f, 0.f},
         {0.5f, 0.5f, 1.f, 1.f}},
        {"vertex alpha counts",
         true,
         {1.f, 1.f, 1.f, 0.5f},
         {0.f, 1.f, 0.f, 1.f},
         {0.f, 0.f, 0.f},
         {0.f, 0.5f, 0.f, 0.5f}},
        {"hsv, no shift keeps the colour",
         true,
         kWhite,
         {0.3f, 0.6f, 0.9f, 1.f},
         {0.f, 0.f, 0.f},
         {0.3f, 0.6f, 0.9f, 1.f}},
    };
    for (const ShiftCase& c : cases) {
        // Names the row in a failure, since near prints only the colours.
        SCOPED_TRACE(c.name);
        const Rgba out =
            c.hsv ? hsvShift(c.vertex, c.texel, c.shift) : rgbShift(c.vertex, c.texel, c.shift);
        EXPECT_TRUE(near(out, c.out));
    }
}

}  // namespace
