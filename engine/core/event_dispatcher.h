#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

/// One touch point in design coordinates (origin bottom left).
class Touch {
  public:
    Touch(int id, Vec2 location, Vec2 startLocation, Vec2 previousLocation)
        : id_(id), location_(location), start_(startLocation), previous_(previousLocation) {}
    [[nodiscard]] int getId() const { return id_; }
    [[nodiscard]] Vec2 getLocation() const { return location_; }
    [[nodiscard]] Vec2 getStartLocation() const { return start_; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return previous_; }

  private:
    int id_;
    Vec2 location_;
    Vec2 start_;
    Vec2 previous_;
};

/// Key codes the game looks at; other keys arrive with their backend's own code
/// (SDL key codes on the desktop) offset by `KEY_OTHER_BASE`.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,   // Escape on the desktop, the back key on a phone
    SPACE = 7,  // the space bar on the desktop
    // The keys and the pad's buttons that move through the buttons of a menu and press them
    // (a pad's d-pad and face buttons arrive as these: see engine/core/pad_keys.h).
    UP = 8,
    DOWN = 9,
    LEFT = 10,
    RIGHT = 11,
    ENTER = 12,  // Enter (either) on the desktop; the pad's south button and triggers
    KEY_OTHER_BASE = 1000,
};

/// Base of the listeners; a listener belongs to one node and hears events only while that
/// node is in the running scene and the listener is enabled.
class EventListener : public Ref {
  public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    [[nodiscard]] Node* getNode() const { return node_; }

  protected:
    EventListener() = default;

  private:
    friend class EventDispatcher;
    Node* node_ = nullptr;  // non-owning; cleared when the listener is removed
    bool enabled_ = true;
    bool registered_ = false;
};

/// Single touch: `onTouchBegan` claims (true) or refuses (false) the touch; only the
/// claimer hears its moves, end and cancellation.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    /// When set, a claimed touch is not offered to listeners further down.
    bool swallowTouches = false;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    /// Every key held is let go without its release (the window lost its focus): a listener
    /// that tracks held keys forgets them.
    std::function<void()> onKeysCancelled;
    /// When set, a key event this listener hears is not offered to listeners further down
    /// (an overlay that takes the back key for itself).
    bool swallowKeys = false;
};

/// Delivers input to listeners with scene-graph priority: the listener of the node drawn
/// topmost hears an event first (for one node, the listener added last goes first).
///
/// A touch is offered, top down, to every listener's `onTouchBegan` until one that swallows
/// claims it; every claimer then hears the rest of that touch. Listeners and nodes are
/// retained while their call-backs run, so a handler may remove its own node, and a
/// handler may replace its own call-back. A handler that lets the touch go
/// (`cancelAllTouches`) ends it there: nobody further down is offered it or hears more of it.
class EventDispatcher {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    [[nodiscard]] std::size_t getListenerCount() const { return listeners_.size(); }

    // Raw input from the backend, in design coordinates.
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id, Vec2 location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    /// Tells every keyboard listener that the keys held were let go unseen (`onKeysCancelled`),
    /// top down; swallowing does not stop it.
    void cancelAllKeys();
    /// Cancels the touch in progress (the window lost focus, the app went to background).
    void cancelAllTouches();
    [[nodiscard]] bool isTouchActive() const { return activeTouch_.has; }

  private:
    /// Listeners of running nodes, topmost first.
    template <typename T>
    std::vector<T*> orderedListeners() const;
    void endTouch(int id, Vec2 location, bool cancelled);

    std::vector<EventListener*> listeners_;  // each retained, in order of adding
    struct ActiveTouch {
        bool has = false;
        int id = 0;
        Vec2 start;
        Vec2 previous;
        std::vector<EventListenerTouchOneByOne*> claimers;  // each retained
        std::uint64_t serial = 0;                           // which began made it
    } activeTouch_;
    std::uint64_t touchSerial_ = 0;
};

}  // namespace engine
