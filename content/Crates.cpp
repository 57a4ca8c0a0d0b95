// The ammunition crates the battle managers bring in fours: a local template for offline
// battles and a networked one for rooms, per kind. Each crate bears its kind's tag.
#include "content/BattleContent.h"
#include "content/PickupContent.h"

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"

namespace kv::content {

const CrateKind kCrateKinds[6] = {
    {"AmmoM4", "ammo_M4", "ammo_M4_G"},    {"AmmoM16", "ammo_M16", "ammo_M16_G"},
    {"AmmoAKM", "ammo_AKM", "ammo_AKM_G"}, {"AmmoPKT", "ammo_PKT", "ammo_PKT_G"},
    {"AmmoRPG", "ammo_RPG", "ammo_RPG_G"}, {"AmmoOUM", "ammo_OUM", "ammo_OUM_G"},
};

const CrateKind& crateKind(std::string_view tag) {
    for (const CrateKind& k : kCrateKinds)
        if (tag == k.tag) return k;
    KV_CHECK(false, "a battle manager names a crate kind the content does not have");
    return kCrateKinds[0];
}

namespace {
void crate(GameObject& root, const char* tag) {
    root.setTag(tag);
    auto* c = root.addComponent<BoxCollider>(Vec3{0.8f, 0.5f, 0.5f}, Vec3{0, 0.25f, 0});
    c->setTrigger(true);
    // The soldier can carry it to a vehicle's store.
    pickups::addCrateCarry(root);
}
} // namespace

void registerCrateTemplates() {
    for (const CrateKind& k : kCrateKinds) {
        const char* tag = k.tag;
        templateNamed(k.local, [tag](GameObject& root) { crate(root, tag); });
        templateNamed(k.networked, [tag](GameObject& root) {
            crate(root, tag);
            root.addComponent<NetworkView>();
        });
    }
}

} // namespace kv::content
