/*
 * Turns timed lines of text into a list of input events and feeds those events to the engine as a
 * clock advances. Parsing reads one line at a time, gives up at the first bad one with a message
 * naming its number, and sorts the finished list by time. Playback walks its list once through a
 * saved index: touches and keys go to the director's event dispatcher, pad buttons pass through
 * the player's own pad state on the way there, and background changes go to the application. Both
 * playback and the search for a final background time depend on time order.
 */
#include "engine/core/input_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/readable_text.h"

namespace engine {

namespace {

/// A few nanoseconds of slack so an event at exactly a frame's time lands on that frame.
constexpr double kClockSlack = 1e-9;

// The whole word must be one finite number: "1.5" leaves the stream at its end and passes, while
// "1.5s" stops at the "s" and fails. The classic locale keeps the decimal point a "." whatever the
// global locale is.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    in >> out;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

/// "down" and "up" after a key or a button; nothing after it is a tap.
bool parsePhase(const std::vector<std::string>& w, InputEvent::Phase& phase) {
    // The count includes the time and the kind, so "0.5 key enter" has three words and is a tap,
    // and "0.5 key enter down" has four. Five or more are refused.
    if (w.size() == 3) {
        phase = InputEvent::Phase::Tap;
        return true;
    }
    if (w.size() != 4) return false;
    if (w[3] == "down") {
        phase = InputEvent::Phase::Press;
        return true;
    }
    if (w[3] == "up") {
        phase = InputEvent::Phase::Release;
        return true;
    }
    return false;
}

}  // namespace

// Names match exactly, in lower case; "Up" is no key. The error text for a bad key in
// parseInputScript repeats this list and has to change with it.
std::optional<KeyCode> scriptKeyFromName(const std::string& name) {
    if (name == "up") return KeyCode::UP;
    if (name == "down") return KeyCode::DOWN;
    if (name == "left") return KeyCode::LEFT;
    if (name == "right") return KeyCode::RIGHT;
    if (name == "enter") return KeyCode::ENTER;
    if (name == "space") return KeyCode::SPACE;
    if (name == "back") return KeyCode::BACK;
    return std::nullopt;
}

std::optional<std::vector<InputEvent>> parseInputScript(const std::string& text,
                                                        std::string& error) {
    std::istringstream in(text);
    return parseInputScript(in, error);
}

std::optional<std::vector<InputEvent>> parseInputScript(std::istream& in, std::string& error) {
    std::vector<InputEvent> events;
    // A UTF-8 byte-order mark, as some editors write at the start, is not part of line 1.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string line;
    std::size_t number = 0;
    // Reads the line counter when called, so a line must be counted before it is reported.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    auto quoted = [](const std::string& word) { return "'" + readableExcerpt(word) + "'"; };
    for (;;) {
        // One line, read no further than the longest a line may be.
        line.clear();
        // Tells a line closed by a newline from one cut short by the end of the input, which still
        // counts when it holds text.
        bool ended = false;
        for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
            if (c == '\n') {
                ended = true;
                break;
            }
            // Tested before the byte is added, so a line of exactly kMaxScriptLine bytes passes
            // and one more fails. The normal count comes only after the line is read, hence the
            // increment here.
            if (line.size() >= kMaxScriptLine) {
                ++number;
                return fail("longer than " + std::to_string(kMaxScriptLine) +
                            " bytes: " + quoted(line));
            }
            line += static_cast<char>(c);
        }
        // Nothing after the last newline is the end of the input, not another empty line; an empty
        // script gives an empty list.
        if (!ended && line.empty()) break;
        if (number == 0 && std::string_view(line).starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        // Blank and comment lines count too, so that reported numbers match the text.
        if (++number > kMaxScriptLines)
            return fail("more than " + std::to_string(kMaxScriptLines) + " lines");
        // A "#" starts a comment even inside a word: "1 key up#x" reads as "1 key up".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Checked only once a line has words, so blank lines and comments may still follow the
        // last permitted event.
        if (events.size() >= kMaxScriptEvents)
            return fail("more than " + std::to_string(kMaxScriptEvents) + " events");
        InputEvent e;
        if (!parseNumber(w[0], e.time) || e.time < 0.0)
            return fail("expected a time in seconds (0 or more), got " + quoted(w[0]));
        if (w.size() < 2) return fail("missing event after the time");
        const std::string& kind = w[1];
        if (kind == "down" || kind == "move" || kind == "up") {
            double x = 0, y = 0;
            if (w.size() != 4 || !parseNumber(w[2], x) || !parseNumber(w[3], y))
                return fail("'" + kind + "' needs two coordinates: <seconds> " + kind + " <x> <y>");
            e.kind = kind == "down"   ? InputEvent::Kind::Down
                     : kind == "move" ? InputEvent::Kind::Move
                                      : InputEvent::Kind::Up;
            e.location = Vec2(static_cast<float>(x), static_cast<float>(y));
        } else if (kind == "key") {
            // The size test guards w[2]; without a third word the key stays empty and the line is
            // refused before parsePhase runs.
            const std::optional<KeyCode> key =
                w.size() >= 3 ? scriptKeyFromName(w[2]) : std::nullopt;
            if (!key || !parsePhase(w, e.phase))
                return fail(
                    "'key' needs a key and may take down or up: <seconds> key "
                    "up|down|left|right|enter|space|back [down|up]");
            e.kind = InputEvent::Kind::Key;
            e.key = *key;
        } else if (kind == "pad") {
            const std::optional<PadButton> button =
                w.size() >= 3 ? padButtonFromName(w[2]) : std::nullopt;
            if (!button || !parsePhase(w, e.phase))
                return fail(
                    "'pad' needs a button and may take down or up: <seconds> pad "
                    "south|east|start|ltrigger|rtrigger [down|up]");
            e.kind = InputEvent::Kind::Pad;
            e.button = *button;
        } else if (kind == "background" || kind == "foreground") {
            if (w.size() != 2) return fail("'" + kind + "' takes nothing after it");
            e.kind =
                kind == "background" ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
        } else {
            return fail("unknown event " + quoted(kind) +
                        " (expected down, move, up, key, pad, background or foreground)");
        }
        events.push_back(e);
        if (!ended) break;
    }
    // The read loop sees a failed read as the end of the input; without this test a partly read
    // script would pass as complete.
    if (in.bad()) return fail("cannot be read further");
    // Lines may come in any order of time. The sort is stable so that events sharing a time, such
    // as a "down" and an "up" both at 1, keep their order in the script.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return events;
}

std::optional<std::vector<InputEvent>> loadInputScript(const std::string& path,
                                                       std::string& error) {
    std::error_code ec;
    // Asked first because some platforms open a directory as a stream and fail only on reading.
    // The error code overload keeps a failed query from throwing; such a path goes on to the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = readableExcerpt(path) + " is a directory, not an input script";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + readableExcerpt(path);
        return std::nullopt;
    }
    auto events = parseInputScript(in, error);
    if (!events) error = readableExcerpt(path) + ": " + error;
    return events;
}

// Plays everything due since the last call, in order, however far the clock jumped. The index
// moves on before the event is played, so none is played twice, even if the clock goes back.
void InputScriptPlayer::playUntil(double clock, Application* app) {
    while (next_ < events_.size() && events_[next_].time <= clock + kClockSlack)
        play(events_[next_++], app);
}

void InputScriptPlayer::play(const InputEvent& e, Application* app) {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    switch (e.kind) {
        case InputEvent::Kind::Down:
            // Each down takes a new id, and the moves and the up after it reuse that id, so a
            // script drives one touch at a time.
            events.dispatchTouchBegan(++touchId_, e.location);
            break;
        case InputEvent::Kind::Move:
            events.dispatchTouchMoved(touchId_, e.location);
            break;
        case InputEvent::Kind::Up:
            events.dispatchTouchEnded(touchId_, e.location);
            break;
        case InputEvent::Kind::Key:
            // A tap passes both tests and sends press and release within the same call; Press
            // skips the second and Release the first.
            if (e.phase != InputEvent::Phase::Release) events.dispatchKeyPressed(e.key);
            if (e.phase != InputEvent::Phase::Press) events.dispatchKeyReleased(e.key);
            break;
        case InputEvent::Kind::Pad:
            if (e.phase != InputEvent::Phase::Release) pad_.buttonDown(e.button, events);
            if (e.phase != InputEvent::Phase::Press) pad_.buttonUp(e.button, events);
            break;
        case InputEvent::Kind::Background:
            // Without an application, background and foreground events are used up with no effect.
            if (app) app->applicationDidEnterBackground();
            break;
        case InputEvent::Kind::Foreground:
            if (app) app->applicationWillEnterForeground();
            break;
    }
}

// Searches from the end for the last change of state, passing over other events. Background at 3
// then a key at 4 gives 3; background at 3 then foreground at 5 gives nothing, as does a script
// with neither.
std::optional<double> InputScriptPlayer::finalBackgroundTime() const {
    for (auto e = events_.rbegin(); e != events_.rend(); ++e) {
        if (e->kind == InputEvent::Kind::Foreground) return std::nullopt;
        if (e->kind == InputEvent::Kind::Background) return e->time;
    }
    return std::nullopt;
}

}  // namespace engine
