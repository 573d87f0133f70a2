#pragma once

#include "engine/core/shader.h"

// The colour-shift programs. Both take the engine's built-in inputs (a_position,
// a_texCoord, a_color, u_MVPMatrix, u_texture) and the shift as the vec3 "u_color". Vertex
// colours and texels come in with straight alpha; the output is premultiplied.

/// The engine's default vertex stage: the vertex colour goes on as v_color, the texture
/// coordinate as v_texCoord, the position through the projection. Shared by both programs.
inline constexpr const char* LightRgbShaderVert = engine::kDefaultVertexShader;

/// Adds u_color to red, green and blue (each kept within 0..1), then premultiplies.
inline constexpr const char* LightRgbShaderFrag = R"(
#ifdef GL_ES
varying lowp vec4 v_color;
varying vec2 v_texCoord;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
#endif

uniform sampler2D u_texture;
uniform vec3 u_color;

void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    c.r = clamp(c.r + u_color.x, 0.0, 1.0) * c.a;
    c.g = clamp(c.g + u_color.y, 0.0, 1.0) * c.a;
    c.b = clamp(c.b + u_color.z, 0.0, 1.0) * c.a;
    gl_FragColor = c;
}
)";

/// The same vertex stage as the RGB program.
inline constexpr const char* LightHsvShaderVert = LightRgbShaderVert;

/// Turns the colour into hue, saturation and value, adds u_color (the hue wraps once past
/// 1, saturation and value are kept within 0..1), turns it back and premultiplies.
inline constexpr const char* LightHsvShaderFrag = R"(
#ifdef GL_ES
varying lowp vec4 v_color;
varying vec2 v_texCoord;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
#endif

uniform sampler2D u_texture;
uniform vec3 u_color;

vec3 rgb2hsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
    vec4 col = v_color * texture2D(u_texture, v_texCoord);
    vec3 hsv = rgb2hsv(col.rgb);
    hsv.x = hsv.x + u_color.x;
    if (hsv.x > 1.0) {
        hsv.x = hsv.x - 1.0;
    }
    hsv.y = clamp(hsv.y + u_color.y, 0.0, 1.0);
    hsv.z = clamp(hsv.z + u_color.z, 0.0, 1.0);
    gl_FragColor = vec4(hsv2rgb(hsv) * col.a, col.a);
}
)";
