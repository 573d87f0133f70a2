#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One scripted input event, at a time on the run's clock (seconds since start).
struct InputEvent {
    enum class Kind { Down, Move, Up, KeyBack, Background, Foreground };
    double time = 0.0;
    Kind kind = Kind::Down;
    Vec2 location;  // design points, origin bottom left (touch kinds only)
};

/// Reads a script of input events, one a line:
///   <seconds> down|move|up <x> <y>
///   <seconds> key back
///   <seconds> background|foreground
/// `#` starts a comment; blank lines are skipped. Events are returned sorted by time
/// (stable, so equal times keep their order). On a malformed line `error` gets
/// "line N: what is wrong" and the result is empty.
std::optional<std::vector<InputEvent>> parseInputScript(const std::string& text,
                                                        std::string& error);
std::optional<std::vector<InputEvent>> loadInputScript(const std::string& path, std::string& error);

}  // namespace engine
