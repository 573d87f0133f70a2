#pragma once

#include "engine/core/math.h"

// The colours that recur across the game (RGB; drawn opaque unless a node fades them).

/// Passive and disabled things, the pop-up frames and the dimming layers.
inline constexpr engine::Color3B kDarkGrey{50, 50, 50};
/// Moving points, the bright lines and the score digits.
inline constexpr engine::Color3B kLightGrey{235, 235, 235};
inline constexpr engine::Color3B kAmber{240, 185, 49};
inline constexpr engine::Color3B kCyan{0, 255, 222};
inline constexpr engine::Color3B kPink{248, 98, 169};
inline constexpr engine::Color3B kGreen{0, 255, 186};
/// The buttons' texts and pictures at rest; the title, the pop-up icon and the message box's
/// text wear it too.
inline constexpr engine::Color3B kButtonText{210, 210, 190};
/// The buttons' texts and pictures while a finger is on them.
inline constexpr engine::Color3B kButtonTextPressed = kDarkGrey;

/// A palette colour at full opacity, for the nodes that take four channels.
constexpr engine::Color4B opaque(engine::Color3B color) { return {color, 255}; }
