#include "pickup/PickUpWeapon.h"

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "pickup/PickupCommon.h"

namespace kv {

void PickUpWeapon::describe(Operations<PickUpWeapon>& ops) {
    ops.message("PickUp", &PickUpWeapon::PickUp);
    ops.message("Drop", &PickUpWeapon::Drop);
    ops.message("back", &PickUpWeapon::back);
    ops.message("backk", &PickUpWeapon::backk);
    ops.message("front", &PickUpWeapon::front);
    ops.message("snipa", &PickUpWeapon::snipa);
}

namespace {
// Scope holder of a held weapon, and where it returns to.
constexpr std::string_view kScopeHolderPath = "0/0/0";
constexpr std::string_view kScopeHomePath = "0/0";
} // namespace

void PickUpWeapon::start() {
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
    if (!animator) animator = pickup::animatorOf(transform().root().gameObject());
    if (!listening_) {
        listening_ = true;
        if (pickk) pickk->onClick.addPersistentListener(*this, "PickUp");
        if (dropp) dropp->onClick.addPersistentListener(*this, "Drop");
    }
}

void PickUpWeapon::update() {
    GameObject& soldier = transform().root().gameObject();
    if (!pickup::controlledHere(soldier)) return;
    Camera* cam = Camera::main();
    bool hit = false;
    if (cam) {
        const Transform& ct = cam->transform();
        // The soldier's own body and what it holds stand in front of a camera behind it.
        for (const RaycastHit& h : Physics::raycastAll(ct.position(), ct.forward(), distance)) {
            GameObject* o = h.gameObject();
            if (!o || o->transform().isChildOf(soldier.transform())) continue;
            hit = true;
            if (o->compareTag(names::tag::CanGrab)) {
                canGrab = true;
                Rigidbody* rb = h.rigidbody();
                wp = rb ? &rb->gameObject() : o;
            }
            break;
        }
    }
    if (!hit) {
        canGrab = false;
        pickup::setActive(pickkk.get(), false);
    }
    if (canGrab) pickup::setActive(pickkk.get(), true);
}

void PickUpWeapon::PickUp() {
    if (!canGrab || !wp || currentWeapon || !equipPosition) return;
    if (pickup::carrierOf(*wp)) return; // somebody holds it already
    currentWeapon = wp;
    GameObject& w = *currentWeapon;
    pickup::placeOnMount(w, *equipPosition);
    if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(true);
    grabbedBox_ = pickup::solidBox(w);
    if (grabbedBox_) grabbedBox_->setTrigger(true);
    weaponScript = w.getComponent<kv::Weapon>();
    if (weaponScript) weaponScript->setEnabled(true);
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 1);
    pickup::setActive(droppp.get(), true);
    pickup::setActive(CAM1.get(), false);
    pickup::setActive(CAM2.get(), true);
    meeple = equipPosition->childAtPath(kScopeHolderPath);
    if (meeple && camera) {
        meeple->setParent(camera.get(), true);
        meeple->setPositionAndRotation(camera->position(), camera->rotation());
    }
    pickup::setActive(snipB.get(), true);
}

void PickUpWeapon::Drop() {
    if (camera && camera->childCount() > 0 && equipPosition)
        if (Transform* home = equipPosition->childAtPath(kScopeHomePath)) {
            Transform* holder = camera->getChild(0);
            holder->setParent(home, false);
            holder->setLocalPosition(Vec3::zero());
            holder->setLocalRotation(Quat::identity());
        }
    if (currentWeapon) {
        GameObject& w = *currentWeapon;
        w.transform().setParent(nullptr, true);
        if (grabbedBox_) grabbedBox_->setTrigger(false);
        grabbedBox_ = nullptr;
        if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(false);
        currentWeapon = nullptr;
    }
    if (equipPosition && Hand) {
        equipPosition->setParent(Hand.get(), true);
        if (Front) equipPosition->setPositionAndRotation(Front->position(), Front->rotation());
    }
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
    if (weaponScript) weaponScript->setEnabled(false);
    weaponScript = nullptr;
    backfronttoggle = false;
    pickup::setActive(pickkk.get(), false);
    pickup::setActive(droppp.get(), false);
    pickup::setActive(snipB.get(), false);
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
}

void PickUpWeapon::toBack() {
    if (!currentWeapon || !equipPosition || !Back) return;
    equipPosition->setParent(Back.get(), true);
    equipPosition->setPositionAndRotation(Back->position(), Back->rotation());
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
    if (weaponScript) weaponScript->setEnabled(false);
}

void PickUpWeapon::toFront() {
    if (!currentWeapon || !equipPosition || !Hand) return;
    equipPosition->setParent(Hand.get(), true);
    if (Front) equipPosition->setPositionAndRotation(Front->position(), Front->rotation());
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 1);
    pickup::setActive(CAM1.get(), false);
    pickup::setActive(CAM2.get(), true);
    if (weaponScript) weaponScript->setEnabled(true);
}

void PickUpWeapon::back() {
    if (!currentWeapon) return;
    backfronttoggle = !backfronttoggle;
    if (backfronttoggle) toBack();
    else toFront();
}

void PickUpWeapon::backk() {
    if (!currentWeapon) return;
    backfronttoggle = true;
    toBack();
    pickup::setActive(snipB.get(), false);
}

void PickUpWeapon::front() {
    if (!currentWeapon) return;
    backfronttoggle = false;
    toFront();
    pickup::setActive(snipB.get(), true);
}

void PickUpWeapon::snipa() { pickup::setActive(snipB.get(), true); }

} // namespace kv
