/*
 * Translates pad buttons to keys and keeps one held flag per button, so that repeated events and
 * buttons sharing ENTER yield a single press and a single release. Both event methods change the
 * flag before dispatching, which lets a handler call `forget` without its effect being overwritten
 * on return.
 */
#include "engine/core/pad_keys.h"

namespace engine {

namespace {

bool isPressButton(PadButton button) {
    return button == PadButton::South || button == PadButton::LeftTrigger ||
           button == PadButton::RightTrigger;
}

}  // namespace

KeyCode keyForPadButton(PadButton button) {
    switch (button) {
        case PadButton::South:
        case PadButton::LeftTrigger:
        case PadButton::RightTrigger:
            return KeyCode::ENTER;
        case PadButton::East:
        case PadButton::Start:
            return KeyCode::BACK;
        case PadButton::DpadUp:
            return KeyCode::UP;
        case PadButton::DpadDown:
            return KeyCode::DOWN;
        case PadButton::DpadLeft:
            return KeyCode::LEFT;
        case PadButton::DpadRight:
            return KeyCode::RIGHT;
    }
    return KeyCode::NONE;
}

// Names match exactly, case included; the d-pad directions have no name here and give none.
std::optional<PadButton> padButtonFromName(const std::string& name) {
    if (name == "south") return PadButton::South;
    if (name == "east") return PadButton::East;
    if (name == "start") return PadButton::Start;
    if (name == "ltrigger") return PadButton::LeftTrigger;
    if (name == "rtrigger") return PadButton::RightTrigger;
    return std::nullopt;
}

int PadKeys::pressButtonsDown() const {
    int n = 0;
    for (PadButton b : {PadButton::South, PadButton::LeftTrigger, PadButton::RightTrigger})
        n += isDown(b) ? 1 : 0;
    return n;
}

void PadKeys::buttonDown(PadButton button, EventDispatcher& events) {
    bool& down = down_[static_cast<std::size_t>(button)];
    if (down) return;
    // Counted before this button's own flag is set: with South held, LeftTrigger finds 1 and sends
    // no second ENTER.
    const bool first = !isPressButton(button) || pressButtonsDown() == 0;
    down = true;
    if (first) events.dispatchKeyPressed(keyForPadButton(button));
}

void PadKeys::buttonUp(PadButton button, EventDispatcher& events) {
    bool& down = down_[static_cast<std::size_t>(button)];
    if (!down) return;
    down = false;
    // Here the flag is already cleared, so a count of 0 means that the last press button came up.
    if (!isPressButton(button) || pressButtonsDown() == 0)
        events.dispatchKeyReleased(keyForPadButton(button));
}

}  // namespace engine
