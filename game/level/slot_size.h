#pragma once

#include <cstdint>

/// The one size scale of what a slot holds, from the slot code's size digit to what each
/// consumer builds: a point's disc, a path marker, a shape obstacle's rhombus or outline, a
/// cross's bars. The kinds name it (`PointNode::SIZETYPE`, `ObstacleRotate::SIZETYPE` ...)
/// and bring its values into their own scope, so `PointNode::SIZE_M` is `SlotSizes::SIZE_M`.
struct SlotSizes {
    enum SIZETYPE : std::int32_t {
        SIZE_S = 0,
        SIZE_M = 1,
        SIZE_L = 2,
        SIZE_XS = 3,
        SIZE_ML = 4,
    };
};
