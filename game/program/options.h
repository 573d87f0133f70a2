#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/common/assist_settings.h"
#include "game/common/game_constants.h"

/// The program's name, as it calls itself in messages.
inline constexpr const char* kProgramName = kApplicationName;
inline constexpr const char* kProgramVersion = "0.1.0";
/// When this environment variable is set (to anything), a windowed run writes the line
/// kFirstFrameMark on stderr as soon as its first frame is on screen (what the start-up
/// benchmark waits for).
inline constexpr const char* kFirstFrameMarkVariable = "LATTICE_LEAP_MARK_FIRST_FRAME";
inline constexpr const char* kFirstFrameMark = "first frame presented";

/// What the command line asks for.
struct ProgramOptions {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::string inputFile;
    bool trace = false;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string lang;
    /// 0 × 0: the backend's choice.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    std::string screenshot;
    /// At the end of a windowed run, print what became of its frames (two lines on stdout).
    bool stats = false;
    /// Draw the play field's debug overlay from the start (F2 in the window toggles it).
    bool debugShapes = false;
    /// The game plays itself in this mode ("basic" or "infinite"); empty: a person plays.
    std::string autoplay;
    /// With `--autoplay basic`: the last level to clear (0: the catalogue's last).
    std::int32_t autoplayTo = 0;
    /// The assists set for this run (`--assist KEY=VALUE`, `--reduced-motion`), in the order
    /// given (a later one of the same key wins); not stored.
    std::vector<std::pair<AssistSettings::Option, std::int32_t>> assists;
    bool version = false;
    bool help = false;
};

/// Reads the arguments after the program name. Flags take their value as the next argument
/// or after '=' ("--frames 60", "--frames=60"). On a bad flag or value the result is empty
/// and `error` says what is wrong, in one line.
std::optional<ProgramOptions> parseOptions(const std::vector<std::string>& args,
                                           std::string& error);

/// The text of --help.
std::string usageText();
