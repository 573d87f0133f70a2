#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/pad_keys.h"

namespace engine {

/// The game pads SDL's game controller API knows, as the engine's keys (see PadKeys): the
/// south button (A on most pads) and both triggers are ENTER, east (B) and Start are BACK,
/// the d-pad the arrows. Pads come and go at any time; each connection and disconnection is
/// one line of the engine's messages. A pad that goes away while it holds a button lets
/// every key go unseen (EventDispatcher::cancelAllKeys), so a charge it held drops without a
/// jump. The pad used last (a button or a trigger) is the one that rumbles.
///
/// Main thread only; SDL's game controller subsystem must be up for any pad to arrive (the
/// runner starts it once the first frame is on screen).
class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// Handles a controller event (added, removed, button, axis); false for any other event.
    bool handleEvent(const SDL_Event& event);
    /// Rumbles the pad used last (or, before any was used, the one connected first) for
    /// `seconds`, at full strength; false when there is no pad or it cannot rumble.
    bool rumble(float seconds);
    /// Forgets the buttons held without releasing their keys (the window lost its focus and
    /// the keys' listeners heard a cancellation; SDL sends no pad events meanwhile).
    void forgetHeld() { keys_.forget(); }
    /// Closes every pad (without a line each: the run is ending).
    void closeAll();

    [[nodiscard]] std::size_t getCount() const { return pads_.size(); }
    /// The joystick instance of the pad used last, if it is still there.
    [[nodiscard]] std::optional<SDL_JoystickID> getLastUsed() const;

    /// How far a trigger must be pulled to count as pressed, and let back to count as let go
    /// (of SDL's 0 to 32767).
    static constexpr std::int16_t kTriggerDown = 16000;
    static constexpr std::int16_t kTriggerUp = 8000;

  private:
    void connect(int deviceIndex);
    void disconnect(SDL_JoystickID id);
    void button(SDL_JoystickID id, PadButton button, bool down);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::optional<SDL_JoystickID> lastUsed_;
    PadKeys keys_;
};

}  // namespace engine
