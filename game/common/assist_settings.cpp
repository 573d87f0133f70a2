/*
 * Maps each assist option to its keys and texts through one constant table, and gives uniform
 * integer access to fields of different types. Flag text passes through findRow to get the option,
 * then parseValue to get a number that set can store. parseValue refuses a bad speed, while set
 * bends it into range, so a caller that skips parsing still leaves a valid speed. The leaderboard
 * check walks the same table and reads the fields through get.
 */
#include "game/common/assist_settings.h"

#include <algorithm>

#include "game/common/settings_keys.h"

namespace {

using Option = AssistSettings::Option;

}  // namespace

// Built on the first call and shared afterwards, so the row pointers findRow hands out stay valid
// until the program ends.
const std::array<AssistSettings::Row, AssistSettings::kOptionCount>& AssistSettings::rows() {
    static const std::array<Row, kOptionCount> table = {{
        {Option::SPEED, "speed", kKeyAssistSpeed, "assist_speed", "assist_speed_info", true},
        {Option::QUICK_RETRY, "quick-retry", kKeyAssistQuickRetry, "assist_quick_retry",
         "assist_quick_retry_info", false},
        {Option::CHECKPOINTS, "checkpoints", kKeyAssistCheckpoints, "assist_checkpoints",
         "assist_checkpoints_info", true},
        {Option::GUIDE, "guide", kKeyAssistGuide, "assist_guide", "assist_guide_info", true},
        {Option::ONE_SWITCH, "one-switch", kKeyAssistOneSwitch, "assist_one_switch",
         "assist_one_switch_info", false},
        {Option::REDUCED_MOTION, "reduced-motion", kKeyAssistReducedMotion, "assist_reduced_motion",
         "assist_reduced_motion_info", false},
        {Option::COLOUR_CUES, "colour-cues", kKeyAssistColourCues, "assist_colour_cues",
         "assist_colour_cues_info", false},
    }};
    return table;
}

const AssistSettings::Row* AssistSettings::findRow(const std::string& flagKey) {
    for (const Row& row : rows())
        if (flagKey == row.flagKey) return &row;
    return nullptr;
}

std::int32_t AssistSettings::get(Option option) const {
    switch (option) {
        case Option::SPEED:
            return speedPercent;
        case Option::QUICK_RETRY:
            return quickRetry ? 1 : 0;
        case Option::CHECKPOINTS:
            return checkpoints ? 1 : 0;
        case Option::GUIDE:
            return guide ? 1 : 0;
        case Option::ONE_SWITCH:
            return oneSwitch ? 1 : 0;
        case Option::REDUCED_MOTION:
            return reducedMotion ? 1 : 0;
        case Option::COLOUR_CUES:
            return colourCues ? 1 : 0;
    }
    // Reached only by a value that names no enumerator.
    return 0;
}

void AssistSettings::set(Option option, std::int32_t value) {
    const bool on = value != 0;
    switch (option) {
        case Option::SPEED: {
            const std::int32_t clamped = std::clamp(value, kSpeedMin, kSpeedMax);
            // Adding half a step before the integer division rounds to the nearest step, halves
            // upward: 74 gives 79 / 10 * 10 = 70, 75 gives 80. Clamping first keeps the addition
            // from overflowing on a huge value.
            speedPercent = (clamped + kSpeedStep / 2) / kSpeedStep * kSpeedStep;
            // Changes nothing while both limits are multiples of the step; it holds the range if
            // one of them stops being so.
            speedPercent = std::clamp(speedPercent, kSpeedMin, kSpeedMax);
            return;
        }
        case Option::QUICK_RETRY:
            quickRetry = on;
            return;
        case Option::CHECKPOINTS:
            checkpoints = on;
            return;
        case Option::GUIDE:
            guide = on;
            return;
        case Option::ONE_SWITCH:
            oneSwitch = on;
            return;
        case Option::REDUCED_MOTION:
            reducedMotion = on;
            return;
        case Option::COLOUR_CUES:
            colourCues = on;
            return;
    }
}

std::optional<std::int32_t> AssistSettings::parseValue(Option option, const std::string& text) {
    if (option != Option::SPEED) {
        if (text == "on") return 1;
        if (text == "off") return 0;
        return std::nullopt;
    }
    // Three digits at most keep the sum below 1000, so it cannot overflow. A leading zero passes:
    // "090" reads as 90.
    if (text.empty() || text.size() > 3) return std::nullopt;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < kSpeedMin || value > kSpeedMax || value % kSpeedStep != 0) return std::nullopt;
    return value;
}

// Compares with a default-constructed object, so a flagged row counts only once its value differs
// from the default: speed 100 does not, 90 does.
bool AssistSettings::keepsOffLeaderboards() const {
    for (const Row& row : rows())
        if (row.keepsOffLeaderboards && get(row.option) != AssistSettings().get(row.option))
            return true;
    return false;
}
