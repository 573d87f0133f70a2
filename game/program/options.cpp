/*
 * Turns the command line into a ProgramOptions, or into one error message. A table maps each
 * option name to a row that says whether it takes a value, what the value must look like and how
 * to store it; parseOptions walks the arguments, finds the row and lets it apply the value through
 * the small parsers above the table. Combinations of options are judged only after the whole line
 * has been read, so their order does not matter. The help text is a separate literal, kept in step
 * with the table by hand.
 */
#include "game/program/options.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>

#include "engine/core/readable_text.h"

namespace {

/// The largest window side the program accepts, in screen coordinates.
constexpr int kMaxWindowSide = 16384;
/// The highest level `--autoplay-to` accepts: the catalogue's last.
constexpr std::uint64_t kAutoplayMaxLevel = 90;

// Digits only, so signs, blanks and an empty text are refused. A number too large for 64 bits is
// refused too: 18446744073709551615 passes, while one more makes from_chars report a range error.
// On failure `value` keeps what it held.
bool parseUnsigned(const std::string& text, std::uint64_t& value) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

/// A decimal number, with or without an exponent ("90", "2.5", "1e3"); no sign, no "inf".
bool parseSeconds(const std::string& text, double& value) {
    // The first character is checked because from_chars would itself accept "-1", "inf" and "nan".
    // A leading point is fine, so ".5" gives 0.5.
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Reaching `end` rules out trailing text: "5s" stops at the s. "1e999" fails with a range
    // error, and "0" parses but is not above zero.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value > 0.0;
}

// Splits at the first x: "480x720" gives 480 and 720. "480x720x2" leaves "720x2" for the height,
// which fails as not all digits, and "x720" has an empty width. Both outputs are written only once
// both sides have passed.
bool parseWindow(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // The bounds are tested while the numbers are still 64 bits wide, so the casts to int below
    // cannot lose anything.
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

/// "KEY=VALUE" of `--assist`, into the option and its value.
bool parseAssist(const std::string& text, ProgramOptions& options) {
    // The option's own '=' is already gone by now: "--assist=speed=80" was split by parseOptions
    // at its first '=', and arrives as "speed=80".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    const AssistSettings::Row* row = AssistSettings::findRow(text.substr(0, eq));
    if (!row) return false;
    const std::optional<std::int32_t> value =
        AssistSettings::parseValue(row->option, text.substr(eq + 1));
    if (!value) return false;
    // Appended, not replaced: each --assist adds an entry, and main applies them in command-line
    // order.
    options.assists.emplace_back(row->option, *value);
    return true;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// A language code as the system writes them: two or three letters, then optionally a
/// region, an encoding or a modifier ("ko", "de_DE", "en_GB.UTF-8").
bool isLanguageCode(const std::string& text) {
    // Counts the leading letters, which form the language part: 2 for "ko" and for "de_DE". One
    // letter, or four as in "engl", is refused.
    std::size_t letters = 0;
    while (letters < text.size() && isLetter(text[letters])) ++letters;
    if (letters < 2 || letters > 3) return false;
    if (letters == text.size()) return true;
    // Something follows the language, so it has to begin with a separator: "en1" stops here. An
    // '@' is accepted only further on, as in "de_DE@euro".
    if (text[letters] != '_' && text[letters] != '-' && text[letters] != '.') return false;
    for (std::size_t i = letters; i < text.size(); ++i) {
        const char c = text[i];
        if (!(isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
              c == '@'))
            return false;
    }
    return true;
}

// One row of the option table. `expected` is empty for switches, which never need the message.
// `apply` may write into the options before it returns false, because parseOptions then drops the
// whole set.
struct Flag {
    bool takesValue;
    /// What a value must look like (for the message about a bad one).
    const char* expected;
    /// Applies the value (switches get an empty one); false when it is not acceptable.
    std::function<bool(ProgramOptions&, const std::string& value)> apply;
};

// The table is built on the first call and shared by later ones. Keys are full names with their
// dashes; the short -h has no row, as parseOptions rewrites it to --help first.
const std::map<std::string, Flag>& flags() {
    using O = ProgramOptions;
    using V = const std::string&;
    // The one-line switches return the assignment itself, which is true, so they set their field
    // and report success in one expression.
    static const std::map<std::string, Flag> table = {
        {"--headless", {false, "", [](O& o, V) { return o.headless = true; }}},
        {"--frames",
         {true, "a whole number of frames, at least 1",
          [](O& o, V v) {
              std::uint64_t n = 0;
              // Zero parses as a number but is refused here, since the limit must be at least one
              // frame.
              if (!parseUnsigned(v, n) || n == 0) return false;
              o.frames = n;
              return true;
          }}},
        {"--seconds",
         {true, "a finite number of seconds greater than 0, such as 90, 2.5 or 1e3",
          [](O& o, V v) {
              double s = 0.0;
              if (!parseSeconds(v, s)) return false;
              o.seconds = s;
              return true;
          }}},
        {"--input",
         {true, "the path of an input script",
          [](O& o, V v) {
              // Only an explicit empty value, as in "--input=", fails here. Main takes an empty
              // inputFile to mean that no script was asked for, so it must not come from the
              // option itself.
              o.inputFile = v;
              return !v.empty();
          }}},
        {"--trace", {false, "", [](O& o, V) { return o.trace = true; }}},
        {"--seed",
         {true, "a whole number from 0 to 18446744073709551615",
          [](O& o, V v) {
              std::uint64_t n = 0;
              // Zero is a valid seed: main tests whether the optional holds a value, not what the
              // value is, so "--seed 0" still seeds the generator.
              if (!parseUnsigned(v, n)) return false;
              o.seed = n;
              return true;
          }}},
        {"--data-dir",
         {true, "a directory",
          [](O& o, V v) {
              // An empty path is refused because main reads an empty dataDir as a request for the
              // default directory.
              o.dataDir = v;
              return !v.empty();
          }}},
        {"--lang",
         {true, "a language code such as en, ko or de_DE",
          [](O& o, V v) {
              if (!isLanguageCode(v)) return false;
              o.lang = v;
              return true;
          }}},
        {"--window",
         {true, "WIDTHxHEIGHT such as 480x720, each from 1 to 16384",
          [](O& o, V v) { return parseWindow(v, o.windowWidth, o.windowHeight); }}},
        {"--fullscreen", {false, "", [](O& o, V) { return o.fullscreen = true; }}},
        {"--screenshot",
         {true, "the path of a PNG file",
          [](O& o, V v) {
              o.screenshot = v;
              return !v.empty();
          }}},
        {"--stats", {false, "", [](O& o, V) { return o.stats = true; }}},
        {"--debug-shapes", {false, "", [](O& o, V) { return o.debugShapes = true; }}},
        {"--autoplay",
         {true, "basic or infinite",
          [](O& o, V v) {
              // The exact words matter later: main compares with "infinite" and plays any other
              // non-empty mode as basic, so a misspelt mode has to be stopped here.
              if (v != "basic" && v != "infinite") return false;
              o.autoplay = v;
              return true;
          }}},
        {"--autoplay-to",
         {true, "a level from 1 to 90",
          [](O& o, V v) {
              std::uint64_t n = 0;
              // Level 0 is refused because parseOptions uses autoplayTo 0 to mean that the option
              // was not given. The upper bound also makes the narrowing cast below exact.
              if (!parseUnsigned(v, n) || n < 1 || n > kAutoplayMaxLevel) return false;
              o.autoplayTo = static_cast<std::int32_t>(n);
              return true;
          }}},
        {"--assist",
         {true,
          "KEY=VALUE with speed=50..100 (a multiple of 10), or quick-retry, checkpoints, "
          "guide, one-switch, reduced-motion or colour-cues =on|off",
          [](O& o, V v) { return parseAssist(v, o); }}},
        {"--reduced-motion",
         {false, "",
          [](O& o, V) {
              // Goes into the same list that --assist fills, so main handles both through one
              // loop.
              o.assists.emplace_back(AssistSettings::Option::REDUCED_MOTION, 1);
              return true;
          }}},
        {"--version", {false, "", [](O& o, V) { return o.version = true; }}},
        {"--help", {false, "", [](O& o, V) { return o.help = true; }}},
    };
    return table;
}

}  // namespace

// Returns the options, or nullopt with `error` set to the first problem met; on success `error` is
// left alone. A repeated option overwrites its earlier value, so "--frames 10 --frames 20" stops
// after 20, except for assists, which accumulate.
std::optional<ProgramOptions> parseOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    ProgramOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // "--window=480x720" becomes the name "--window" and the value "480x720". Arguments
        // without two leading dashes are not split, so "-h=1" stays whole and is unknown.
        if (const std::size_t eq = arg.find('=');
            arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name == "-h") name = "--help";
        const auto found = flags().find(name);
        if (found == flags().end()) {
            // An unknown option is quoted by its name alone, without any "=value" part; an
            // argument without a leading dash is quoted whole.
            error = arg.rfind("-", 0) == 0
                        ? "unknown option '" + engine::readableExcerpt(name) + "'"
                        : "unexpected argument '" + engine::readableExcerpt(arg) + "'";
            return std::nullopt;
        }
        const Flag& flag = found->second;
        // Tests whether a value was given, not whether it has text, so "--trace=" is refused as
        // well.
        if (!flag.takesValue && value) {
            error = "option " + name + " takes no value";
            return std::nullopt;
        }
        if (flag.takesValue && !value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value: " + flag.expected;
                return std::nullopt;
            }
            // Advancing `i` consumes the next argument, so the loop does not read it again as an
            // option. The check below applies only to a value taken this way, not to one joined
            // with '='.
            value = args[++i];
            // "--data-dir --headless": the value forgotten, the next flag is no path.
            if (flags().count(*value) != 0 || *value == "-h") {
                error = "option " + name + " needs a value: " + flag.expected +
                        ", not the option " + *value;
                return std::nullopt;
            }
        }
        if (!flag.apply(options, value.value_or(""))) {
            // Dereferencing `value` relies on switches never failing: their `apply` returns true
            // in every row, so only an option that has a value gets here. A switch that could
            // return false would break this.
            error = "bad value '" + engine::readableExcerpt(*value) + "' for " + name +
                    ": expected " + flag.expected;
            return std::nullopt;
        }
    }
    // Help and version skip the combination checks, so "--help --stats --headless" still prints
    // the help. They do not skip the loop above: "--help --frames 0" is an error.
    if (options.help || options.version) return options;
    // Also catches --autoplay-to with no --autoplay at all, as the mode is then empty.
    if (options.autoplayTo != 0 && options.autoplay != "basic") {
        error = "--autoplay-to goes with --autoplay basic";
        return std::nullopt;
    }
    if (!options.screenshot.empty() && options.headless) {
        error = "--screenshot needs a window, it cannot be used with --headless";
        return std::nullopt;
    }
    if (options.stats && options.headless) {
        error = "--stats counts a window's frames, it cannot be used with --headless";
        return std::nullopt;
    }
    return options;
}

// Everything inside the raw literal is printed as it stands, line breaks and indentation included,
// and a closing parenthesis directly followed by a double quote would end it early. Figures such
// as the last level, 90, and the headless limit, 8192, are typed out here, so a change to their
// constants needs one here too.
std::string usageText() {
    return std::string("Usage: ") + kProgramName + R"( [options]

Lattice Leap, a one-touch arcade game: press and hold to charge the leap, release to jump
to the next point of the lattice.

Options:
  --headless          no window, GL or audio device; frames run as fast as the machine
                      allows (here as in a window, every frame advances the game by
                      exactly the frame interval)
  --frames N          stop after N frames
  --seconds S         stop after S seconds of game time (the run's clock, which also
                      goes on while the game is in the background)
  --input FILE        scripted input, one event a line:
                        <seconds> down|move|up <x> <y>   (design units, 640 x 960,
                                                          origin bottom left)
                        <seconds> key NAME [down|up]     (up, down, left, right,
                                                          enter, space, back)
                        <seconds> pad BUTTON [down|up]   (south, east, start,
                                                          ltrigger, rtrigger)
                        <seconds> background|foreground
                      (a key or button without down or up is pressed and released)
                      '#' starts a comment; a script that leaves the game in the
                      background ends the run there
  --trace             print what happens on stdout, one line each:
                        <seconds> notify NAME [int]
                        <seconds> store KEY VALUE
                        <seconds> audio PATH [loop]
                        <seconds> service OPERATION ARGS
                        <seconds> screen NAME shown|removed
                        <seconds> app background|foreground
                        <seconds> focus SCREEN BUTTON
  --seed N            seed the shared random generator (reproducible runs)
  --data-dir DIR      where settings and leaderboards are kept
                      (default: $XDG_DATA_HOME/lattice-leap or ~/.local/share/lattice-leap)
  --lang CODE         use this language instead of the system's: en or ko (any other
                      code gives English)
  --window WxH        window size, reduced to what the screen shows (with --headless: the
                      pretend screen in pixels, at most 8192 on a side); the game keeps its
                      2:3 layout in a window of any shape, with bars beside it
  --fullscreen        fill the screen (F11 in the window turns it on and off)
  --screenshot FILE   write the last frame as a PNG when the run stops (needs a window)
  --stats             at the end of a windowed run, print what became of its frames:
                        frames: N stepped, P presented, U unchanged, D dropped
                        pixels: B blended, O opaque a presented frame
                      (unchanged: the picture was the one on screen already; dropped: a
                      step's new picture was replaced by the next before it was shown)
  --debug-shapes      draw the play field's areas over it: every point's success and perfect
                      diamonds, the piece's diamond and what of each obstacle kills (F2 in
                      the window turns it on and off)
  --autoplay MODE     the game plays itself in MODE (basic or infinite): it presses the
                      mode's button on the title and plays through touches, in the window
                      (to watch) or with --headless as fast as the machine allows; it ends
                      with one line, for basic
                        autoplay: cleared levels 1-90 in N attempts (F failures), T s of game time
                        autoplay: stuck at level L after N attempts         (exit status 1)
                      and for infinite, which plays until --frames or --seconds ends it and
                      restarts after each failure,
                        autoplay: infinite best S over R runs, T s of game time
  --autoplay-to L     with --autoplay basic: stop once level L is cleared
  --assist KEY=VALUE  play this run with an assist (repeatable; the stored settings stay):
                        speed=50..100      game speed in percent, a multiple of 10
                        quick-retry=on|off back and taking presses within 0.6 s of a failure
                        checkpoints=on|off basic mode: a failure comes back on the last point
                        guide=on|off       a marker where the charge would land
                        one-switch=on|off  a press starts the charge, the next releases it
                        reduced-motion=on|off  no shake or pulsing, levels at once, fades
                        colour-cues=on|off lethal states striped, not only coloured
                      (game speed below 100, checkpoints and the guide keep the run's scores
                      off the leaderboards)
  --reduced-motion    the same as --assist reduced-motion=on
  --version           print the version and exit
  --help, -h          print this help and exit

In the window the mouse is the finger and the space bar holds the charge; Escape is the
phone's back key (during a run it opens and closes the options, on the title screen it asks
whether to quit), F11 toggles fullscreen. Without a mouse the arrows move a focus through the
buttons and Enter presses the focused one (during a run it holds the charge). A game pad does
the same: the d-pad moves, the south button and the triggers press, Start and east are back.

Exit status: 0 when the run ends normally, 1 when no display can be opened or the game
cannot start (or a basic autoplay does not clear its levels), 2 for a bad option, value or
input script.
)";
}
