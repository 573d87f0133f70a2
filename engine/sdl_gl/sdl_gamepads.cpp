/*
 * Turns SDL's game controller events into key input for the engine and sends rumble back to a pad.
 * Events enter through handleEvent: arrivals and removals keep a map of open pads by joystick
 * instance id, while buttons and triggers meet in one path that notes the pad as last used and
 * passes the change to the shared key state and the Director's event dispatcher. That key state is
 * kept for all pads together, not per pad. A pad must have been added before its buttons count,
 * and rumble picks its target from the same map.
 */
#include "engine/sdl_gl/sdl_gamepads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/log.h"

namespace engine {

namespace {

/// The longest rumble asked of SDL at once, in milliseconds.
constexpr float kMaxRumbleMs = 10000.f;
constexpr Uint16 kRumbleStrength = 0xFFFF;

// Triggers have no case here because SDL reports them as axis motion; a button without a case
// makes handleEvent return false.
std::optional<PadButton> padButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

const char* padName(SDL_GameController* pad) {
    const char* name = pad ? SDL_GameControllerName(pad) : nullptr;
    return name && *name ? name : "a game pad";
}

}  // namespace

SdlGamepads::~SdlGamepads() { closeAll(); }

void SdlGamepads::closeAll() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    lastUsed_.reset();
    keys_.forget();
}

std::optional<SDL_JoystickID> SdlGamepads::getLastUsed() const {
    // The id is checked against the open pads, so a caller may look it up in pads_ without a
    // further test.
    if (lastUsed_ && pads_.count(*lastUsed_)) return lastUsed_;
    return std::nullopt;
}

void SdlGamepads::connect(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        logLine("a game pad could not be opened: %s", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {  // SDL announces a pad that was open before the subsystem came up
        // SDL counts the opens of a controller, so this close gives back only the extra one and
        // the handle already in pads_ stays usable.
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    logLine("game pad connected: %s", padName(pad));
}

void SdlGamepads::disconnect(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // The name is read before the close, after which the handle is no longer valid.
    logLine("game pad disconnected: %s", padName(it->second));
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    if (lastUsed_ == id) lastUsed_.reset();
    // What it held is let go unseen: a charge drops, no jump.
    bool held = false;
    // The key state does not know which pad holds a button, so one held on another pad also leads
    // to the cancellation.
    for (std::size_t b = 0; b < kPadButtonCount; ++b)
        held = held || keys_.isDown(static_cast<PadButton>(b));
    if (held) {
        keys_.forget();
        Director::getInstance()->getEventDispatcher().cancelAllKeys();
    }
}

void SdlGamepads::button(SDL_JoystickID id, PadButton b, bool down) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // A pad unplugged lets its buttons up before it is announced gone: that is no release
    // (a held charge would jump); its removal lets the keys go unseen instead.
    if (!SDL_GameControllerGetAttached(it->second)) return;
    lastUsed_ = id;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    if (down) {
        keys_.buttonDown(b, events);
    } else {
        keys_.buttonUp(b, events);
    }
}

bool SdlGamepads::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an arrival `which` is a device index, for the other events an instance id;
            // connect translates the one into the other.
            connect(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            disconnect(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadButton> b = padButton(e.cbutton.button)) {
                button(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
                return true;
            }
            return false;
        case SDL_CONTROLLERAXISMOTION: {
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            if (!left && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return false;
            const PadButton b = left ? PadButton::LeftTrigger : PadButton::RightTrigger;
            // The gap between the two thresholds keeps a wavering trigger from repeating: 16000
            // presses, 12000 then changes nothing, and 8000 lets go.
            if (e.caxis.value >= kTriggerDown) {
                button(e.caxis.which, b, true);
            } else if (e.caxis.value <= kTriggerUp) {
                // Resting triggers report now and then: only a trigger held is let go.
                if (keys_.isDown(b)) button(e.caxis.which, b, false);
            }
            return true;
        }
        default:
            return false;
    }
}

bool SdlGamepads::rumble(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (pads_.empty() || !(seconds > 0.f)) return false;
    // The map is ordered by instance id, which SDL hands out in rising order, so the first entry
    // is the pad connected longest.
    SDL_GameController* pad = pads_.begin()->second;
    if (const std::optional<SDL_JoystickID> last = getLastUsed()) pad = pads_.at(*last);
    // 0.25 seconds gives 250 ms and 12 seconds is cut to 10000; the cap also keeps a huge or
    // infinite length within what the cast to Uint32 can hold.
    const float ms = std::min(std::round(seconds * 1000.f), kMaxRumbleMs);
    return SDL_GameControllerRumble(pad, kRumbleStrength, kRumbleStrength,
                                    static_cast<Uint32>(ms)) == 0;
}

}  // namespace engine
