#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/scene.h"

/// The base of every screen: a full-screen layer with its identity (the layer type, given by
/// the main scene through the screen's `onInitialize`), a display flag, the visible rectangle
/// of the display, eight slides and the removal notification.
///
/// A screen never removes itself: when a slide-out ends, `onHideDone` clears the display flag
/// and posts the removal notification of the screen's type, on which the main scene takes the
/// screen out of the scene. A screen is on display from the start of a slide-in (or the end of
/// one that takes no time) until `onHideDone`.
///
/// Every screen follows the same conventions (plain members, not virtual): a static `create`
/// (engine allocation and `init`, none on failure) and `onInitialize` (type first) that stores
/// the type and builds the children. The screens that take touches override the three touch
/// handlers below; the main scene calls them, with points in the screen's own coordinates.
class LayerBase : public engine::Layer {
  public:
    enum LAYERTYPE : std::int32_t {
        LAYER_NONE = 0,
        LAYER_BACKGROUND = 1,
        LAYER_MESSAGEBOX = 2,
        LAYER_PROCESS = 3,
        LAYER_PLAY = 4,
        LAYER_HUD = 5,
        LAYER_OPTION = 6,
        LAYER_MAINMENU = 7,
        LAYER_GAMEOVER = 8,
        LAYER_ALLCLEAR = 9,
    };

    /// What happened to a screen, for whoever follows the flow of the screens (the trace).
    enum class ScreenChange {
        Shown,    ///< it came on display
        Removed,  ///< it left the display, or the scene while on display
    };
    /// Told of every change, with the screen's name (`getLayerName`). One for the whole
    /// program (none to stop); main thread only.
    using ScreenObserver = std::function<void(const char* name, ScreenChange change)>;
    static void setScreenObserver(ScreenObserver observer);
    /// A short name of the screen of `type`: "play", "hud", "option", "mainmenu",
    /// "messagebox", "gameover", "allclear", "process", "background"; "none" for any other.
    [[nodiscard]] static const char* getLayerName(std::int32_t type);

    /// The notification `onHideDone` posts for a screen of `type` (`kNotifyRemovePlay` ...); none
    /// for `LAYER_NONE` and any value outside the table.
    [[nodiscard]] static const char* getRemoveNotification(std::int32_t type);

    /// The engine layer's initialisation, then the visible rectangle of the display.
    bool init() override;

    // Slides in from outside the display to the home position (the visible origin), with a
    // back-out easing; `onShowDone` at the end. A duration of 0 places the screen at once.
    void showLayerFromLeft(float duration);
    void showLayerFromRight(float duration);
    void showLayerFromUp(float duration);
    void showLayerFromDown(float duration);
    // Slides out from the home position, with a back-in easing; `onHideDone` at the end. With a
    // duration of 0 the hook runs inside the call, and the main scene may already have let the
    // screen go when the call returns: nothing may use the screen after that.
    void hideLayerToLeft(float duration);
    void hideLayerToRight(float duration);
    void hideLayerToUp(float duration);
    void hideLayerToDown(float duration);

    /// A slide-in has ended. Nothing here; screens that extend it call this first.
    virtual void onShowDone();
    /// A slide-out has ended: the display flag goes off and the removal notification of the
    /// screen's type is posted (without a sender).
    virtual void onHideDone();
    [[nodiscard]] virtual LAYERTYPE getLayerType() const { return layerType_; }
    virtual void setLayerType(LAYERTYPE type) { layerType_ = type; }
    [[nodiscard]] virtual bool getDisplay() const { return display_; }
    /// Also tells the screen observer when the screen comes on display or leaves it.
    virtual void setDisplay(bool display);
    /// A screen taken out of the scene while on display tells the screen observer it went.
    void onExit() override;

    /// A touch begins at `point`, in the screen's own coordinates (every screen has anchor
    /// (0, 0)). True when the screen takes the touch: its moves and its end then come to this
    /// screen only, whatever lies above or below. Here: takes nothing.
    virtual bool touchBegan(const engine::Vec2& point);
    /// The finger of a touch this screen took moves (only for the screens that hear moves).
    /// Here: nothing.
    virtual void touchMove(const engine::Vec2& point);
    /// The touch this screen took ends. Here: nothing.
    virtual void touchEnd(const engine::Vec2& point);
    /// The touch this screen took is cancelled (the window lost its focus, the system took
    /// it): it ends without its effect. Here: nothing.
    virtual void touchCancel();

    /// True once the screen is on its way out: a slide-out has begun (its removal follows
    /// when the slide ends). Screens that leave by an animation of their own say so too.
    [[nodiscard]] virtual bool isLeaving() const { return leaving_; }

    /// The display's visible origin and size, taken when the screen was initialised.
    [[nodiscard]] const engine::Rect& getVisibleRect() const { return visibleRect; }

    LayerBase() = default;

  protected:
    ~LayerBase() override = default;

    engine::Rect visibleRect;

  private:
    void slideIn(const engine::Vec2& offScreen, float duration);
    void slideOut(const engine::Vec2& offScreen, float duration);

    LAYERTYPE layerType_ = LAYER_NONE;
    bool display_ = false;
    bool leaving_ = false;
    /// Shown to the screen observer and not yet removed.
    bool announced_ = false;
};
