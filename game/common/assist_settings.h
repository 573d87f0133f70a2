#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

/// The assists a player may turn on to play their way. Every one is off (game speed 100 %) by
/// default, and with all of them off the game plays exactly as without them.
///
/// A plain value: the settings store keeps each one (`GameManager`), a run reads them once
/// when it starts, `--assist KEY=VALUE` sets one for a run.
struct AssistSettings {
    enum class Option : std::uint8_t {
        SPEED,           ///< game speed, 50 to 100 percent in steps of 10
        QUICK_RETRY,     ///< back on the point and taking presses within 0.6 s of a failure
        CHECKPOINTS,     ///< basic mode: a failure comes back on the last point stood on
        GUIDE,           ///< while charging, a marker where the piece would come to rest
        ONE_SWITCH,      ///< a press starts the charge, the next one releases it
        REDUCED_MOTION,  ///< no shake, no pulsing, levels shown at once, screens fade
        COLOUR_CUES,     ///< lethal and harmless states told apart by pattern, not only hue
    };
    static constexpr std::size_t kOptionCount = 7;

    /// Game speed, in percent.
    static constexpr std::int32_t kSpeedMin = 50;
    static constexpr std::int32_t kSpeedMax = 100;
    static constexpr std::int32_t kSpeedStep = 10;

    std::int32_t speedPercent = kSpeedMax;
    bool quickRetry = false;
    bool checkpoints = false;
    bool guide = false;
    bool oneSwitch = false;
    bool reducedMotion = false;
    bool colourCues = false;

    /// What a row of the assist screen and a key of `--assist` name.
    struct Row {
        Option option;
        const char* flagKey;     ///< "speed", "quick-retry", ...
        const char* storeKey;    ///< the settings store's key
        const char* labelKey;    ///< the locale's key of the row's name
        const char* explainKey;  ///< the locale's key of its one-line explanation
        /// A run played with it on submits no score to the leaderboards.
        bool keepsOffLeaderboards;
    };
    /// The rows in the order the assist screen shows them.
    [[nodiscard]] static const std::array<Row, kOptionCount>& rows();
    [[nodiscard]] static const Row* findRow(const std::string& flagKey);

    /// The option's value: the speed in percent, a switch as 0 or 1.
    [[nodiscard]] std::int32_t get(Option option) const;
    /// Sets it; a speed outside 50 to 100 or off the steps of 10 is brought to the nearest
    /// step within them, a switch takes any non-zero value as on.
    void set(Option option, std::int32_t value);

    /// Reads a `--assist` value for the option: "50".."100" in steps of 10 for the speed,
    /// "on" or "off" for a switch; none for anything else.
    [[nodiscard]] static std::optional<std::int32_t> parseValue(Option option,
                                                                const std::string& text);

    /// The pace of the play's own clock: 1 at 100 %, 0.5 at 50 %.
    [[nodiscard]] float timeScale() const { return static_cast<float>(speedPercent) / 100.f; }
    /// Whether a run with these settings stays off the leaderboards (game speed below 100 %,
    /// the landing guide or practice checkpoints).
    [[nodiscard]] bool keepsOffLeaderboards() const;

    bool operator==(const AssistSettings&) const = default;
};
