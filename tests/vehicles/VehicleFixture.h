#pragma once
// A small battlefield for the seat and driving tests: flat ground, the battle interface (tagged
// "UiControll", with the pickup and vehicle pieces and a spy for the messages the seats send),
// a real truck of the content with its store, and a real soldier. Frames are 1/50 s, one
// physics step each.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/names.h"
#include "combat/Health1.h"
#include "content/BattleContent.h"
#include "content/Content.h"
#include "content/PickupContent.h"
#include "content/VehicleContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleSettings.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"
#include "vehicles/player_car.h"
#include "vehicles/player_car1.h"

namespace kv::test {

inline constexpr float kVehicleFrame = 1.0f / 50.0f;
inline constexpr const char* kTruck = names::car::Toyota_2013;

// Every message a seat sends to the interface.
inline std::vector<std::string> interfaceMessages() {
    return {"onDriveButton", "offDriveButton", "car", "player", "GlassOn", "GlassOff", "EnterCar", "ExitCar",
            "onCarweapon", "offCarweapon", "weapon", "AmmoShowOn", "AmmoShowOff"};
}

inline void buildVehicleField(Scene& s) {
    content::solidBox(s, "Ground", {0, -0.5f, 0}, {400, 1, 400}).setTag(names::tag::Ground);
    GameObject& ui = content::canvas(s, "Battle Interface");
    ui.setTag(names::tag::UiControll);
    content::pickups::addPickupHud(ui);
    content::vehicles::addVehicleHud(ui);
    ui.addComponent<MessageSpy>(interfaceMessages());
}

inline GameObject* childAt(GameObject& o, std::string_view path) {
    Transform* t = o.transform().childAtPath(path);
    return t ? &t->gameObject() : nullptr;
}

class VehicleWorld {
public:
    explicit VehicleWorld(const std::function<void(Scene&)>& extra = {}, int trucks = 1)
        : tw(kVehicleFrame), input(tw.world()) {
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
        tw.load([&](Scene& s) {
            buildVehicleField(s);
            // The battle's trucks take the on-screen stick.
            VehicleSettings::setControllerType(CarControllerType::Mobile);
            for (int i = 0; i < trucks; ++i) {
                GameObject* t = s.instantiate(*Templates::find(kTruck), {10.0f * static_cast<float>(i), 0, 20});
                content::pickups::addAmmoStore(*t, {"Ammo12.5"}, "Ammo12.5");
                this->trucks.push_back(t);
            }
            if (extra) extra(s);
        });
        soldier = tw.scene().instantiate(*Templates::find(names::skin::fallback), {-10, 0, 0});
        soldier->getComponent<ThirdPersonUserControl>()->CanPlay(true);
        // Settled on its wheels and feet.
        tw.seconds(1.5f);
    }

    GameObject& truck(int i = 0) { return *trucks.at(static_cast<std::size_t>(i)); }
    player_car& driverSeat(int i = 0) { return *truck(i).getComponentInChildren<player_car>(true); }
    player_car1& passengerSeat(int i = 0) { return *truck(i).getComponentInChildren<player_car1>(true); }
    CarController& controller(int i = 0) { return *truck(i).getComponent<CarController>(); }
    Rigidbody& truckBody(int i = 0) { return *truck(i).getComponent<Rigidbody>(); }
    MessageSpy& spy() { return *tw.scene().findWithTag(names::tag::UiControll)->getComponent<MessageSpy>(); }
    HaveWeapon& have() { return *soldier->getComponent<HaveWeapon>(); }
    ThirdPersonUserControl& user() { return *soldier->getComponent<ThirdPersonUserControl>(); }
    CapsuleCollider& capsule() { return *soldier->getComponent<CapsuleCollider>(); }
    Rigidbody& body() { return *soldier->getComponent<Rigidbody>(); }

    // Puts the soldier at `at` (standing still) and lets the physics see it there.
    void moveTo(const Vec3& at) {
        body().setVelocity(Vec3{});
        soldier->transform().setPosition(at);
        tw.frames(3);
    }
    // Where the soldier stands to reach a seat: in the seat's volume, clear of the body.
    Vec3 doorOf(Component& seat, int truckIndex = 0) {
        const Vec3 volume = seat.transform().position();
        Vec3 out = volume - truck(truckIndex).transform().position();
        out.y = 0;
        out = out.normalized() * 0.7f;
        return Vec3{volume.x + out.x, 0.05f, volume.z + out.z};
    }
    void tap(const char* button) {
        input.tap(button);
        tw.frames(2);
    }

    TestWorld tw;
    ScriptedInput input;
    std::vector<GameObject*> trucks;
    GameObject* soldier = nullptr;
};

enum class Carry { Nothing, Weapon, Crate };

// Gives the soldier a weapon in hand or a crate in its arms, through their pick buttons.
inline void carry(VehicleWorld& w, Carry what) {
    if (what == Carry::Nothing) return;
    const char* name = what == Carry::Weapon ? "Pickup M4" : "Crate Ammo12.5";
    GameObject* item = w.tw.scene().instantiate(*Templates::find(name), {-20, 0.15f, 0});
    w.moveTo({-20, 0.05f, 0});
    if (what == Carry::Weapon) item->getComponentInChildren<weaponPick>(true)->PickButtonPrefab->getComponent<Button>()->onClick.invoke();
    else item->getComponentInChildren<AmmoPickUp>(true)->PickButtonPrefab->getComponent<Button>()->onClick.invoke();
    w.tw.frames(3);
    ASSERT_TRUE(what == Carry::Weapon ? w.have().I_Have_Weapon : w.have().I_Have_Ammo);
}

// Whether every renderer of a carried item draws (a seated soldier's items are hidden).
inline bool renderersOn(GameObject& item) {
    for (Renderer* r : item.getComponentsInChildren<Renderer>(true))
        if (!r->enabled()) return false;
    return true;
}

} // namespace kv::test
