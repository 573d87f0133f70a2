#include "tools/asset_gen/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace assetgen {
namespace {

// Height of a lattice rhombus over its width: the field's slot height is 0.578 slot widths, and
// every point, hole and collision diamond shares that shape.
constexpr double kIsoRatio = 0.578;
constexpr double kPi = 3.14159265358979323846;

// Slot width on the 640-wide design field (ten slots across).
constexpr double kSlot = 64.0;

struct Rgb {
    double r;
    double g;
    double b;
};

Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void setGrey(cairo_t* cr, double v, double alpha = 1.0) {
    cairo_set_source_rgba(cr, v, v, v, alpha);
}

// Rhombus path with its left and right corners on the horizontal line through (cx, cy).
void rhombusPath(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_move_to(cr, cx - w / 2, cy);
    cairo_line_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_close_path(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void pillPath(cairo_t* cr, double x, double y, double w, double h) {
    roundedRectPath(cr, x, y, w, h, h / 2);
}

// An upright isometric block. (cx, baseY) is the centre of its bottom face, f the width of its
// footprint and side the height of its vertical edges. The silhouette goes down first in the
// darkest colour so that no background shows through the anti-aliased seams between faces.
void blockPath(cairo_t* cr, double cx, double baseY, double f, double side) {
    const double fh = f * kIsoRatio;
    const double topY = baseY - side;
    cairo_move_to(cr, cx - f / 2, topY);
    cairo_line_to(cr, cx, topY - fh / 2);
    cairo_line_to(cr, cx + f / 2, topY);
    cairo_line_to(cr, cx + f / 2, baseY);
    cairo_line_to(cr, cx, baseY + fh / 2);
    cairo_line_to(cr, cx - f / 2, baseY);
    cairo_close_path(cr);
}

void drawBlock(cairo_t* cr, double cx, double baseY, double f, double side, Rgb top, Rgb left,
               Rgb right) {
    const double fh = f * kIsoRatio;
    const double topY = baseY - side;
    blockPath(cr, cx, baseY, f, side);
    setColor(cr, right);
    cairo_fill(cr);

    cairo_move_to(cr, cx - f / 2, topY);
    cairo_line_to(cr, cx, topY + fh / 2);
    cairo_line_to(cr, cx, baseY + fh / 2);
    cairo_line_to(cr, cx - f / 2, baseY);
    cairo_close_path(cr);
    setColor(cr, left);
    cairo_fill(cr);

    rhombusPath(cr, cx, topY, f, fh);
    setColor(cr, top);
    cairo_fill(cr);
}

// A four-sided pyramid on a rhombus base centred at (cx, cy); only its two front faces show.
void drawPyramid(cairo_t* cr, double cx, double cy, double bw, double apex, Rgb left, Rgb right,
                 Rgb ridge) {
    const double bh = bw * kIsoRatio;
    cairo_move_to(cr, cx - bw / 2, cy);
    cairo_line_to(cr, cx, cy + bh / 2);
    cairo_line_to(cr, cx + bw / 2, cy);
    cairo_line_to(cr, cx, cy - apex);
    cairo_close_path(cr);
    setColor(cr, right);
    cairo_fill(cr);

    cairo_move_to(cr, cx - bw / 2, cy);
    cairo_line_to(cr, cx, cy + bh / 2);
    cairo_line_to(cr, cx, cy - apex);
    cairo_close_path(cr);
    setColor(cr, left);
    cairo_fill(cr);

    cairo_move_to(cr, cx, cy + bh / 2);
    cairo_line_to(cr, cx, cy - apex);
    cairo_set_line_width(cr, bw * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, ridge, 0.8);
    cairo_stroke(cr);
}

// ---- play field ------------------------------------------------------------------------------

// Point discs: a full-size rhombus matching the point's collision diamonds, with a faint inner
// facet. Drawn white; the field tints them dark grey, light grey or a mode colour.
void drawPointDisc(cairo_t* cr, double w, double h) {
    rhombusPath(cr, w / 2, h / 2, w, h);
    setGrey(cr, 1.0);
    cairo_fill(cr);
    rhombusPath(cr, w / 2, h / 2, w * 0.7, h * 0.7);
    setGrey(cr, 0.9);
    cairo_fill(cr);
    rhombusPath(cr, w / 2, h / 2, w * 0.7, h * 0.7);
    cairo_set_line_width(cr, h * 0.035);
    setGrey(cr, 1.0);
    cairo_stroke(cr);
}

// Path marker between levels: a rhombus ring with a small solid rhombus inside.
void drawPathMarker(cairo_t* cr, double w, double h) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rhombusPath(cr, w / 2, h / 2, w, h);
    rhombusPath(cr, w / 2, h / 2, w * 0.72, h * 0.72);
    setGrey(cr, 1.0);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    rhombusPath(cr, w / 2, h / 2, w * 0.34, h * 0.34);
    cairo_fill(cr);
}

// Plain opaque bar; stretched to any line, bar or gauge.
void drawLineBase(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setGrey(cr, 1.0);
    cairo_fill(cr);
}

// Dash stencil for the path lines: dash 12, gap 8 design units along the length.
constexpr double kDashOn = 12.0;
constexpr double kDashPeriod = 20.0;

void drawDashMask(cairo_t* cr, double w, double h) {
    setGrey(cr, 1.0);
    for (double x = 0; x < w; x += kDashPeriod) {
        cairo_rectangle(cr, x, 0, std::min(kDashOn, w - x), h);
    }
    cairo_fill(cr);
}

// Gauge: a pill outline drawn over the bar, and a slightly smaller pill that clips the bar, so
// that a thin gap separates the fill from the frame.
void drawGaugeMask(cairo_t* cr, double w, double h) {
    const double inset = h * 0.175;
    pillPath(cr, inset, inset, w - 2 * inset, h - 2 * inset);
    setGrey(cr, 1.0);
    cairo_fill(cr);
}

void drawGaugeFrame(cairo_t* cr, double w, double h) {
    const double lw = h * 0.1;
    pillPath(cr, lw / 2, lw / 2, w - lw, h - lw);
    cairo_set_line_width(cr, lw);
    setGrey(cr, 1.0);
    cairo_stroke(cr);
}

// Rim of the spawn ring, as a fraction of the ring's height.
constexpr double kRimWidth = 0.09;
// Height of the rim's inner edge above the ring's outer lower edges, as a fraction of the
// ring's height: the rim path is inset by one rim width and stroked half a width either side,
// which at the 30-degree slope of the edges reaches (1 + 1 / (2 cos 30)) rim widths up.
constexpr double kGroundRaise = kRimWidth * (1.0 + 0.5 / 0.8660254037844386);

// The piece's stencil: opaque above the ground line, which follows the two lower edges of the
// slot rhombus (left corner, bottom corner, right corner) lifted to the inner edge of the spawn
// ring's rim. Below that line the rising piece and the rising spike stay hidden, so they come
// up from inside the hole rather than over its front rim.
void drawPlayerMask(cairo_t* cr, double w, double h) {
    const double rhombusH = w * kIsoRatio;
    const double raise = rhombusH * kGroundRaise;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h - rhombusH / 2 - raise);
    cairo_line_to(cr, w / 2, h - raise);
    cairo_line_to(cr, 0, h - rhombusH / 2 - raise);
    cairo_close_path(cr);
    setGrey(cr, 1.0);
    cairo_fill(cr);
}

// The spawn ring, also the hole the spike rises from: a dark rhombus hole, deeper at the back,
// with a light rim. Drawn in its final colours; the code does not tint it.
void drawSpawnRing(cairo_t* cr, double w, double h) {
    cairo_pattern_t* depth = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(depth, 0.0, 0.05, 0.04, 0.09, 0.62);
    cairo_pattern_add_color_stop_rgba(depth, 1.0, 0.05, 0.04, 0.09, 0.30);
    rhombusPath(cr, w / 2, h / 2, w, h);
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);

    const double lw = h * kRimWidth;
    const double k = 1.0 - 2.0 * lw / h;
    rhombusPath(cr, w / 2, h / 2, w * k, h * k);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, rgb255(245, 242, 235), 0.95);
    cairo_stroke(cr);
}

// Footprint of the piece relative to its slot: it stands inside its spawn ring.
constexpr double kPieceFootprint = 0.7;

void drawPiece(cairo_t* cr, double w, double h, Rgb top, Rgb left, Rgb right, Rgb inset) {
    // The picture's bottom edge is the slot's bottom corner; the footprint is centred on the slot.
    const double f = w * kPieceFootprint;
    const double baseY = h - w * kIsoRatio / 2;
    const double side = f * kIsoRatio;
    drawBlock(cr, w / 2, baseY, f, side, top, left, right);
    const double topY = baseY - side;
    rhombusPath(cr, w / 2, topY, f * 0.46, f * 0.46 * kIsoRatio);
    setColor(cr, inset);
    cairo_fill(cr);
}

void drawPlayerBase(cairo_t* cr, double w, double h) {
    drawPiece(cr, w, h, rgb255(255, 253, 246), rgb255(228, 222, 204), rgb255(184, 178, 160),
              rgb255(246, 214, 132));
}

void drawPlayerBlue(cairo_t* cr, double w, double h) {
    drawPiece(cr, w, h, rgb255(150, 228, 255), rgb255(66, 176, 236), rgb255(38, 124, 198),
              rgb255(222, 248, 255));
}

// Spikes: four pink pyramids on the quarters of a rhombus, drawn from the back to the front.
// The rhombus is centred where a picture-wide rhombus standing on the bottom edge would be (the
// slot's centre once the obstacle places it) but is narrower, so that its front corner stays
// above the mask's ground line. The picture stays lower than 0.89 of its width so that the
// sunk spike is fully below that line.
constexpr double kSpikeBase = 0.84;

void drawSpike(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    const double cy = h - w * kIsoRatio / 2;
    const double bw = w * kSpikeBase;
    const double bh = bw * kIsoRatio;
    const double qw = bw / 2;
    const double apex = (cy - bh / 4) * 0.96;
    const Rgb left = rgb255(255, 146, 196);
    const Rgb right = rgb255(220, 66, 142);
    const Rgb ridge = rgb255(255, 226, 240);
    drawPyramid(cr, cx, cy - bh / 4, qw, apex, left, right, ridge);
    drawPyramid(cr, cx - bw / 4, cy, qw, apex * 0.9, left, right, ridge);
    drawPyramid(cr, cx + bw / 4, cy, qw, apex * 0.9, left, right, ridge);
    drawPyramid(cr, cx, cy + bh / 4, qw, apex * 0.8, left, right, ridge);
}

// ---- screens ---------------------------------------------------------------------------------

// Nine-slice frame: a rounded rectangle whose corners stay inside the outer 40 % of each side.
void drawNodeBase(cairo_t* cr, double w, double h) {
    const double r = w * 0.22;
    roundedRectPath(cr, 0, 0, w, h, r);
    setGrey(cr, 1.0, 0.9);
    cairo_fill(cr);
    const double lw = w * 0.035;
    roundedRectPath(cr, lw / 2, lw / 2, w - lw, h - lw, r - lw / 2);
    cairo_set_line_width(cr, lw);
    setGrey(cr, 1.0);
    cairo_stroke(cr);
}

void drawOptionIcon(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    const double cx = w / 2;
    const double cy = h / 2;
    const int teeth = 8;
    const double step = 2 * kPi / teeth;
    const double tip = s * 0.40;
    const double root = s * 0.305;
    cairo_new_path(cr);
    for (int i = 0; i < teeth; ++i) {
        const double c = -kPi / 2 + i * step;
        const double a0 = c - step * 0.25;
        const double t0 = c - step * 0.15;
        const double t1 = c + step * 0.15;
        const double a1 = c + step * 0.25;
        if (i == 0) {
            cairo_move_to(cr, cx + root * std::cos(a0), cy + root * std::sin(a0));
        }
        cairo_line_to(cr, cx + root * std::cos(a0), cy + root * std::sin(a0));
        cairo_line_to(cr, cx + tip * std::cos(t0), cy + tip * std::sin(t0));
        cairo_line_to(cr, cx + tip * std::cos(t1), cy + tip * std::sin(t1));
        cairo_line_to(cr, cx + root * std::cos(a1), cy + root * std::sin(a1));
        cairo_arc(cr, cx, cy, root, a1, c + step * 0.75);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, s * 0.135, 0, -2 * kPi);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setGrey(cr, 1.0);
    cairo_fill_preserve(cr);
    // A thin stroke of the same colour rounds the teeth's corners.
    cairo_set_line_width(cr, s * 0.025);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void strokeStyle(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setGrey(cr, 1.0);
}

void drawCloseIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr, w * 0.11);
    cairo_move_to(cr, w * 0.28, h * 0.28);
    cairo_line_to(cr, w * 0.72, h * 0.72);
    cairo_move_to(cr, w * 0.72, h * 0.28);
    cairo_line_to(cr, w * 0.28, h * 0.72);
    cairo_stroke(cr);
}

void drawBackIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr, w * 0.11);
    cairo_move_to(cr, w * 0.74, h * 0.5);
    cairo_line_to(cr, w * 0.28, h * 0.5);
    cairo_move_to(cr, w * 0.5, h * 0.28);
    cairo_line_to(cr, w * 0.28, h * 0.5);
    cairo_line_to(cr, w * 0.5, h * 0.72);
    cairo_stroke(cr);
}

// Busy spinner: an open ring whose tail fades out. The code turns it clockwise, so the bright
// head sits at the clockwise end of the arc. Not tinted: drawn light grey over the dim overlay.
void drawLoadingIcon(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    const double cy = h / 2;
    const double radius = std::min(w, h) * 0.36;
    const double lw = std::min(w, h) * 0.11;
    const double start = -kPi / 2 + 0.35;
    const double span = 2 * kPi * 0.8;
    const double grey = 0.94;
    const int segments = 96;

    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (int i = 0; i < segments; ++i) {
        const double a = start + span * i / segments;
        const double b = start + span * (i + 1) / segments;
        const double ta = std::pow(static_cast<double>(i) / segments, 1.4);
        const double tb = std::pow(static_cast<double>(i + 1) / segments, 1.4);
        const double r0 = radius - lw;
        const double r1 = radius + lw;
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_mesh_pattern_line_to(mesh, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        cairo_mesh_pattern_line_to(mesh, cx + r1 * std::cos(b), cy + r1 * std::sin(b));
        cairo_mesh_pattern_line_to(mesh, cx + r0 * std::cos(b), cy + r0 * std::sin(b));
        const double alphaA = 0.08 + 0.92 * ta;
        const double alphaB = 0.08 + 0.92 * tb;
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 0, grey, grey, grey, alphaA);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 1, grey, grey, grey, alphaA);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 2, grey, grey, grey, alphaB);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 3, grey, grey, grey, alphaB);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, cx, cy, radius, start, start + span);
    cairo_stroke(cr);
    cairo_pattern_destroy(mesh);

    const double end = start + span;
    cairo_arc(cr, cx + radius * std::cos(end), cy + radius * std::sin(end), lw / 2, 0, 2 * kPi);
    setGrey(cr, grey);
    cairo_fill(cr);
}

// Pop-up pictogram: the piece on its tile, with three short marks above it. White and greys;
// the screens tint it (210, 210, 190).
void drawPopupIcon(cairo_t* cr, double w, double h) {
    const double tileW = w * 0.92;
    const double tileH = tileW * kIsoRatio;
    const double tileY = h - tileH / 2 - h * 0.015;
    rhombusPath(cr, w / 2, tileY, tileW, tileH);
    setGrey(cr, 1.0, 0.22);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.03);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setGrey(cr, 1.0, 0.7);
    cairo_stroke(cr);

    const double f = w * 0.5;
    const double side = f * kIsoRatio;
    drawBlock(cr, w / 2, tileY, f, side, {1.0, 1.0, 1.0}, {0.8, 0.8, 0.8}, {0.6, 0.6, 0.6});

    const double topVertex = tileY - side - f * kIsoRatio / 2;
    strokeStyle(cr, w * 0.045);
    cairo_move_to(cr, w * 0.5, topVertex - h * 0.07);
    cairo_line_to(cr, w * 0.5, topVertex - h * 0.2);
    cairo_move_to(cr, w * 0.33, topVertex - h * 0.03);
    cairo_line_to(cr, w * 0.24, topVertex - h * 0.13);
    cairo_move_to(cr, w * 0.67, topVertex - h * 0.03);
    cairo_line_to(cr, w * 0.76, topVertex - h * 0.13);
    cairo_stroke(cr);
}

// Switch pictures share one size and lie over each other: the track outline, then either the
// filled track with its knob on the right (on) or the bare knob on the left (off).
void drawToggleBase(cairo_t* cr, double w, double h) {
    const double lw = h * 0.08;
    const double m = lw / 2 + h * 0.01;
    pillPath(cr, m, m, w - 2 * m, h - 2 * m);
    cairo_set_line_width(cr, lw);
    setGrey(cr, 1.0);
    cairo_stroke(cr);
}

double toggleInset(double h) { return h * 0.15; }
double toggleKnobRadius(double h) { return h * 0.22; }

void drawToggleOn(cairo_t* cr, double w, double h) {
    const double inset = toggleInset(h);
    pillPath(cr, inset, inset, w - 2 * inset, h - 2 * inset);
    setGrey(cr, 1.0);
    cairo_fill(cr);
    const double kx = w - h / 2;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, kx, h / 2, toggleKnobRadius(h) + h * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_arc(cr, kx, h / 2, toggleKnobRadius(h), 0, 2 * kPi);
    setGrey(cr, 1.0);
    cairo_fill(cr);
}

void drawToggleOff(cairo_t* cr, double /*w*/, double h) {
    cairo_arc(cr, h / 2, h / 2, toggleKnobRadius(h), 0, 2 * kPi);
    setGrey(cr, 1.0);
    cairo_fill(cr);
}

// The logotype: "LATTICE LEAP" set in DejaVu Sans Bold, sitting on the bottom edge where the
// main menu draws its underline, with a dotted leap between two small tiles above "LEAP".
void drawTitle(cairo_t* cr, double w, double h) {
    const char* text = "LATTICE LEAP";
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);

    // Lay the text out at a reference size, then scale it to fill the width.
    const double tracking = 0.06;  // extra letter spacing, in ems
    auto layout = [&](double size, std::vector<double>* pens) {
        cairo_set_font_size(cr, size);
        double pen = 0;
        double inkLeft = 0;
        double inkRight = 0;
        bool first = true;
        for (const char* p = text; *p != '\0'; ++p) {
            const char glyph[2] = {*p, '\0'};
            cairo_text_extents_t ext;
            cairo_text_extents(cr, glyph, &ext);
            if (pens != nullptr) {
                pens->push_back(pen);
            }
            if (*p != ' ') {
                if (first) {
                    inkLeft = pen + ext.x_bearing;
                    first = false;
                }
                inkRight = pen + ext.x_bearing + ext.width;
            }
            pen += ext.x_advance + tracking * size;
        }
        return std::pair{inkLeft, inkRight};
    };
    const double margin = w * 0.01;
    const double refSize = 100.0;
    const auto [refLeft, refRight] = layout(refSize, nullptr);
    const double size = refSize * (w - 2 * margin) / (refRight - refLeft);
    std::vector<double> pens;
    const auto [inkLeft, inkRight] = layout(size, &pens);
    const double x0 = margin - inkLeft;
    const double baseline = h * 0.9;

    setGrey(cr, 1.0);
    int index = 0;
    for (const char* p = text; *p != '\0'; ++p, ++index) {
        const char glyph[2] = {*p, '\0'};
        cairo_move_to(cr, x0 + pens[static_cast<size_t>(index)], baseline);
        cairo_show_text(cr, glyph);
    }

    // The leap: from a tile above the "L" of "LEAP" to a tile above its "P".
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "L", &cap);
    const double capTop = baseline + cap.y_bearing;
    const double fromX = x0 + pens[8] + cap.width * 0.45;
    const double toX = x0 + inkRight - cap.width * 0.45;
    const double tileW = h * 0.26;
    const double tileY = capTop - h * 0.15;
    rhombusPath(cr, fromX, tileY, tileW, tileW * kIsoRatio);
    rhombusPath(cr, toX, tileY, tileW, tileW * kIsoRatio);
    setGrey(cr, 1.0, 0.85);
    cairo_fill(cr);
    const double peak = h * 0.05;
    const int dots = 9;
    for (int i = 1; i < dots; ++i) {
        const double t = static_cast<double>(i) / dots;
        const double x = fromX + (toX - fromX) * t;
        const double y = tileY - (tileY - peak) * 4 * t * (1 - t);
        cairo_arc(cr, x, y, h * 0.028, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

constexpr double kTitleWidth = 288.0;  // 0.45 of the design width, as the menu scales it
constexpr double kTitleHeight = 60.0;

double isoHeight(double w) { return std::round(w * kIsoRatio); }

// Rhombus filling its picture: solid inside, clear in the four corners, reaching both sides.
std::vector<AlphaProbe> rhombusProbes(double centreMin, double sideMin) {
    return {{0.5, 0.5, centreMin, 1.0}, {0.03, 0.03, 0.0, 0.02}, {0.97, 0.03, 0.0, 0.02},
            {0.03, 0.97, 0.0, 0.02},    {0.97, 0.97, 0.0, 0.02}, {0.06, 0.5, sideMin, 1.0},
            {0.94, 0.5, sideMin, 1.0}};
}

std::vector<AlphaProbe> cornersClear() {
    return {{0.01, 0.01, 0.0, 0.02},
            {0.99, 0.01, 0.0, 0.02},
            {0.01, 0.99, 0.0, 0.02},
            {0.99, 0.99, 0.0, 0.02}};
}

std::vector<AlphaProbe> concat(std::vector<AlphaProbe> a, const std::vector<AlphaProbe>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Picture> buildCatalogue() {
    std::vector<Picture> list;
    // Gauge pictures share line_base's size, so "scaled like the bar" means the same either way.
    const double gaugeW = 120;
    const double gaugeH = 20;
    list.push_back({"gauge_frame.png",
                    gaugeW,
                    gaugeH,
                    drawGaugeFrame,
                    {{0.5, 0.5, 0.0, 0.02}, {0.5, 0.05, 0.9, 1.0}, {0.01, 0.01, 0.0, 0.05}}});
    list.push_back({"gauge_mask.png", gaugeW, gaugeH, drawGaugeMask,
                    concat({{0.5, 0.5, 0.99, 1.0}, {0.5, 0.05, 0.0, 0.02}}, cornersClear())});
    list.push_back({"icon_back.png", 112, 112, drawBackIcon,
                    concat({{0.5, 0.5, 0.99, 1.0}, {0.3, 0.5, 0.99, 1.0}}, cornersClear())});
    list.push_back({"icon_close_up.png", 112, 112, drawCloseIcon,
                    concat({{0.5, 0.5, 0.99, 1.0}, {0.5, 0.3, 0.0, 0.02}}, cornersClear())});
    list.push_back({"icon_loading.png", 96, 96, drawLoadingIcon,
                    concat({{0.5, 0.5, 0.0, 0.02}}, cornersClear())});
    list.push_back({"icon_option.png", 112, 112, drawOptionIcon,
                    concat({{0.5, 0.5, 0.0, 0.02}, {0.5, 0.27, 0.99, 1.0}}, cornersClear())});
    list.push_back({"icon_popup.png", 128, 128, drawPopupIcon,
                    concat({{0.5, 0.42, 0.99, 1.0}}, cornersClear())});
    list.push_back({"icon_toggle_base.png", 112, 64, drawToggleBase,
                    concat({{0.5, 0.5, 0.0, 0.02}, {0.5, 0.05, 0.9, 1.0}}, cornersClear())});
    list.push_back({"icon_toggle_off.png", 112, 64, drawToggleOff,
                    concat({{32.0 / 112, 0.5, 0.99, 1.0}, {0.5, 0.5, 0.0, 0.02}}, cornersClear())});
    list.push_back(
        {"icon_toggle_on.png", 112, 64, drawToggleOn,
         concat({{0.5, 0.5, 0.99, 1.0}, {80.0 / 112, 0.5, 0.99, 1.0}, {0.5, 0.05, 0.0, 0.02}},
                cornersClear())});
    list.push_back({"line_base.png",
                    gaugeW,
                    gaugeH,
                    drawLineBase,
                    {{0.5, 0.5, 0.99, 1.0}, {0.0, 0.0, 0.99, 1.0}, {1.0, 1.0, 0.99, 1.0}}});
    // Long enough for any path line: 2.77 design units thick (0.075 slot heights), the dash
    // stencil then covers 1640 x 2.77 / 3 = about 1520 units, more than the screen's diagonal.
    const double dashW = 1640;  // a whole number of dash periods
    list.push_back({"line_dash_mask.png",
                    dashW,
                    3,
                    drawDashMask,
                    {{6 / dashW, 0.5, 0.99, 1.0},
                     {16 / dashW, 0.5, 0.0, 0.02},
                     {(dashW - 14) / dashW, 0.5, 0.99, 1.0},
                     {(dashW - 4) / dashW, 0.5, 0.0, 0.02}}});
    list.push_back({"nodebase.png", 64, 64, drawNodeBase,
                    concat({{0.5, 0.5, 0.85, 1.0}, {0.5, 0.01, 0.95, 1.0}}, cornersClear())});
    list.push_back(
        {"obstacle_spike.png", 80, 68, drawSpike, concat({{0.5, 0.6, 0.99, 1.0}}, cornersClear())});
    const double pieceW = kSlot;
    const double pieceH = 60;
    list.push_back({"player_base.png", pieceW, pieceH, drawPlayerBase,
                    concat({{0.5, 0.5, 0.99, 1.0}}, cornersClear())});
    list.push_back({"player_blue.png", pieceW, pieceH, drawPlayerBlue,
                    concat({{0.5, 0.5, 0.99, 1.0}}, cornersClear())});
    list.push_back({"player_mask.png",
                    pieceW,
                    96,
                    drawPlayerMask,
                    {{0.5, 0.5, 0.99, 1.0},
                     {0.01, 0.01, 0.99, 1.0},
                     {0.99, 0.01, 0.99, 1.0},
                     {0.02, 0.99, 0.0, 0.02},
                     {0.98, 0.99, 0.0, 0.02},
                     {0.5, 0.995, 0.0, 0.02},
                     {0.5, 0.9, 0.99, 1.0}}});
    list.push_back(
        {"player_spawn.png", pieceW, isoHeight(pieceW), drawSpawnRing, rhombusProbes(0.3, 0.3)});
    // Points: the field draws each disc at (size scale x slot width), so these are drawn at
    // exactly that width: 1.6, 3.6, 2.6, 3.1 and 1.1 slots.
    const struct {
        const char* name;
        double slots;
    } points[] = {{"pointbase_l.png", 3.6},
                  {"pointbase_m.png", 2.6},
                  {"pointbase_ml.png", 3.1},
                  {"pointbase_s.png", 1.6},
                  {"pointbase_xs.png", 1.1}};
    for (const auto& p : points) {
        const double w = std::round(p.slots * kSlot);
        if (std::string(p.name) == "pointbase_s.png") {
            list.push_back(
                {"pointbase_path.png", w, isoHeight(w), drawPathMarker,
                 concat({{0.5, 0.5, 0.99, 1.0}, {0.5, 0.3, 0.0, 0.02}}, rhombusProbes(0.99, 0.9))});
        }
        list.push_back({p.name, w, isoHeight(w), drawPointDisc, rhombusProbes(0.99, 0.9)});
    }
    list.push_back({"title.png",
                    kTitleWidth,
                    kTitleHeight,
                    drawTitle,
                    {{0.995, 0.995, 0.0, 0.02}, {0.005, 0.005, 0.0, 0.02}}});
    std::sort(list.begin(), list.end(),
              [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return list;
}

// The program's icon for the desktop's menus: on a rounded tile of the menu's dusk colours, a
// point of the lattice below and the next one up, a dashed leap between them, and the piece
// about to jump from the lower one.
constexpr double kIconSize = 256.0;

void drawAppIcon(cairo_t* cr, double w, double h) {
    const double r = w * 0.18;
    cairo_new_path(cr);
    cairo_arc(cr, w - r, r, r, -kPi / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, kPi / 2);
    cairo_arc(cr, r, h - r, r, kPi / 2, kPi);
    cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.33, 0.24, 0.31);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.2, 0.19, 0.22);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    const double disc = w * 0.42;
    const auto point = [&](double cx, double cy, double scale) {
        cairo_save(cr);
        cairo_translate(cr, cx - disc * scale / 2, cy - disc * scale * kIsoRatio / 2);
        drawPointDisc(cr, disc * scale, disc * scale * kIsoRatio);
        cairo_restore(cr);
    };
    point(w * 0.7, h * 0.3, 0.7);
    point(w * 0.36, h * 0.74, 1.0);
    // The leap: dashes along an arc from the lower point to the upper one.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.4, h * 0.56);
    cairo_curve_to(cr, w * 0.44, h * 0.2, w * 0.6, h * 0.12, w * 0.68, h * 0.24);
    const double dashes[] = {w * 0.04, w * 0.03};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, w * 0.025);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, rgb255(246, 214, 132));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    const double piece = w * 0.3;
    cairo_save(cr);
    cairo_translate(cr, w * 0.36 - piece / 2, h * 0.74 + piece * kIsoRatio / 2 - piece);
    drawPlayerBase(cr, piece, piece);
    cairo_restore(cr);
}

}  // namespace

const Picture& appIcon() {
    static const Picture icon{"lattice-leap.png",
                              kIconSize,
                              kIconSize,
                              drawAppIcon,
                              // the tile is filled; its rounded corners are clear
                              {{0.5, 0.5, 0.99, 1.0},
                               {0.1, 0.9, 0.99, 1.0},
                               {0.005, 0.005, 0.0, 0.02},
                               {0.995, 0.995, 0.0, 0.02}}};
    return icon;
}

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace

const std::vector<Picture>& pictureCatalogue() {
    static const std::vector<Picture> catalogue = buildCatalogue();
    return catalogue;
}

int pixelSize(double design, double scale) {
    return std::max(1, static_cast<int>(std::lround(design * scale)));
}

bool writePicture(const Picture& picture, double scale, const std::filesystem::path& file,
                  std::string& error) {
    const int pw = pixelSize(picture.width, scale);
    const int ph = pixelSize(picture.height, scale);
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot create a " + std::to_string(pw) + "x" + std::to_string(ph) + " surface";
        return false;
    }
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Map the design canvas onto the whole pixel grid; rounding may stretch it by a fraction.
    cairo_scale(cr, pw / picture.width, ph / picture.height);
    picture.draw(cr, picture.width, picture.height);
    const cairo_status_t drawStatus = cairo_status(cr);
    cairo_destroy(cr);
    if (drawStatus != CAIRO_STATUS_SUCCESS) {
        error = std::string("drawing failed: ") + cairo_status_to_string(drawStatus);
        return false;
    }
    const cairo_status_t written = cairo_surface_write_to_png(surface.get(), file.c_str());
    if (written != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write: ") + cairo_status_to_string(written);
        return false;
    }
    return true;
}

bool verifyPicture(const Picture& picture, double scale, const std::filesystem::path& file,
                   std::string& error) {
    SurfacePtr surface(cairo_image_surface_create_from_png(file.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("unreadable PNG: ") +
                cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    const int pw = pixelSize(picture.width, scale);
    const int ph = pixelSize(picture.height, scale);
    const int w = cairo_image_surface_get_width(surface.get());
    const int h = cairo_image_surface_get_height(surface.get());
    if (w != pw || h != ph) {
        error = "size " + std::to_string(w) + "x" + std::to_string(h) + ", expected " +
                std::to_string(pw) + "x" + std::to_string(ph);
        return false;
    }
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    auto alphaAt = [&](int x, int y) {
        uint32_t px;
        std::copy_n(data + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                        static_cast<size_t>(x) * 4,
                    4, reinterpret_cast<unsigned char*>(&px));
        return static_cast<double>(px >> 24) / 255.0;
    };
    double maxAlpha = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            maxAlpha = std::max(maxAlpha, alphaAt(x, y));
        }
    }
    if (maxAlpha < 0.9) {
        error = "nothing opaque is drawn";
        return false;
    }
    for (const AlphaProbe& probe : picture.probes) {
        const int x = std::clamp(static_cast<int>(probe.x * w), 0, w - 1);
        const int y = std::clamp(static_cast<int>(probe.y * h), 0, h - 1);
        const double a = alphaAt(x, y);
        if (a < probe.minAlpha || a > probe.maxAlpha) {
            error = "alpha " + std::to_string(a) + " at (" + std::to_string(x) + ", " +
                    std::to_string(y) + ") is outside [" + std::to_string(probe.minAlpha) + ", " +
                    std::to_string(probe.maxAlpha) + "]";
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
