/*
 * Passes a component's questions about its object, scene and world on to them, and handles its
 * enabling and coroutines. setEnabled pairs onEnable with onDisable through enabledCalled_, while
 * the scene runs the coroutines and queues the first start. Nearly everything here goes through
 * gameObject_, so the component must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace kv {

Component::~Component() = default;

Scene& Component::scene() const { return gameObject_->scene(); }
World& Component::world() const { return gameObject_->scene().world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view t) const { return gameObject_->compareTag(t); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }


void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object, or before awake, only the flag changes and no callback runs.
    if (!gameObject_->activeInHierarchy() || !awoken_) return;
    if (on) {
        if (!enabledCalled_) {
            // Set before the call, so an onEnable that disables its own component still gets the
            // matching onDisable.
            enabledCalled_ = true;
            onEnable();
        }
        if (!started_) gameObject_->scene().addPendingStart(*this);
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

CoroutineId Component::startCoroutine(Coroutine co) { return startCoroutineNamed(std::move(co), Name()); }

CoroutineId Component::startCoroutineNamed(Coroutine co, Name name) {
    if (!co.valid()) return {};
    // A refused coroutine is freed on return without having run a line, because its body starts
    // suspended.
    if (!gameObject_->activeInHierarchy() || isDestroyed()) {
        Log::once(LogLevel::Warning, "coroutine-inactive:" + gameObject_->name(),
                  "Coroutine couldn't be started because the game object '" + gameObject_->name() + "' is inactive");
        return {};
    }
    return gameObject_->scene().startCoroutine(*this, std::move(co), name);
}

bool Component::startCoroutine(Name name) {
    const OperationTable* ops = operations();
    const OperationTable::Entry* e = ops ? ops->find(name) : nullptr;
    // Only a message operation without parameters can be started by name; one with arity 1 gives
    // false.
    if (!e || !e->message || e->arity != 0) return false;
    return e->invoke(*this, {});
}

void Component::stopCoroutine(CoroutineId id) { gameObject_->scene().stopCoroutine(id); }
void Component::stopCoroutine(Name name) { gameObject_->scene().stopCoroutines(*this, name); }
void Component::stopAllCoroutines() { gameObject_->scene().stopCoroutines(*this); }

namespace detail {
void startNamedCoroutine(Component& c, Coroutine co, Name name) { c.startCoroutineNamed(std::move(co), name); }
} // namespace detail

} // namespace kv
