#pragma once
// A behaviour attached to a GameObject. Override only the callbacks you need; the frame loop
// (World) calls them in the order documented there.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Operations.h"

namespace kv {

class Collider;
struct Collision;
class GameObject;
class Scene;
class Transform;
class World;

// The callbacks a component class overrides, found when the component is added: the frame loop
// passes only over components that override the pass's callback, and physics skips trigger
// pairs that nobody listens to.
enum ComponentCallback : std::uint8_t {
    kFixedUpdateCallback = 1u << 0,
    kUpdateCallback = 1u << 1,
    kLateUpdateCallback = 1u << 2,
    kGuiCallback = 1u << 3,
    kTriggerCallbacks = 1u << 4,   // any of onTriggerEnter, onTriggerStay, onTriggerExit
    kCollisionCallbacks = 1u << 5, // any of onCollisionEnter, onCollisionStay, onCollisionExit
    kDestroyCallback = 1u << 6,    // onDestroy
    kAllCallbacks = 0x7f,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // Marked for removal at the end of this frame (or its object is).
    bool isDestroyed() const;
    // Whether this component's class overrides any of `callbacks` (a ComponentCallback mask).
    bool handles(std::uint8_t callbacks) const { return (callbacks_ & callbacks) != 0; }
    // What a frame-loop pass asks of it, its object's state apart: it overrides the pass's
    // callback, is enabled and started, and is not being removed.
    bool runsIn(std::uint8_t passCallback) const {
        return (callbacks_ & passCallback) != 0 && enabled_ && started_ && !destroyed_;
    }

    // Lifecycle. awake runs once when the object first becomes active (even if this
    // component is disabled); start once before its first update while enabled.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // An object of a pool (Scene::instantiatePooled) going in and coming back out: onPooled
    // after its onDisable, onReuse before its onEnable. What a new object would not carry (the
    // last use's velocity, multipliers, targets, network ids) starts over in onReuse.
    virtual void onPooled() {}
    virtual void onReuse() {}

    // Physics callbacks; delivered to disabled components too.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}

    // The operations this class exposes by name; see KV_OPERATIONS.
    virtual const OperationTable* operations() const { return nullptr; }

    // Coroutines run until done, until stopped, or until this component is removed or its
    // object deactivated.
    CoroutineId startCoroutine(Coroutine co);
    // Starts the coroutine operation of that name (listed with ops.message); false if none.
    bool startCoroutine(Name name);
    void stopCoroutine(CoroutineId id);
    void stopCoroutine(Name name); // every coroutine started by that name
    void stopAllCoroutines();

    // Convenience lookups on the own object.
    template <class T>
    T* getComponent() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    friend void detail::startNamedCoroutine(Component&, Coroutine, Name);
    CoroutineId startCoroutineNamed(Coroutine co, Name name);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    bool pendingStart_ = false;
    std::uint8_t callbacks_ = kAllCallbacks;
    std::uint32_t liveCoroutines_ = 0; // started and not yet finished or stopped
};

namespace detail {
// The ComponentCallback mask of class T: a callback counts as overridden when T or a class
// between it and Component declares it (the member pointer's class is no longer Component).
template <class T>
constexpr std::uint8_t callbacksOf() {
    using Plain = void (Component::*)();
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    std::uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) m |= kFixedUpdateCallback;
    if (!std::is_same_v<decltype(&T::update), Plain>) m |= kUpdateCallback;
    if (!std::is_same_v<decltype(&T::lateUpdate), Plain>) m |= kLateUpdateCallback;
    if (!std::is_same_v<decltype(&T::onGUI), Plain>) m |= kGuiCallback;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), OnTrigger> || !std::is_same_v<decltype(&T::onTriggerStay), OnTrigger> ||
        !std::is_same_v<decltype(&T::onTriggerExit), OnTrigger>)
        m |= kTriggerCallbacks;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), OnCollision> ||
        !std::is_same_v<decltype(&T::onCollisionStay), OnCollision> ||
        !std::is_same_v<decltype(&T::onCollisionExit), OnCollision>)
        m |= kCollisionCallbacks;
    if (!std::is_same_v<decltype(&T::onDestroy), Plain>) m |= kDestroyCallback;
    return m;
}
} // namespace detail

} // namespace kv

#include "engine/core/GameObject.h"

namespace kv {
inline Transform& Component::transform() const { return gameObject_->transform(); }
inline bool Component::isDestroyed() const { return destroyed_ || gameObject_->isDestroyed(); }

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
} // namespace kv
