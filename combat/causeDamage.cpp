/*
 * Starts a timed coroutine that collects the colliders in range and sends a negative health change
 * to each receiver that areaHits returns.
 */
#include "combat/causeDamage.h"

#include <vector>

#include "battle/names.h"
#include "combat/AreaDamage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace kv {

namespace {
constexpr float Delay = 5.0f;
}

void causeDamage::describe(Operations<causeDamage>& ops) { ops.message("WaitAndPrint", &causeDamage::WaitAndPrint); }

void causeDamage::start() { startCoroutine(WaitAndPrint(Delay)); }

Coroutine causeDamage::WaitAndPrint(float waitTime) {
    co_await wait(waitTime);
    // The position is read after the wait, so an object that has moved does its damage where it is
    // now.
    const Vec3 centre = transform().position();
    std::vector<Ref<Collider>> colliders;
    for (Collider* c : Physics::overlapSphere(centre, explosionRadius)) colliders.emplace_back(c);
    // Tested after the wait, so clearing CauseDamage during the delay still cancels the damage.
    if (!CauseDamage) co_return;
    const Name hurt[] = {Name(names::msg::ChangeHealth)};
    // Each object that takes damage takes it once, from its nearest collider.
    for (const combat::AreaHit& h : combat::areaHits(colliders, centre, damage, hurt))
        if (GameObject* o = h.receiver.get()) sendMessage(*o, hurt[0], -h.amount);
}

} // namespace kv
