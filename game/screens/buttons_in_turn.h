#pragma once

// Buttons that slide in or out one after the other, the way the options screen and the pop-ups
// bring in their columns.

/// The wait between two buttons of a column, in seconds.
inline constexpr float kButtonTurnSeconds = 0.05f;

/// Slides the present buttons of `buttons` (text or toggle buttons; missing ones are null) in,
/// or out when `in` is false, over `duration` seconds each: the first at once and each next one
/// kButtonTurnSeconds later; a missing button takes no turn. Returns the wait the turns took.
template <typename Buttons>
float slideButtonsInTurn(const Buttons& buttons, bool in, float duration) {
    float delay = 0.f;
    for (auto* button : buttons) {
        if (!button) continue;
        if (in) {
            button->showButton(delay, duration);
        } else {
            button->hideButton(delay, duration);
        }
        delay += kButtonTurnSeconds;
    }
    return delay;
}
