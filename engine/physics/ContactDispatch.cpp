// The callbacks of a step: each touching pair compared with the last step's, then enter, stay
// and exit delivered to both sides, trigger callbacks before collision callbacks.

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

namespace {

// Whether a component is one of the physics ones, which take no callbacks. Asked for every
// component of every touching pair each step, so the answer is kept per class.
bool isPhysicsComponent(const Component& c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(c);
    for (const auto& [t, physics] : known)
        if (t == type) return physics;
    bool physics = dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c) ||
                   dynamic_cast<const WheelCollider*>(&c) || dynamic_cast<const Joint*>(&c);
    known.emplace_back(type, physics);
    return physics;
}

// Callbacks go to every component of the collider's object and of its body's object that
// overrides them (`callbacks`, a ComponentCallback mask). The physics components themselves
// have none, and a side with no one to tell costs nothing.
void receivers(Collider& self, std::uint8_t callbacks, std::vector<Ref<Component>>& out) {
    out.clear();
    GameObject* objs[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
    for (GameObject* o : objs) {
        if (!o || !o->mayHandle(callbacks) || !o->activeInHierarchy() || o->isDestroyed()) continue;
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (!comp->handles(callbacks) || isPhysicsComponent(*comp)) continue;
            out.emplace_back(comp);
        }
    }
}

} // namespace

void WorldImpl::compareWithLastStep() {
    comparePairs(lastKeys, pairKeys, changes);
    events.clear();
    std::size_t last = 0; // every pair of the last step is an Exit or a Stay, in order
    for (const PairStep& s : changes) {
        if (s.change == PairChange::Exit) {
            const TouchingPair& p = lastPairs[last++];
            events.push_back({PairChange::Exit, lastKeys[s.index].trigger, p.a.get(), p.b.get(), 0, 0});
            continue;
        }
        TouchingPair& p = pairs[s.index];
        if (s.change == PairChange::Stay) {
            p.a = std::move(lastPairs[last].a);
            p.b = std::move(lastPairs[last].b);
            ++last;
        } else {
            p.a.reset(contacts[p.first].pa->collider);
            p.b.reset(contacts[p.first].pb->collider);
        }
        events.push_back({s.change, pairKeys[s.index].trigger, p.a.get(), p.b.get(), p.first, p.count});
    }
    std::swap(lastKeys, pairKeys);
    std::swap(lastPairs, pairs);
    pairs.clear();
}

void WorldImpl::dispatchEvents() {
    // A kind of callback that no component of the scene has ever had costs nothing: its pass
    // is skipped (the counts only grow, so a listener added later is heard from its first step).
    const bool triggersHeard = scene->triggerListenersAdded() > 0;
    const bool collisionsHeard = scene->collisionListenersAdded() > 0;
    if (events.empty() || (!triggersHeard && !collisionsHeard)) return;
    // Pre-step velocities, for the relative velocity of collisions.
    auto velocityOf = [](Collider& c) {
        Rigidbody* rb = c.attachedRigidbody();
        return rb && rb->proxy_ ? rb->proxy_->preStepVelocity : Vec3{};
    };
    auto deliver = [&](Collider& self, const auto& fn) {
        receivers(self, kTriggerCallbacks, listeners);
        for (auto& r : listeners)
            if (Component* c = r.get()) guarded("physics callback", *c, [&] { fn(*c); });
    };
    auto buildCollision = [&](Collider& self, Collider& other, const PairEvent& e, bool selfIsA) {
        Collision col;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = &other.gameObject();
        col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        for (std::size_t k = e.first; k < e.first + e.count; ++k) {
            const FoundContact& fc = contacts[k];
            Vec3 nrm = toKv(fc.normal); // from b towards a
            col.contacts.push_back({toKv(fc.point), selfIsA ? nrm : -nrm, fc.distance, &self, &other});
        }
        return col;
    };
    // A collision callback for one side, with its Collision built only when someone listens.
    auto deliverCollision = [&](Collider& self, Collider& other, const PairEvent& e, bool selfIsA) {
        receivers(self, kCollisionCallbacks, listeners);
        if (listeners.empty()) return;
        Collision col = buildCollision(self, other, e, selfIsA);
        for (auto& r : listeners)
            if (Component* c = r.get())
                guarded("physics callback", *c, [&] {
                    if (e.kind == PairChange::Enter) c->onCollisionEnter(col);
                    else if (e.kind == PairChange::Stay) c->onCollisionStay(col);
                    else c->onCollisionExit(col);
                });
    };
    for (int pass = 0; pass < 2; ++pass) {
        bool triggers = pass == 0;
        if (!(triggers ? triggersHeard : collisionsHeard)) continue;
        for (const PairEvent& e : events) {
            if (e.trigger != triggers) continue;
            Collider* a = e.a;
            Collider* b = e.b;
            if (!a || !b || !a->registered() || !b->registered()) continue;
            // Marked for removal this frame: already gone as far as the game can tell.
            if (a->isDestroyed() || b->isDestroyed()) continue;
            if (triggers) {
                switch (e.kind) {
                case PairChange::Enter:
                    deliver(*a, [&](Component& c) { c.onTriggerEnter(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerEnter(*a); });
                    break;
                case PairChange::Stay:
                    deliver(*a, [&](Component& c) { c.onTriggerStay(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerStay(*a); });
                    break;
                case PairChange::Exit:
                    deliver(*a, [&](Component& c) { c.onTriggerExit(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerExit(*a); });
                    break;
                }
            } else {
                deliverCollision(*a, *b, e, true);
                if (a->registered() && b->registered()) deliverCollision(*b, *a, e, false);
            }
        }
    }
}

} // namespace kv::detail
