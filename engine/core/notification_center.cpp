#include "engine/core/notification_center.h"

#include <utility>

namespace engine {

Integer* Integer::create(int value) {
    auto* box = new Integer(value);
    box->autorelease();
    return box;
}

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return &instance;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() {
    // A post still running elsewhere holds its own snapshot; make sure it calls nothing more.
    for (auto& o : observers_) o->removed = true;
}

bool NotificationCenter::addObserver(Ref* target, Handler handler, const std::string& name) {
    if (hasObserver(target, name)) return false;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->name = name;
    o->handler = std::move(handler);
    observers_.push_back(std::move(o));
    return true;
}

void NotificationCenter::eraseWhere(const std::function<bool(const Observer&)>& match,
                                    std::size_t* count) {
    std::size_t n = 0;
    // The handler of an erased observer may be running right now: the snapshot of that post
    // owns it too, so only the flag changes under it. The erased ones are let go only once
    // the list is whole again: a handler may hold the last reference to its target, whose
    // destructor then comes back here to remove the rest of its observers.
    std::vector<std::shared_ptr<Observer>> erased;
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (!match(*o)) return false;
        o->removed = true;
        erased.push_back(o);
        ++n;
        return true;
    });
    if (count) *count = n;
    erased.clear();
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    eraseWhere([&](const Observer& o) { return o.target == target && o.name == name; }, nullptr);
}

std::size_t NotificationCenter::removeAllObservers(Ref* target) {
    std::size_t n = 0;
    eraseWhere([&](const Observer& o) { return o.target == target; }, &n);
    return n;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    for (const auto& o : observers_)
        if (o->target == target && o->name == name) return true;
    return false;
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload) {
    RefPtr<Ref> keepPayload(payload);
    if (postObserver_) {
        PostObserver hook = postObserver_;  // the hook may replace itself
        hook(name, payload);
    }
    // Observers registered from here on are not part of this post.
    std::vector<std::shared_ptr<Observer>> due;
    for (const auto& o : observers_)
        if (o->name == name) due.push_back(o);
    for (const auto& o : due) {
        if (o->removed) continue;
        RefPtr<Ref> keepTarget(o->target);
        o->handler(payload);
    }
}

}  // namespace engine
