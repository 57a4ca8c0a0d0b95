/*
 * Checks the beam weapon: the path of its line, the reflections between walls, the messages and
 * effects at each hit, and the heat that interrupts it. Most tests build a small scene with
 * beamGun() and walls, run one frame, call Beam() once and compare the line's points with computed
 * positions. The heat test holds the fire button instead and lets the weapon fire frame by frame.
 * Walls carry a spy that records the messages they receive, which is how damage is counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/Weapon.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

// The power of 4 is what later checks build on: a hit sends a health change of -4, and a Damage
// message carries 4 / 100 = 0.04.
Weapon& beamGun(Scene& s) {
    Weapon& w = addWeapon(s);
    w.type = WeaponType::Beam;
    w.beamPower = 4;
    return w;
}

Weapon* weaponIn(Scene& s) { return s.find("gun")->getComponent<Weapon>(); }

// Gives an empty list when no beam is showing, so a missing line appears as a wrong point count
// and not as a crash.
std::vector<Vec3> beamPoints(Weapon& w) {
    GameObject* line = w.beamGO.get();
    if (!line) return {};
    return line->getComponent<LineRenderer>()->positions();
}

void expectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    // Ends only this helper, not the calling test, but that is enough to keep the loop from
    // reading past the end of a shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-2f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-2f) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-2f) << "point " << i;
    }
}

// Two mirrors facing each other across the gun, 9 units apart (faces at z = 4.5 and -4.5).
void mirrors(Scene& s) {
    // The centres are at 5 and -5, and the walls are one unit thick, so the beam meets them half a
    // unit nearer the gun.
    addWall(s, "front", Vec3(0, 0, 5));
    addWall(s, "rear", Vec3(0, 0, -5));
}

} // namespace

TEST(Beam, MissIsOneSegmentToTheRange) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = beamGun(s);
        w.range = 50;
        w.startBeamWidth = 0.25f;
        w.endBeamWidth = 0.75f;
        w.beamMaterial = Material::create("beam");
        w.beamColor = Color::cyan();
    });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    w->Beam();
    ASSERT_TRUE(w->beamGO);
    EXPECT_EQ(w->beamGO->name(), "laser_beam");
    EXPECT_EQ(w->beamGO->transform().parent(), &w->transform());
    // The beam starts at z = 0.5, and the range is measured from there, not from the weapon's
    // origin: 0.5 + 50 = 50.5.
    expectPoints(beamPoints(*w), {Vec3(0, 0, 0.5f), Vec3(0, 0, 50.5f)});
    // The line takes the weapon's widths and its tint.
    LineRenderer* line = w->beamGO->getComponent<LineRenderer>();
    EXPECT_FLOAT_EQ(line->startWidth, 0.25f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.75f);
    ASSERT_NE(line->sharedMaterial(), nullptr);
    EXPECT_EQ(line->sharedMaterial()->getColor("_TintColor"), Color::cyan());
}

// A beam that keeps bouncing has one point more than maxReflections. With five, the hits fall at
// 4.5, -4.5, 4.5, -4.5 and 4.5, so the front is struck three times and the rear twice. Without
// reflecting, the line ends at the first wall, which still takes its one hit.
TEST(Beam, ReflectionsBetweenFacingMirrors) {
    struct Case {
        const char* what;
        int maxReflections;
        bool reflect;
        std::vector<Vec3> points;
        int frontHits, rearHits;
    } cases[] = {
        {"five reflections: the start and five hit points", 5, true,
         {{0, 0, 0.5f}, {0, 0, 4.5f}, {0, 0, -4.5f}, {0, 0, 4.5f}, {0, 0, -4.5f}, {0, 0, 4.5f}}, 3, 2},
        {"two reflections", 2, true, {{0, 0, 0.5f}, {0, 0, 4.5f}, {0, 0, -4.5f}}, 1, 1},
        {"no reflecting", 5, false, {{0, 0, 0.5f}, {0, 0, 4.5f}}, 1, 0},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = beamGun(s);
            w.maxReflections = c.maxReflections;
            w.reflect = c.reflect;
            mirrors(s);
        });
        tw.frame();
        Weapon* w = weaponIn(tw.scene());
        w->Beam();
        SCOPED_TRACE(c.what);
        expectPoints(beamPoints(*w), c.points);
        EXPECT_EQ(spyOf(tw.scene(), "front").count(names::msg::ChangeHealth), c.frontHits);
        EXPECT_EQ(spyOf(tw.scene(), "rear").count(names::msg::ChangeHealth), c.rearHits);
        // The first message the front wall gets is the health change, negative because it takes
        // health away.
        EXPECT_FLOAT_EQ(*spyOf(tw.scene(), "front").calls()[0].arg.as<float>(), -4);
        EXPECT_EQ(spyOf(tw.scene(), "front").count(names::msg::Damage), 0) << "only with shooterAIEnabled";
    }
}

// Every bounce gets each of the weapon's hit effects, standing on the surface it hit.
TEST(Beam, HitEffectsAtEveryBounceStandOnTheSurface) {
    for (bool makeHitEffects : {true, false}) {
        SCOPED_TRACE(makeHitEffects);
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = beamGun(s);
            w.maxReflections = 2;
            w.makeHitEffects = makeHitEffects;
            // The null between the two templates checks that an empty slot is skipped and does not
            // stop the effects listed after it.
            w.hitEffects = {markerTemplate("test sparks"), nullptr, markerTemplate("test scorch")};
            mirrors(s);
        });
        tw.frame();
        weaponIn(tw.scene())->Beam();
        for (const char* effect : {"test sparks", "test scorch"}) {
            std::vector<GameObject*> made = objectsNamed(tw.scene(), effect);
            if (!makeHitEffects) {
                EXPECT_TRUE(made.empty()) << effect;
                continue;
            }
            ASSERT_EQ(made.size(), 2u) << effect << ": one per hit point";
            // Sorted from front to rear so the checks do not depend on the order in which the
            // effects were made: index 0 is the one at z = 4.5.
            std::sort(made.begin(), made.end(), [](GameObject* a, GameObject* b) {
                return a->transform().position().z > b->transform().position().z;
            });
            EXPECT_NEAR(made[0]->transform().position().z, 4.5f, 1e-2f);
            EXPECT_NEAR(made[1]->transform().position().z, -4.5f, 1e-2f);
            // Up turned onto each mirror's normal: toward the gun on both sides.
            EXPECT_NEAR(made[0]->transform().up().z, -1.0f, 1e-3f) << effect;
            EXPECT_NEAR(made[1]->transform().up().z, 1.0f, 1e-3f) << effect;
        }
    }
}

// Once a reflection material is set, only surfaces that show it bounce the beam. The front
// qualifies through the renderer on its child, so the beam turns back there. The rear has another
// material, so the line ends on it with three points in all.
TEST(Beam, ReflectionMaterialLimitsWhatMirrors) {
    WeaponWorld tw;
    auto mirror = Material::create("mirror");
    tw.load([&](Scene& s) {
        Weapon& w = beamGun(s);
        w.reflectionMaterial = mirror;
        w.shooterAIEnabled = true;
        mirrors(s);
        // The front is a mirror through its visible child; the rear is painted plainly.
        GameObject& glass = s.createObject("front glass", &s.find("front")->transform());
        glass.addComponent<MeshRenderer>()->setSharedMaterial(mirror);
        s.find("rear")->addComponent<MeshRenderer>()->setSharedMaterial(Material::create("paint"));
    });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    w->Beam();
    expectPoints(beamPoints(*w), {{0, 0, 0.5f}, {0, 0, 4.5f}, {0, 0, -4.5f}});
    EXPECT_EQ(spyOf(tw.scene(), "front").count(names::msg::Damage), 1);
    // Index 1, because with shooterAIEnabled the front's Damage message follows the health change
    // from the same hit.
    EXPECT_FLOAT_EQ(*spyOf(tw.scene(), "front").calls()[1].arg.as<float>(), 0.04f) << "beamPower / 100";
}

// Heat grows with the time the beam is on, and reaching maxBeamHeat sets coolingDown. From then
// on, held fire brings no beam until the heat has fallen to half the maximum, here from 1 to 0.5.
TEST(Beam, HeatStopsTheBeamUntilItHasCooledToHalf) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = beamGun(s);
        w.maxBeamHeat = 1;
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    ScriptedInput input(tw.world());
    input.press(names::input::Fire1);
    Weapon* w = weaponIn(tw.scene());
    tw.frames(64); // one second of beam
    // The frame that reaches the limit still shows its beam. The line is taken away only in the
    // next one.
    EXPECT_TRUE(w->beamGO);
    EXPECT_FLOAT_EQ(w->beamHeat, 1.0f);
    EXPECT_TRUE(w->coolingDown);
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 64) << "once per frame per segment";

    tw.frame();
    EXPECT_FALSE(w->beamGO) << "too hot: the beam stops though fire is held";
    // Holds the heat as it was just before each frame, so when the loop ends it has the value the
    // weapon restarted from. Reading it after the restart would include the heat added by the new
    // beam. The limit of 200 frames keeps the loop from running forever if the beam stays off.
    float heatBeforeRestart = w->beamHeat;
    for (int i = 0; i < 200 && !w->beamGO; ++i) {
        heatBeforeRestart = w->beamHeat;
        tw.frame();
    }
    ASSERT_TRUE(w->beamGO) << "the beam comes back while fire is held";
    EXPECT_LE(heatBeforeRestart, 0.5f + 1e-6f) << "not before the heat is down to half";
    // The lower bound makes sure that the beam returns soon after the halfway mark and does not
    // wait until the weapon is cold.
    EXPECT_GT(heatBeforeRestart, 0.4f);

    input.release(names::input::Fire1);
    tw.frames(2);
    EXPECT_FALSE(w->beamGO) << "released: the line goes";
    EXPECT_EQ(countNamed(tw.scene(), "laser_beam"), 0);
}

// Each object stands for one step of the search. The rope has a mesh below it, yet its own
// LineRenderer must stop the search with null. The box has to be followed down two levels to
// "deep", and the bolt up two levels past the bare frame to the car. An object with no renderer
// anywhere around it gives null, as does a null argument.
TEST(Beam, FindMeshRendererLooksAtItselfThenBelowThenAbove) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        GameObject& lamp = s.createObject("lamp");
        lamp.addComponent<MeshRenderer>();
        GameObject& rope = s.createObject("rope");
        rope.addComponent<LineRenderer>();
        s.createObject("rope child", &rope.transform()).addComponent<MeshRenderer>();
        GameObject& box = s.createObject("box");
        GameObject& inner = s.createObject("inner", &box.transform());
        s.createObject("deep", &inner.transform()).addComponent<MeshRenderer>();
        GameObject& car = s.createObject("car");
        car.addComponent<MeshRenderer>();
        GameObject& frame = s.createObject("frame", &car.transform());
        s.createObject("bolt", &frame.transform());
        s.createObject("bare");
    });
    Scene& s = tw.scene();
    auto meshOf = [&](const char* name) { return s.find(name)->getComponent<MeshRenderer>(); };
    EXPECT_EQ(Weapon::FindMeshRenderer(s.find("lamp")), meshOf("lamp")) << "its own";
    EXPECT_EQ(Weapon::FindMeshRenderer(s.find("rope")), nullptr) << "a renderer of another kind ends the search";
    EXPECT_EQ(Weapon::FindMeshRenderer(s.find("box")), meshOf("deep")) << "a descendant's";
    EXPECT_EQ(Weapon::FindMeshRenderer(s.find("bolt")), meshOf("car")) << "an ancestor's";
    EXPECT_EQ(Weapon::FindMeshRenderer(s.find("bare")), nullptr);
    EXPECT_EQ(Weapon::FindMeshRenderer(nullptr), nullptr);
}
