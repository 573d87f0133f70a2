#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

/// A boxed integer, the payload of notifications that carry a number.
class Integer : public Ref {
  public:
    /// An autoreleased box holding `value`.
    static Integer* create(int value);
    [[nodiscard]] int getValue() const { return value_; }

  protected:
    explicit Integer(int value) : value_(value) {}
    ~Integer() override = default;

  private:
    int value_;
};

/// Named notifications delivered synchronously to the observers registered for the name.
///
/// An observer is the pair (target, name) with its handler. The centre does not keep the
/// target alive: it is only the key that removes the observer again, so a target must remove
/// its observers before it goes away. Delivery follows registration order. While a post runs,
/// handlers may add and remove observers (themselves included) and post further
/// notifications: a removed observer is never called again, every observer that stays
/// registered is called, and observers added during a post wait for the next one. The target
/// is retained around its own handler call, so a handler that removes its own node from the
/// scene still runs to the end on a live object. Main thread only; nothing is locked.
class NotificationCenter {
  public:
    using Handler = std::function<void(Ref* payload)>;
    using PostObserver = std::function<void(const std::string& name, Ref* payload)>;

    /// The process-wide centre.
    static NotificationCenter* getInstance();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// Registers `handler` for `name` under `target`. A second registration of the same
    /// (target, name) pair is ignored and returns false.
    bool addObserver(Ref* target, Handler handler, const std::string& name);
    /// Removes the observer (target, name), if any.
    void removeObserver(Ref* target, const std::string& name);
    /// Removes every observer of `target`; returns how many there were.
    std::size_t removeAllObservers(Ref* target);

    /// Calls the post observer, then every handler registered for `name` with `payload`
    /// (which is kept alive until the post returns).
    void postNotification(const std::string& name, Ref* payload = nullptr);

    /// A hook called with every post before its delivery (tracing); an empty function
    /// removes it.
    void setPostObserver(PostObserver observer) { postObserver_ = std::move(observer); }

    [[nodiscard]] bool hasObserver(Ref* target, const std::string& name) const;
    [[nodiscard]] std::size_t getObserverCount() const { return observers_.size(); }

  private:
    struct Observer {
        Ref* target;
        std::string name;
        Handler handler;
        bool removed = false;
    };

    void eraseWhere(const std::function<bool(const Observer&)>& match, std::size_t* count);

    std::vector<std::shared_ptr<Observer>> observers_;  // in registration order
    PostObserver postObserver_;
};

}  // namespace engine
