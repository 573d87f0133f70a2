#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

/// Base of every engine object that is shared through reference counting.
///
/// A new object starts with one reference owned by its creator. `autorelease` hands that
/// reference to the current autorelease pool, which gives it back once the frame is over;
/// an object that nobody retained by then is destroyed. Factories (`create`) return
/// autoreleased objects, so a caller that keeps one must `retain` it (or hold a `RefPtr`).
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference and destroys the object when it was the last one.
    void release();
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    [[nodiscard]] std::uint32_t getReferenceCount() const { return refCount_; }

    /// Number of engine objects alive in this process (leak checks in tests).
    static std::size_t liveObjectCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    std::uint32_t refCount_ = 1;
};

/// Owning smart pointer: retains what it holds and releases it when it lets go.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) {
        if (p) p->retain();  // retain first: p may be owned only through the old value
        T* old = std::exchange(p_, p);
        if (old) old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

  private:
    T* p_ = nullptr;
};

/// A vector that retains every element it holds and releases it when it is taken out.
template <typename T>
class RefVector {
  public:
    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) {
        for (T* p : items_) p->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            RefVector copy(o);
            std::swap(items_, copy.items_);
        }
        return *this;
    }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    RefVector& operator=(RefVector&& o) noexcept {
        if (this != &o) {
            clear();
            items_ = std::move(o.items_);
            o.items_.clear();
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* p) {
        if (!p) return;
        p->retain();
        items_.push_back(p);
    }
    void insert(std::size_t index, T* p) {
        if (!p) return;
        p->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), p);
    }
    /// Removes the first occurrence of p; returns whether it was held.
    bool eraseObject(T* p) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == p) {
                items_.erase(it);
                p->release();
                return true;
            }
        }
        return false;
    }
    void erase(std::size_t index) {
        T* p = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        p->release();
    }
    void popBack() {
        T* p = items_.back();
        items_.pop_back();
        p->release();
    }
    void clear() {
        // Release after emptying, so that destructors that look at this vector see it empty.
        std::vector<T*> old;
        old.swap(items_);
        for (T* p : old) p->release();
    }
    [[nodiscard]] bool contains(const T* p) const {
        for (T* q : items_)
            if (q == p) return true;
        return false;
    }
    [[nodiscard]] std::ptrdiff_t indexOf(const T* p) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == p) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    T* at(std::size_t i) const { return items_.at(i); }
    T* operator[](std::size_t i) const { return items_[i]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    /// Raw access for engine internals that reorder elements without changing ownership.
    std::vector<T*>& raw() { return items_; }
    const std::vector<T*>& raw() const { return items_; }

  private:
    std::vector<T*> items_;
};

/// Collects autoreleased objects and releases them when drained (once a frame).
class AutoreleasePool {
  public:
    /// The pool that `Ref::autorelease` uses; there is always one.
    static AutoreleasePool& current();

    void add(Ref* object);
    /// Releases everything added so far, including objects added while draining.
    void drain();
    [[nodiscard]] std::size_t size() const { return objects_.size(); }
    [[nodiscard]] bool contains(const Ref* object) const;

  private:
    std::vector<Ref*> objects_;
};

/// Hands the first reference of an object just made with `new` to the autorelease pool and
/// returns it; none stays none. The last step of a factory that builds through a constructor
/// of its own class.
template <typename T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

/// Allocates T, runs its `init()` and hands it to the autorelease pool; none when `init` fails.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    if (!p->init()) {
        p->release();
        return nullptr;
    }
    return autoreleased(p);
}

}  // namespace engine
