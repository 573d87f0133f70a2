#pragma once

#include <cstdint>

/// Directions on the slot lattice. The diagonal steps also name the edge of a point's diamond
/// that faces the point the step comes from.
enum DIRTYPE : std::int32_t {
    DIRECTION_NONE = 0,        ///< the two positions share a column or a row
    DIRECTION_LEFT = 1,        ///< toward smaller x
    DIRECTION_RIGHT = 2,       ///< toward greater x
    DIRECTION_DOWN_RIGHT = 7,  ///< a step to the right and down
    DIRECTION_DOWN_LEFT = 8,   ///< a step to the left and down
    DIRECTION_UP_RIGHT = 9,    ///< a step to the right and up
    DIRECTION_UP_LEFT = 10,    ///< a step to the left and up
};
