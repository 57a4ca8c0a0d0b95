#pragma once
// A battlefield for one soldier: a flat ground (top at y = 0, tagged "Ground"), the scene's own
// main camera, and the soldier template spawned on it, offline. Frames are 1/60 s; physics
// steps 0.02 s. Make one per case.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/names.h"
#include "content/Content.h"
#include "content/SoldierContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/settings/Settings.h"
#include "soldier/ThirdPersonCharacter.h"
#include "soldier/ThirdPersonUserControl.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

// Where the soldier's death leaves its camera, when the battle content has not registered one.
inline const char* const kDeathCameraName = "Death Camera";

inline void registerSoldierTestContent() {
    content::registerAll();
    if (!Templates::find(kDeathCameraName))
        Templates::add(kDeathCameraName, [](GameObject& root) { root.setTag(names::tag::DeathCam); });
}

// The ground and a scene camera tagged "MainCamera".
inline void buildField(Scene& s) {
    GameObject& ground = s.createObject("Ground");
    ground.setTag(names::tag::Ground);
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3{200, 1, 200});
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
}

inline GameObject& box(Scene& s, const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size);
    return o;
}

class SoldierField {
public:
    // `extra` adds scene content beside the ground and the camera.
    explicit SoldierField(const std::function<void(Scene&)>& extra = {}) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerSoldierTestContent();
        tw.load([extra](Scene& s) {
            buildField(s);
            if (extra) extra(s);
        });
    }

    // Spawns the soldier and runs a frame so that it has started.
    GameObject& spawn(const Vec3& at = {}, const char* skin = "player 1") {
        soldier = tw.scene().instantiate(*Templates::find(skin), at, Quat::identity());
        ref_ = soldier;
        tw.frame();
        return *soldier;
    }
    // Spawns the soldier, releases its input and lets it settle.
    GameObject& spawnAndPlay(const Vec3& at = {}) {
        spawn(at);
        control().CanPlay(true);
        tw.seconds(0.5f);
        return *soldier;
    }

    void hit(float amount) { sendMessage(*soldier, names::msg::ChangeHealth, amount); }

    ThirdPersonUserControl& control() { return *soldier->getComponent<ThirdPersonUserControl>(); }
    ThirdPersonCharacter& body() { return *soldier->getComponent<ThirdPersonCharacter>(); }
    Rigidbody& rigidbody() { return *soldier->getComponent<Rigidbody>(); }
    CapsuleCollider& capsule() { return *soldier->getComponent<CapsuleCollider>(); }
    Animator& animator() { return *soldier->getComponent<Animator>(); }
    Transform& at(std::string_view path) { return *soldier->transform().childAtPath(path); }
    Vec3 position() { return soldier->transform().position(); }
    Vec3 velocity() { return rigidbody().velocity(); }
    float groundSpeed() { return Vec3(velocity().x, 0, velocity().z).magnitude(); }
    float yaw() { return soldier->transform().eulerAngles().y; }
    int deathCameras() { return static_cast<int>(tw.scene().findAllWithTag(names::tag::DeathCam).size()); }
    bool soldierGone() { return !ref_; }

    TestWorld tw;
    ScriptedInput input{tw.world()};
    GameObject* soldier = nullptr;

private:
    Ref<GameObject> ref_;
};

} // namespace kv::test
