/*
 * Hands the capacity to the engine's autorelease helper, which builds the array.
 */
#include "game/common/point_array.h"

PointArray* PointArray::create(std::size_t capacity) {
    return engine::makeAutoreleased<PointArray>(capacity);
}
