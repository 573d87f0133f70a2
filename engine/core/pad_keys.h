#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/event_dispatcher.h"

namespace engine {

/// The buttons of a game pad the game listens to (any pad: the backend maps its own to
/// these by their place, south being the lowest face button).
enum class PadButton {
    South,
    East,
    Start,
    LeftTrigger,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr std::size_t kPadButtonCount = 9;

/// The key a pad button stands for: south and both triggers are ENTER (the press, held for
/// the charge), east and start BACK, the d-pad the arrows.
[[nodiscard]] KeyCode keyForPadButton(PadButton button);
/// The button of an input script's name ("south", "east", "start", "ltrigger", "rtrigger"),
/// or none.
[[nodiscard]] std::optional<PadButton> padButtonFromName(const std::string& name);

/// Turns a pad's buttons into the keys they stand for, pressed on `events` when a button goes
/// down and released when it comes up. The press buttons (south and the triggers) share one
/// ENTER: it is pressed when the first of them goes down and released when the last comes
/// up, so a trigger let go while the south button is still held does not end the charge. A
/// button that is already down is not pressed again, one that is up not released again.
/// Re-entrant only in that a handler may call `forget`.
class PadKeys {
  public:
    void buttonDown(PadButton button, EventDispatcher& events);
    void buttonUp(PadButton button, EventDispatcher& events);
    /// Forgets every button held, without releasing its key (the pad went away; the keys'
    /// listeners hear a cancellation instead).
    void forget() { down_.fill(false); }
    [[nodiscard]] bool isDown(PadButton button) const {
        return down_[static_cast<std::size_t>(button)];
    }

  private:
    [[nodiscard]] int pressButtonsDown() const;

    std::array<bool, kPadButtonCount> down_{};
};

}  // namespace engine
