#pragma once

// The angle constants of the game, in one place. Nodes turn clockwise for a positive angle in
// degrees; the geometry turns counter-clockwise in the usual y-up sense. Where the game's
// rules fix a factor to a given number of digits, it is written here as fixed, so that every
// result stays what it was to the last bit.

/// Half a turn, in radians.
inline constexpr double kPi = 3.14159265358979323846;
/// Half a turn, in degrees.
inline constexpr double kHalfTurnDegrees = 180.0;
/// Degrees in a radian, as a direction is read from a vector (the product taken in double
/// precision).
inline constexpr double kDegreesPerRadian = 57.29577951308232;
/// Radians in a degree, as points and corners are turned (the product taken in floats).
inline constexpr float kRadiansPerDegree = 0.017453292f;
/// √3 as the obstacles' lengths are measured with it (four digits): their one value of it.
inline constexpr float kSqrt3 = 1.732f;
