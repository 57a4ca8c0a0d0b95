#include "engine/net/client/RigidbodySync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void RigidbodySync::awake() { view_ = getComponent<NetworkView>(); }

Rigidbody* RigidbodySync::body() const { return getComponent<Rigidbody>(); }

void RigidbodySync::onSerialize(NetStream& s, bool writing) {
    Rigidbody* rb = body();
    if (writing) {
        s.send(rb ? rb->position() : transform().position());
        s.send(rb ? rb->rotation() : transform().rotation());
        s.send(rb && synchronizeVelocity ? rb->velocity() : Vec3{});
        s.send(rb && synchronizeAngularVelocity ? rb->angularVelocity() : Vec3{});
        return;
    }
    auto p = s.receive().as<Vec3>();
    auto q = s.receive().as<Quat>();
    auto v = s.receive().as<Vec3>();
    auto w = s.receive().as<Vec3>();
    // A short or non-finite stream is ignored rather than moving the body somewhere absurd.
    if (!p || !q || !v || !w || !p->isFinite() || !q->isFinite() || !v->isFinite() || !w->isFinite()) return;
    targetPosition_ = *p;
    targetRotation_ = q->normalized();
    targetVelocity_ = *v;
    targetAngular_ = *w;
    receivedAt_ = world().time().unscaledTime;
    hasTarget_ = true;
}

void RigidbodySync::fixedUpdate() {
    // While this copy is the owner's, what an earlier owner streamed is history: a copy that
    // follows again (a seat handed the body back) waits for the new owner's stream instead of
    // jumping back to where the body was before.
    if (view_ && view_->isMine()) hasTarget_ = false;
    if (!hasTarget_ || !view_ || view_->isMine()) return;
    Rigidbody* rb = body();
    const float dt = Time::fixedDeltaTime();
    // Lead the received pose by the time since it arrived.
    float lag = static_cast<float>(world().time().unscaledTime - receivedAt_);
    Vec3 predicted = targetPosition_ + targetVelocity_ * std::min(lag, 0.5f);
    Vec3 current = rb ? rb->position() : transform().position();
    if (teleportEnabled && Vec3::distance(current, predicted) > teleportIfDistanceGreaterThan) {
        if (rb) {
            rb->setPosition(predicted);
            rb->setRotation(targetRotation_);
        } else {
            transform().setPositionAndRotation(predicted, targetRotation_);
        }
    } else {
        float k = std::min(1.0f, interpolation * dt);
        Vec3 next = Vec3::lerp(current, predicted, k);
        Quat nextRot = Quat::slerp(rb ? rb->rotation() : transform().rotation(), targetRotation_, k);
        if (rb) {
            if (rb->isKinematic()) {
                rb->movePosition(next);
                rb->moveRotation(nextRot);
            } else {
                rb->setPosition(next);
                rb->setRotation(nextRot);
            }
        } else {
            transform().setPositionAndRotation(next, nextRot);
        }
    }
    if (rb && !rb->isKinematic()) {
        if (synchronizeVelocity) rb->setVelocity(targetVelocity_);
        if (synchronizeAngularVelocity) rb->setAngularVelocity(targetAngular_);
    }
}

} // namespace kv
