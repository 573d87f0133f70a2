/*
 * Maps the slot type of a level to the factory, pictures and flags that build its obstacle. A
 * look-up walks one shared table, built on first use and constant from then on, and yields a
 * pointer to the matching row or null. The dead line stands apart from the slot table, as a level
 * gets it without a slot code, and has a constant record of its own. The picture list is gathered
 * from both sources, so a picture named in a new row reaches the start-up list with no further
 * change here.
 */
#include "game/obstacles/obstacle_kinds.h"

#include <algorithm>
#include <string_view>

#include "game/level/level_data.h"
#include "game/obstacles/obstacle_cross_line.h"
#include "game/obstacles/obstacle_deadcount.h"
#include "game/obstacles/obstacle_deadline.h"
#include "game/obstacles/obstacle_line.h"
#include "game/obstacles/obstacle_outline.h"
#include "game/obstacles/obstacle_outline_half.h"
#include "game/obstacles/obstacle_rotate.h"
#include "game/obstacles/obstacle_spike.h"

namespace {

using L = LevelData;

/// One row per slot type (or run of slot types alike in every column). Unnamed columns keep
/// their defaults: no variant, not over-size, plays by itself, collides, on the stretch below
/// the new point, no rows back, the ordinary rise.
const std::vector<ObstacleKindRow>& kindRows() {
    // Plain function pointers fixed at compile time. Rows that share a factory differ in their
    // variant and flags, which the factory reads from the row it is given.
    constexpr auto line = createObstacleLine;
    constexpr auto rotate = createObstacleRotate;
    constexpr auto outline = createObstacleOutline;
    constexpr auto half = createObstacleOutlineHalf;
    constexpr auto count = createObstacleDeadcount;
    // Built once, on the first call, and kept until the program ends, so spans over it and
    // pointers to its rows stay valid. C++20 wants the named columns in the order ObstacleKindRow
    // declares them. An example of reading a row: SLOT_LINE_3 goes to createObstacleLine with
    // TYPE_SLICE, four rows back and the long rise, while SLOT_DEADCOUNT_1 goes to
    // createObstacleDeadcount with the count 5 and is neither played by itself nor collided with.
    static const std::vector<ObstacleKindRow> rows = {
        // Line obstacles: the variant is the line type.
        {.firstSlotType = L::SLOT_LINE_0,
         .lastSlotType = L::SLOT_LINE_0,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_SINGLE,
         .backRows = 2},
        {.firstSlotType = L::SLOT_LINE_1,
         .lastSlotType = L::SLOT_LINE_1,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_TWIN,
         .backRows = 2},
        {.firstSlotType = L::SLOT_LINE_2,
         .lastSlotType = L::SLOT_LINE_2,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_VERTICAL},
        {.firstSlotType = L::SLOT_LINE_3,
         .lastSlotType = L::SLOT_LINE_3,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_SLICE,
         .backRows = 4,
         .longRise = true},
        {.firstSlotType = L::SLOT_LINE_4,
         .lastSlotType = L::SLOT_LINE_4,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_LIGHT_ORDER},
        {.firstSlotType = L::SLOT_LINE_5,
         .lastSlotType = L::SLOT_LINE_5,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_LIGHT_RANDOM,
         .backRows = 3},
        {.firstSlotType = L::SLOT_LINE_6,
         .lastSlotType = L::SLOT_LINE_6,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_LIGHT_SINGLE},
        {.firstSlotType = L::SLOT_LINE_7,
         .lastSlotType = L::SLOT_LINE_7,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_SLICE_ON,
         .backRows = 3},
        {.firstSlotType = L::SLOT_LINE_8,
         .lastSlotType = L::SLOT_LINE_9,
         .create = line,
         .pictures = ObstacleLine::kPictures,
         .variant = ObstacleLine::TYPE_SINGLE},
        // Rotating rhombi: the variant is the rotate type.
        {.firstSlotType = L::SLOT_ROTATE_0,
         .lastSlotType = L::SLOT_ROTATE_0,
         .create = rotate,
         .pictures = ObstacleRotate::kPictures,
         .variant = ObstacleRotate::ROTATE_SINGLE,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_ROTATE_1,
         .lastSlotType = L::SLOT_ROTATE_1,
         .create = rotate,
         .pictures = ObstacleRotate::kPictures,
         .variant = ObstacleRotate::ROTATE_SINGLE,
         .overSize = true},
        {.firstSlotType = L::SLOT_ROTATE_2,
         .lastSlotType = L::SLOT_ROTATE_2,
         .create = rotate,
         .pictures = ObstacleRotate::kPictures,
         .variant = ObstacleRotate::ROTATE_TWIN,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_ROTATE_3,
         .lastSlotType = L::SLOT_ROTATE_3,
         .create = rotate,
         .pictures = ObstacleRotate::kPictures,
         .variant = ObstacleRotate::ROTATE_TWIN,
         .overSize = true},
        // Outlines.
        {.firstSlotType = L::SLOT_OUTLINE_0,
         .lastSlotType = L::SLOT_OUTLINE_0,
         .create = outline,
         .pictures = ObstacleOutline::kPictures},
        {.firstSlotType = L::SLOT_OUTLINE_1,
         .lastSlotType = L::SLOT_OUTLINE_1,
         .create = outline,
         .pictures = ObstacleOutline::kPictures,
         .overSize = true},
        // Half outlines: the variant is the half type.
        {.firstSlotType = L::SLOT_HALF_0,
         .lastSlotType = L::SLOT_HALF_0,
         .create = half,
         .pictures = ObstacleOutlineHalf::kPictures,
         .variant = ObstacleOutlineHalf::HALF_DEFAULT},
        {.firstSlotType = L::SLOT_HALF_1,
         .lastSlotType = L::SLOT_HALF_1,
         .create = half,
         .pictures = ObstacleOutlineHalf::kPictures,
         .variant = ObstacleOutlineHalf::HALF_DEFAULT,
         .overSize = true},
        {.firstSlotType = L::SLOT_HALF_2,
         .lastSlotType = L::SLOT_HALF_2,
         .create = half,
         .pictures = ObstacleOutlineHalf::kPictures,
         .variant = ObstacleOutlineHalf::HALF_ROTATE,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_HALF_3,
         .lastSlotType = L::SLOT_HALF_3,
         .create = half,
         .pictures = ObstacleOutlineHalf::kPictures,
         .variant = ObstacleOutlineHalf::HALF_ROTATE,
         .overSize = true},
        // The cross.
        {.firstSlotType = L::SLOT_CROSSLINE,
         .lastSlotType = L::SLOT_CROSSLINE,
         .create = createObstacleCrossLine,
         .pictures = ObstacleCrossLine::kPictures,
         .backRows = 3,
         .longRise = true},
        // Count-downs: the variant is the count; never touched, started by the field.
        {.firstSlotType = L::SLOT_DEADCOUNT_0,
         .lastSlotType = L::SLOT_DEADCOUNT_0,
         .create = count,
         .variant = 10,
         .playsByItself = false,
         .collides = false,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_DEADCOUNT_1,
         .lastSlotType = L::SLOT_DEADCOUNT_1,
         .create = count,
         .variant = 5,
         .playsByItself = false,
         .collides = false,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_DEADCOUNT_2,
         .lastSlotType = L::SLOT_DEADCOUNT_2,
         .create = count,
         .variant = 7,
         .playsByItself = false,
         .collides = false,
         .onNewPoint = true},
        {.firstSlotType = L::SLOT_DEADCOUNT_3,
         .lastSlotType = L::SLOT_DEADCOUNT_3,
         .create = count,
         .variant = 0,
         .playsByItself = false,
         .collides = false,
         .onNewPoint = true},
        // The spike.
        {.firstSlotType = L::SLOT_SPIKE,
         .lastSlotType = L::SLOT_SPIKE,
         .create = createObstacleSpike,
         .pictures = ObstacleSpike::kPictures,
         .onNewPoint = true},
    };
    return rows;
}

/// The kind that builds the dead line of a dead-line level.
constexpr DeadLineKind kDeadLineKind{createObstacleDeadline, ObstacleDeadline::kPictures};

}  // namespace

// A view, not a copy. Because the table is a function-local static, this also works when called
// while other globals are still being initialised.
std::span<const ObstacleKindRow> getObstacleKinds() { return kindRows(); }

// Scans from the front and stops at the first row whose range holds the slot type, so if two
// ranges overlapped the earlier row would win. SLOT_LINE_9, for instance, is found as the upper
// end of the row that starts at SLOT_LINE_8 and so gets TYPE_SINGLE without rows back. The result
// points into the caller's own rows and lives only as long as they do.
const ObstacleKindRow* findObstacleKind(std::span<const ObstacleKindRow> kinds,
                                        std::int32_t slotType) {
    for (const ObstacleKindRow& row : kinds)
        if (slotType >= row.firstSlotType && slotType <= row.lastSlotType) return &row;
    // Reached for an empty table too. Callers must test for null before using the row.
    return nullptr;
}

// The same scan over the game's own table, whose rows last for the whole program, so the pointer
// may be kept.
const ObstacleKindRow* findObstacleKind(std::int32_t slotType) {
    return findObstacleKind(getObstacleKinds(), slotType);
}

// The record is a compile-time constant, so the reference is valid at any moment, start-up
// included.
const DeadLineKind& getDeadLineKind() { return kDeadLineKind; }

// Keeps the first mention of a picture and drops later ones, which preserves the order of the
// tables. The result holds the tables' own pointers, not copies of the names.
std::vector<const char*> getObstaclePictures() {
    std::vector<const char*> pictures;
    auto add = [&pictures](std::span<const char* const> more) {
        for (const char* picture : more) {
            // Compares the text, not the addresses: the same name written in two classes may be
            // two different literals. Each entry must therefore be a real, null-terminated string.
            // The search is linear for each name, which suits a short list.
            const bool listed = std::any_of(pictures.begin(), pictures.end(), [&](const char* p) {
                return std::string_view(p) == picture;
            });
            if (!listed) pictures.push_back(picture);
        }
    };
    // Nine line rows name the same ObstacleLine::kPictures, so the rows after the first add
    // nothing. The count-down rows name no pictures.
    for (const ObstacleKindRow& row : getObstacleKinds()) add(row.pictures);
    // Last, so the dead line's bar picture is appended only if no row has named it already.
    add(getDeadLineKind().pictures);
    return pictures;
}
