#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/core/event_dispatcher.h"
#include "engine/core/math.h"
#include "engine/sdl_gl/sdl_gamepads.h"

namespace engine {

class Application;
class View;

/// Turns SDL events into the engine's input, for the director's view and event dispatcher:
///
/// - the left mouse button and real touches (SDL_FINGER*) are the one touch; a press on a
///   bar around the game area (see View::getGameArea) is outside the game and ignored (a
///   touch that began inside goes on, moving and ending wherever it goes); a second
///   finger while one is down is ignored, and SDL's mouse events made from touches, and
///   touches made from the mouse, are dropped so nothing arrives twice;
/// - Escape and the Android back key are KeyCode::BACK, the space bar KeyCode::SPACE, the
///   arrows UP, DOWN, LEFT and RIGHT, Enter (either) ENTER; F11
///   toggles full screen (it is not passed on); any other key is KEY_OTHER_BASE + its SDL key
///   code; key repeats are dropped; losing the focus cancels the touch and the keys held
///   (the pads' buttons too), and the key releases SDL makes up for it are no releases;
/// - game pads arrive, leave and press through SdlGamepads;
/// - a window that is minimised or hidden sends the application to the background
///   (applicationDidEnterBackground, the touch in progress and the keys held cancelled
///   first), and one that is
///   restored or shown again brings it back (applicationWillEnterForeground), once per
///   change;
/// - a resize or display change re-reads the frame size (and so the game area); a window
///   uncovered, restored or shown again has lost its picture (SdlGlView::notePictureLost);
///   quitting ends the director.
class SdlInput {
  public:
    explicit SdlInput(Application* app = nullptr) : app_(app) {}

    /// Handles one event; true when it meant something to the engine.
    bool handleEvent(const SDL_Event& event);
    /// Handles every pending event.
    void pollEvents();
    [[nodiscard]] bool isInBackground() const { return background_; }
    [[nodiscard]] SdlGamepads& gamepads() { return gamepads_; }

    /// The engine's key for an SDL key.
    static KeyCode mapKey(SDL_Keycode key);
    /// A window position (screen coordinates, origin top left) in design points, for a
    /// window of `windowSize` showing `view` (whose frame is in pixels: on a high-DPI screen
    /// the frame is larger than the window).
    static Vec2 windowToDesign(const View& view, const Vec2& windowPoint, const Size& windowSize);
    /// The same window position in frame pixels (origin top left).
    static Vec2 windowToFrame(const View& view, const Vec2& windowPoint, const Size& windowSize);

  private:
    enum class Source { None, Mouse, Finger };

    /// False (and nothing sent) when `framePoint` lies on a bar.
    bool touchDown(Source source, std::int64_t finger, Vec2 framePoint);
    /// Where the mouse or a finger is, in frame pixels (origin top left).
    Vec2 mouseToFrame(int x, int y) const;
    Vec2 fingerToFrame(float x, float y) const;
    static Vec2 toDesign(const Vec2& framePoint);
    void enterBackground();
    void enterForeground();
    void cancelTouch();
    /// The touch and every key and pad button held go without their release.
    void cancelHeld();
    /// The window's loss of the keyboard waits in SDL's queue.
    static bool isFocusLossPending();

    Application* app_;
    Source source_ = Source::None;
    std::int64_t finger_ = 0;
    int touchId_ = 0;
    bool background_ = false;
    SdlGamepads gamepads_;
};

}  // namespace engine
