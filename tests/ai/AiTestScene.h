#pragma once
// Small scenes for the enemy tests: a battle manager, the match start and a main camera (what
// a gunner needs to take part), a gunner looking down +Z on a vehicle's computer driver, and
// targets that record the damage they get. Frames are 1/64 s so timers add up exactly.

#include <string>

#include "ai/Ai_Weapon.h"
#include "battle/GameManager.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/settings/Settings.h"
#include "engine/vehicle/AICarController.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

inline constexpr float kFrame = 1.0f / 64.0f;

// The battle around a gunner: a manager, a match start (released when `released`), a camera.
inline void addBattle(Scene& s, bool released = true, Vec3 camera = {0, 0, 10}) {
    s.createObject("GameManager").addComponent<GameManager>();
    GameObject& match = s.createObject("StartGameManager");
    match.addComponent<NetworkView>()->viewId = 2;
    match.addComponent<StartGameManager>()->carFireAi = released;
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    cam.transform().setPosition(camera);
}

inline Camera* mainCamera(Scene& s) { return s.find("Main Camera")->getComponent<Camera>(); }

// A gunner at the origin looking down +Z, its turret and barrel its own children, on a car's
// computer driver.
inline Ai_Weapon& addGunner(Scene& s, const std::string& name = "gunner") {
    GameObject& car = s.createObject(name + " car");
    auto* driver = car.addComponent<AICarController>();
    GameObject& turret = s.createObject(name, &car.transform());
    GameObject& barrel = s.createObject(name + " barrel", &turret.transform());
    GameObject& muzzle = s.createObject(name + " muzzle", &barrel.transform());
    muzzle.transform().setLocalPosition({0, 0, 0.5f});
    auto* gun = turret.addComponent<Ai_Weapon>();
    gun->partToRotateLeftAndRight = &turret.transform();
    gun->PartToRotateUpAndDown = &barrel.transform();
    gun->raycastStartSpot = &muzzle.transform();
    gun->projectileSpawnSpot = &muzzle.transform();
    gun->AiCarController = driver;
    gun->accuracy = gun->currentAccuracy = 100; // no spread
    return *gun;
}

// A box target recording the damage messages that reach it.
inline GameObject& addTarget(Scene& s, const std::string& name, Vec3 at, Vec3 size = {2, 2, 0.5f}) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size);
    o.addComponent<MessageSpy>(std::vector<std::string>{names::msg::ChangeHealth, names::msg::ChangeHealthCarEnemy});
    return o;
}

inline int damageCount(Scene& s, const std::string& name) {
    return s.find(name)->getComponent<MessageSpy>()->count(names::msg::ChangeHealth);
}

inline int countNamed(Scene& s, const std::string& name) {
    int n = 0;
    for (GameObject* o : s.objects())
        if (o->name() == name && !o->isDestroyed()) ++n;
    return n;
}

struct AiWorld : TestWorld {
    AiWorld() : TestWorld(kFrame) { Settings::openInMemory(); }
};

} // namespace kv::test
