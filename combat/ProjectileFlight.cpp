#include "combat/ProjectileFlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kv::combat {

Vec3 seekAim(const Vec3& position, const Vec3& forward, const std::vector<Ref<GameObject>>& targets, float reach) {
    Vec3 aim = position + forward * reach;
    float best = -1.0f;
    for (const auto& ref : targets) {
        GameObject* target = ref.get();
        if (!target) continue;
        Vec3 p = target->transform().position();
        float d = Vec3::dot((p - position).normalized(), forward);
        if (d > best) {
            best = d;
            aim = p;
        }
    }
    return aim;
}

void turnToward(Transform& t, const Vec3& aim, float fraction) {
    Vec3 dir = aim - t.position();
    if (dir.sqrMagnitude() < 1e-12f) return; // at the aim point: no direction to look in
    t.setRotation(Quat::slerp(t.rotation(), Quat::lookRotation(dir), fraction));
}

std::vector<Ref<GameObject>> findTargets(const std::string& tag) {
    std::vector<Ref<GameObject>> out;
    for (GameObject* o : kv::findAllWithTag(tag)) out.emplace_back(o);
    return out;
}

} // namespace kv::combat
