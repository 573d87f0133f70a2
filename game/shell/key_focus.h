#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class DrawNode;
class Node;
}  // namespace engine

class MainScene;

/// Menus without a pointer: a focus that the arrow keys (or a pad's d-pad) move through the
/// buttons of the screen on top, and that ENTER (Enter, a pad's south button or a trigger)
/// presses through the screen's own press protocol, as a finger would: the press is a touch
/// that begins on the focused button (its centre, or where no other button's box overlaps
/// it) and the release its end there (the screen selects the button, then runs its action on
/// the release).
///
/// The screen on top, as touches reach the screens: an open message box; nothing while the
/// busy overlay shows; the all-clear or the game-over screen; the options screen while it is
/// on display; the title (its two start buttons and the gear); during a run with none of
/// these, nothing (the keys hold the charge there, see MainScene::onKeyPressed).
///
/// The focus shows (a frame around the button, drawn above every screen) only once an arrow
/// or ENTER has been used, and a touch or a mouse press hides it again; until then nothing of
/// it is in the scene. When the screen on top changes, the focus goes to its first button:
/// the title's basic mode, the options' music switch, a box's "no", a pop-up's restart.
/// An arrow goes to the nearest button whose centre lies that way (along the arrow, with what
/// lies across it counting twice); with none that way the focus stays.
///
/// Main thread only. The scene's own key handlers call in; a press may run any button's
/// action, which may replace the screen on top.
class KeyFocus {
  public:
    /// The touch id the presses use (real touches count up from 1).
    static constexpr int kTouchId = -28;

    struct Button {
        engine::Node* node;  // non-owning: one of the screen's own buttons
        const char* name;    // for the trace ("music", "basic", "no" ...)
    };

    /// Told when the focus comes to a button: the screen's name and the button's. One for
    /// the whole program (none to stop); main thread only.
    using Observer = std::function<void(const char* screen, const char* button)>;
    static void setObserver(Observer observer);

    explicit KeyFocus(MainScene& scene) : scene_(scene) {}
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    /// The buttons of the screen on top, the first being where the focus starts, and that
    /// screen's name ("none" when no screen on top has buttons).
    [[nodiscard]] std::vector<Button> getButtons(const char*& screen) const;

    /// An arrow: shows the focus, or moves it when it shows already.
    void move(engine::KeyCode arrow);
    /// ENTER went down / up while a screen with buttons is on top. A press while a touch is
    /// in progress, or with no button, does nothing, and so does its release.
    void press();
    void release();
    /// The keys went unseen (the window lost its focus): a press in progress is cancelled.
    void cancel();
    /// A touch of a finger or the mouse began: the focus hides.
    void hide();

    [[nodiscard]] bool isShown() const { return shown_; }
    [[nodiscard]] bool isPressing() const { return pressing_; }
    /// The button with the focus, if it belongs to the screen on top.
    [[nodiscard]] engine::Node* getFocused() const;
    /// The frame drawn around it (none before the focus first showed).
    [[nodiscard]] engine::DrawNode* getFrame() const { return frame_; }

    /// Draws the frame again around the focused button (each frame while it shows).
    void refreshFrame();

  private:
    /// The focused button of the screen on top, moving the focus to its first button when
    /// the one it had is no longer there; none without buttons.
    engine::Node* settle();
    void show();
    void tell(engine::Node* node) const;

    MainScene& scene_;
    engine::RefPtr<engine::Node> focused_;
    engine::RefPtr<engine::Node> pressed_;  // the button the press in progress began on
    engine::Vec2 pressPoint_;
    engine::DrawNode* frame_ = nullptr;  // a child of the scene, made when the focus first shows
    bool shown_ = false;
    bool pressing_ = false;
};
