#pragma once
// Weak handles. Every GameObject, Transform and Component owns a small life block; a Ref
// reads as empty once its target has been removed, never as a dangling pointer. Single
// threaded by design (everything runs on the main thread), so the counts are plain ints.
//
// The contract of pointers across the engine: a raw pointer or reference handed out by the
// engine (a find, a getComponent, a contact's collider) is valid until the end of the current
// frame, because removal waits for the end of the frame. Anything kept longer, in a field or
// across frames, is a Ref<>.

#include <cstdint>
#include <type_traits>

namespace kv {

struct LifeBlock {
    std::uint32_t refs = 0;
    bool alive = true;

    // Blocks come from slabs of the thread that makes them, not one heap allocation each: every
    // object has a few, and a scene of many objects would otherwise free them one by one.
    static LifeBlock* make();
    static void release(LifeBlock* b);
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(LifeBlock::make()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->alive = false;
        if (life_->refs == 0) LifeBlock::release(life_);
    }
    LifeBlock* lifeBlock() const { return life_; }

private:
    LifeBlock* life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(const Ref& o) : ptr_(o.ptr_), block_(o.block_) { acquire(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), block_(o.block_) { o.ptr_ = nullptr; o.block_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), block_(o.get() ? o.block() : nullptr) { acquire(); }
    ~Ref() { release(); }

    Ref& operator=(const Ref& o) {
        if (this != &o) {
            release();
            ptr_ = o.ptr_;
            block_ = o.block_;
            acquire();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            release();
            ptr_ = o.ptr_;
            block_ = o.block_;
            o.ptr_ = nullptr;
            o.block_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* p) { reset(p); return *this; }
    Ref& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    void reset(T* p = nullptr) {
        release();
        ptr_ = p;
        block_ = p ? static_cast<const Object*>(p)->lifeBlock() : nullptr;
        acquire();
    }

    T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    LifeBlock* block() const { return block_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    void acquire() {
        if (block_) ++block_->refs;
    }
    void release() {
        if (block_ && --block_->refs == 0 && !block_->alive) LifeBlock::release(block_);
        block_ = nullptr;
        ptr_ = nullptr;
    }

    T* ptr_ = nullptr;
    LifeBlock* block_ = nullptr;
};

} // namespace kv
