#pragma once

#include "engine/core/math.h"

// Constants of the display and the texts, the same for every module of the game.

/// The name the game calls itself by: its messages begin with it, and it names the per-user
/// data directory.
inline constexpr const char* kApplicationName = "lattice-leap";
/// The environment variable that may name the directory holding "res/".
inline constexpr const char* kResourceVariable = "LATTICE_LEAP_RESOURCES";

/// A set of pictures drawn for one frame size: the size (width, height) and the directory the
/// pictures are loaded from.
struct ResolutionResource {
    engine::Size size;
    char directory[100];
};

/// The design resolution: everything on screen is laid out in these points (portrait).
inline constexpr engine::Size kDesignResolutionSize{640.f, 960.f};

/// The pictures for frames narrower than the design width.
inline constexpr ResolutionResource kSmallResolutionResource{{640.f, 960.f}, "res/HD"};
/// The pictures for frames at least as wide as the design (2.4 times the pixels).
inline constexpr ResolutionResource kLargeResolutionResource{{1536.f, 2048.f}, "res/HDR"};

/// The system font of every plain text label.
inline constexpr const char* kSystemFontName = "Arial";
/// The font of the score digits.
inline constexpr const char* kNumberFontFile = "res/fonts/number.ttf";
/// Where the locale files live.
inline constexpr const char* kLocaleDirectory = "res/locales/";
