/*
 * Counts references by hand and can put a release off: autorelease queues the object in one
 * process-wide pool, and drain later gives back one reference per entry. Neither the counts nor
 * the pool are locked; only the live-object total is atomic.
 */
#include "engine/core/ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<std::size_t> gLiveObjects{0};
}

Ref::Ref() { ++gLiveObjects; }

Ref::~Ref() { --gLiveObjects; }

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a destroyed object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a destroyed object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::size_t Ref::liveObjectCount() { return gLiveObjects.load(); }

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // A destructor may autorelease further objects; keep going until the pool stays empty.
    while (!objects_.empty()) {
        // Swapped out first, because a destructor that autoreleases would otherwise grow objects_
        // under the running loop. An object added twice is released twice.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* o : batch) o->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
