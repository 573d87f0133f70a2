// The game's pictures: what each one looks like, at which size it is drawn, and how a written
// file is checked. Every picture is drawn once in design units (the "res/HD" pixel grid) and
// rendered at any resource scale from that same drawing.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// A probe in normalised picture coordinates (0..1, y down) with the alpha range it must fall in.
struct AlphaProbe {
    double x;
    double y;
    double minAlpha;
    double maxAlpha;
};

struct Picture {
    std::string name;
    double width;                                        // design width, the "res/HD" pixel width
    double height;                                       // design height
    std::function<void(cairo_t*, double, double)> draw;  // draws into a width x height canvas
    std::vector<AlphaProbe> probes;                      // spot checks of the written file
};

struct ResourceSet {
    const char* dir;
    double scale;  // pixels per design unit
};

// "res/HD" at design size, "res/HDR" at 2.4 times the pixels (1536 / 640).
inline constexpr ResourceSet kResourceSets[] = {{"HD", 1.0}, {"HDR", 2.4}};

const std::vector<Picture>& pictureCatalogue();

// The program's icon for the desktop (256 x 256 pixels at scale 1), "icon/lattice-leap.png"
// under the output root.
const Picture& appIcon();

// Pixel extent of a design length at a scale: rounded, never below one pixel.
int pixelSize(double design, double scale);

// Renders the picture at the scale and writes it as a straight-alpha PNG.
bool writePicture(const Picture& picture, double scale, const std::filesystem::path& file,
                  std::string& error);

// Re-reads a written PNG: size, that something is drawn, and the picture's probes.
bool verifyPicture(const Picture& picture, double scale, const std::filesystem::path& file,
                   std::string& error);

}  // namespace assetgen
