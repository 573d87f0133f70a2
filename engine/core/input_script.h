#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/math.h"
#include "engine/core/pad_keys.h"

namespace engine {

class Application;

/// One scripted input event, at a time on the run's clock (seconds since start).
struct InputEvent {
    enum class Kind { Down, Move, Up, Key, Pad, Background, Foreground };
    /// What a key or pad event does: press and release at once, or one of the two.
    enum class Phase { Tap, Press, Release };
    double time = 0.0;
    Kind kind = Kind::Down;
    Vec2 location;                        // design points, origin bottom left (touch kinds only)
    KeyCode key = KeyCode::NONE;          // Key only
    PadButton button = PadButton::South;  // Pad only
    Phase phase = Phase::Tap;             // Key and Pad
};

/// The key of an input script's name ("up", "down", "left", "right", "enter", "space",
/// "back"), or none.
[[nodiscard]] std::optional<KeyCode> scriptKeyFromName(const std::string& name);

/// Reads a script of input events, one a line:
///   <seconds> down|move|up <x> <y>
///   <seconds> key NAME [down|up]     NAME: up, down, left, right, enter, space, back
///   <seconds> pad BUTTON [down|up]   BUTTON: south, east, start, ltrigger, rtrigger
///   <seconds> background|foreground
/// A key or button without down or up is pressed and released at once.
/// `#` starts a comment; blank lines are skipped. Events are returned sorted by time
/// (stable, so equal times keep their order). On a malformed line, a line longer than
/// `kMaxScriptLine`, more than `kMaxScriptEvents` events or `kMaxScriptLines` lines, `error`
/// gets "line N: what is wrong" (quoting at most a short, escaped part of the line) and the
/// result is empty; reading stops there, so an endless input ends too.
inline constexpr std::size_t kMaxScriptLine = 4096;         // bytes
inline constexpr std::size_t kMaxScriptEvents = 1'000'000;  // events
inline constexpr std::size_t kMaxScriptLines = 10'000'000;  // lines, comments and blanks too
std::optional<std::vector<InputEvent>> parseInputScript(const std::string& text,
                                                        std::string& error);
std::optional<std::vector<InputEvent>> parseInputScript(std::istream& in, std::string& error);
/// Reads the script at `path` (a file, a pipe or a device; a directory is refused).
std::optional<std::vector<InputEvent>> loadInputScript(const std::string& path, std::string& error);

/// Plays scripted input into the director's event dispatcher and the application's
/// background/foreground hooks, as a finger, the keys, a pad and the window would (a pad's
/// buttons as the keys they stand for, through PadKeys).
class InputScriptPlayer {
  public:
    explicit InputScriptPlayer(std::vector<InputEvent> events = {}) : events_(std::move(events)) {}
    /// Handles every event due by `clock` (seconds on the run's clock).
    void playUntil(double clock, Application* app);
    /// Handles one event now.
    void play(const InputEvent& event, Application* app);
    [[nodiscard]] bool finished() const { return next_ >= events_.size(); }
    /// The time of the last event that sends the game to the background with no foreground
    /// after it, if there is one (no frame would ever run after it).
    [[nodiscard]] std::optional<double> finalBackgroundTime() const;

  private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
    int touchId_ = 0;
    PadKeys pad_;
};

}  // namespace engine
