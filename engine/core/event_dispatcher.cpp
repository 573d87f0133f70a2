/*
 * Delivers touches and keys to listeners sorted by the draw order of their nodes, and tracks the
 * one touch in progress. Registration holds one reference to a listener and a claim on the touch
 * holds another. Every dispatch works on its own list of listeners, retained for the duration, and
 * checks registered_ before each call, because any handler may remove listeners or nodes. The
 * touch's serial number shows whether a handler ended it or started another in the meantime.
 */
#include "engine/core/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeAutoreleased<EventListenerKeyboard>();
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is ignored, so it stays with its first node until it
    // is removed.
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    // An unknown listener returns before any release, so removing one twice does not drop a
    // reference too many.
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // A claim has its own reference, which must go with it. The registration's reference is
    // released last, as that may destroy the listener whose fields are written just before.
    auto& claimers = activeTouch_.claimers;
    if (auto c = std::find(claimers.begin(), claimers.end(), listener); c != claimers.end()) {
        claimers.erase(c);
        listener->release();
    }
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    // Collected first, because removeEventListener erases from listeners_ and would invalidate the
    // loop over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    while (!listeners_.empty()) removeEventListener(listeners_.back());
    // The removals above also gave up their claims, so no retained claimer is lost by this
    // assignment.
    activeTouch_ = ActiveTouch{};
}

namespace {

/// Calls a copy of a listener's call-back: the handler may replace (and so destroy) the
/// listener's own function while it runs.
template <typename R, typename Arg>
R callCopy(const std::function<R(Arg)>& fn, Arg arg) {
    const std::function<R(Arg)> running = fn;
    return running(arg);
}

/// Draw order of every node under `root` (the stencils of clipping nodes are not hit).
void collectDrawOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // Children with a negative z-order are numbered before their parent, the others after it. A
    // node with children at -1 and 2 gives child 0, node 1, child 2. This relies on the children
    // being sorted by z-order, as the first loop stops at the first one that is not negative.
    const auto& kids = node->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], order);
    order.emplace(node, order.size());
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i], order);
}

}  // namespace

// Numbers the whole running scene afresh on each call, so changes to the tree count from the next
// event on. Without a running scene nobody hears anything.
template <typename T>
std::vector<T*> EventDispatcher::orderedListeners() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return {};
    std::unordered_map<const Node*, std::size_t> order;
    collectDrawOrder(scene, order);
    struct Item {
        T* listener;
        std::size_t drawOrder;
        std::size_t added;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        auto* l = dynamic_cast<T*>(listeners_[i]);
        if (!l || !l->isEnabled() || !l->node_ || !l->node_->isRunning()) continue;
        auto it = order.find(l->node_);
        // A running node that the walk did not reach has no draw position, and its listener is
        // left out.
        if (it == order.end()) continue;
        items.push_back({l, it->second, i});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.drawOrder != b.drawOrder) return a.drawOrder > b.drawOrder;  // topmost first
        // Listeners of one node share a draw position; their index decides, so the one at index 5
        // goes before the one at index 3. Indices are unique, which makes the order fully
        // determined.
        return a.added > b.added;
    });
    std::vector<T*> out;
    out.reserve(items.size());
    for (const Item& it : items) out.push_back(it.listener);
    return out;
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
    if (activeTouch_.has) return;  // single touch: a second finger is ignored
    auto listeners = orderedListeners<EventListenerTouchOneByOne>();
    for (auto* l : listeners) l->retain();
    // The touch is recorded before any handler runs, so that a handler calling cancelAllTouches
    // finds something to cancel.
    activeTouch_ = ActiveTouch{};
    activeTouch_.has = true;
    activeTouch_.id = id;
    activeTouch_.start = location;
    activeTouch_.previous = location;
    // A local copy, because a handler may cancel this touch and begin another, even with the same
    // id; only the serial tells them apart.
    const std::uint64_t serial = ++touchSerial_;
    activeTouch_.serial = serial;
    for (auto* l : listeners) {
        if (!l->registered_ || !l->onTouchBegan || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        Touch touch(id, location, location, location);
        const bool claimed = callCopy(l->onTouchBegan, &touch);
        // The handler let the touch go (cancelAllTouches): it is over for everybody.
        if (!activeTouch_.has || activeTouch_.serial != serial) break;
        // A listener that removed itself in its handler gets no claim, which keeps every claimer a
        // registered listener.
        if (claimed && l->registered_) {
            l->retain();
            activeTouch_.claimers.push_back(l);
            if (l->swallowTouches) break;
        }
    }
    for (auto* l : listeners) l->release();
    // A touch nobody claimed is forgotten at once, so the next one can begin. The serial test
    // spares a newer touch begun by a handler.
    if (activeTouch_.serial == serial && activeTouch_.claimers.empty())
        activeTouch_ = ActiveTouch{};
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) {
    if (!activeTouch_.has || activeTouch_.id != id) return;
    // Copied because a handler that removes a claimer changes the original list during the loop.
    std::vector<EventListenerTouchOneByOne*> claimers = activeTouch_.claimers;
    for (auto* l : claimers) l->retain();
    const Vec2 start = activeTouch_.start;
    const Vec2 previous = activeTouch_.previous;
    const std::uint64_t serial = activeTouch_.serial;
    // Updated before the handlers run, which still get the old position from the local copy. A
    // cancelAllTouches from inside one then reports the current position.
    activeTouch_.previous = location;
    for (auto* l : claimers) {
        // A handler that let the touch go ended it: the others heard its cancellation.
        if (!activeTouch_.has || activeTouch_.serial != serial) break;
        if (!l->registered_ || !l->onTouchMoved || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        Touch touch(id, location, start, previous);
        callCopy(l->onTouchMoved, &touch);
    }
    for (auto* l : claimers) l->release();
}

void EventDispatcher::endTouch(int id, Vec2 location, bool cancelled) {
    if (!activeTouch_.has || activeTouch_.id != id) return;
    ActiveTouch ending = activeTouch_;  // the claimers' references move to `ending`
    // Cleared before the call-backs, so a handler can already begin a new touch. A claimer removed
    // now is no longer found in activeTouch_, so its claim is released just once, by the last
    // loop.
    activeTouch_ = ActiveTouch{};
    for (auto* l : ending.claimers) {
        auto& cb = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (!l->registered_ || !cb || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        Touch touch(id, location, ending.start, ending.previous);
        callCopy(cb, &touch);
    }
    for (auto* l : ending.claimers) l->release();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) { endTouch(id, location, false); }

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) {
    endTouch(id, location, true);
}

void EventDispatcher::cancelAllTouches() {
    // No new position is known here, so the last one reported serves as the place of the
    // cancellation.
    if (activeTouch_.has) endTouch(activeTouch_.id, activeTouch_.previous, true);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    auto listeners = orderedListeners<EventListenerKeyboard>();
    for (auto* l : listeners) l->retain();
    for (auto* l : listeners) {
        if (!l->registered_ || !l->onKeyPressed || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        callCopy(l->onKeyPressed, key);
        // Reached only after a call: a swallowing listener without onKeyPressed was skipped above
        // and lets the key pass down.
        if (l->swallowKeys) break;
    }
    for (auto* l : listeners) l->release();
}

void EventDispatcher::cancelAllKeys() {
    auto listeners = orderedListeners<EventListenerKeyboard>();
    for (auto* l : listeners) l->retain();
    for (auto* l : listeners) {
        if (!l->registered_ || !l->onKeysCancelled || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        // Copied for the same reason as in callCopy, which takes functions of one argument and
        // does not fit this one.
        auto cb = l->onKeysCancelled;
        cb();
    }
    for (auto* l : listeners) l->release();
}

// The order is worked out anew, not remembered from the press, so a listener added in between can
// hear a release whose press it never got.
void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    auto listeners = orderedListeners<EventListenerKeyboard>();
    for (auto* l : listeners) l->retain();
    for (auto* l : listeners) {
        if (!l->registered_ || !l->onKeyReleased || !l->node_) continue;
        RefPtr<Node> keep(l->node_);
        callCopy(l->onKeyReleased, key);
        if (l->swallowKeys) break;
    }
    for (auto* l : listeners) l->release();
}

}  // namespace engine
