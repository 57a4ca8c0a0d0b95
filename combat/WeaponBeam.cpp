// The beam: a ray redrawn every frame as a line, reflecting off surfaces, heating the weapon.

#include <algorithm>
#include <vector>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace kv {

namespace {
const Name kChangeHealth(names::msg::ChangeHealth);
const Name kDamage(names::msg::Damage);
const Name kOnWeaponsBeaming(names::msg::OnWeaponsBeaming);
const Name kOnWeaponsStopBeaming(names::msg::OnWeaponsStopBeaming);
// A reflected ray starts this far off the surface it leaves, so it does not find that
// surface again at distance 0.
constexpr float kLeaveSurface = 1e-3f;
} // namespace

// Runs one frame of beam on each client that accepts the message: it traces the whole path afresh,
// then hands the collected points to one line object that is kept between frames. Heat grows by
// frame time, so it measures seconds of beaming, unless infiniteBeam is set.
void Weapon::Beam() {
    if (!fromOwner()) return;
    sendMessageUpwards(gameObject(), kOnWeaponsBeaming);
    beaming = true;
    if (!infiniteBeam) beamHeat += Time::deltaTime();

    if (!beamGO || beamGO->isDestroyed()) {
        GameObject& line = scene().createObject(beamTypeName, &transform());
        line.addComponent<LineRenderer>();
        beamGO = &line;
        // Forgetting the last material makes the check below dress the new line, even when
        // beamMaterial itself has not changed.
        beamLineMaterial_ = nullptr;
    }
    LineRenderer* line = beamGO->getComponent<LineRenderer>();
    if (!line) line = beamGO->addComponent<LineRenderer>();
    if (beamLineMaterial_ != beamMaterial || !line->sharedMaterial()) {
        line->setSharedMaterial(beamMaterial);
        if (beamMaterial) line->material()->setColor("_TintColor", beamColor);
        beamLineMaterial_ = beamMaterial;
    }
    line->startWidth = startBeamWidth;
    line->endWidth = endBeamWidth;

    Transform& spot = raycastStartSpot ? *raycastStartSpot : transform();
    // The first point is the beam's origin; every pass of the loop adds exactly one more.
    std::vector<Vec3> points{spot.position()};
    Vec3 last = spot.position();
    Vec3 origin = last;
    Vec3 direction = spot.forward();
    int reflections = 0;
    bool more = true;
    while (more) {
        // Without a hit object the segment ends here, at full range, and the loop stops.
        Vec3 next = origin + direction.normalized() * range;
        RaycastHit hit;
        const bool gotHit = Physics::raycast(origin, direction, hit, range);
        GameObject* hitObject = gotHit ? hit.gameObject() : nullptr;
        if (hitObject) {
            next = hit.point;
            // The incoming direction is measured from the previous corner, so last must be updated
            // only after this line.
            const Vec3 bounced = Vec3::reflect(hit.point - last, hit.normal);
            last = hit.point;
            origin = hit.point + bounced.normalized() * kLeaveSurface;
            direction = bounced;
            if (makeHitEffects) {
                const Quat onSurface = Quat::fromToRotation(Vec3::up(), hit.normal);
                for (const Template* t : hitEffects) spawnEffect(t, hit.point, onSurface);
            }
            // Every object along the path takes the full beamPower, however many reflections came
            // before it. Health receives it as a negative change, while "Damage" carries a
            // hundredth of it: a power of 1 sends -1 and 0.01.
            sendMessageUpwards(*hitObject, kChangeHealth, -beamPower);
            if (shooterAIEnabled)
                if (Transform* t = hit.transform()) sendMessageUpwards(t->gameObject(), kDamage, beamPower / 100.0f);
            ++reflections;
        }
        points.push_back(next);
        // The first hit already counts as a reflection. With maxReflections at 5 the beam ends at
        // its fifth hit, giving at most 6 points; with 0 or 1 it stops at the first surface.
        more = hitObject && reflections < maxReflections && reflect;
        // The comparison is by shared material object, so a surface with an equal but separate
        // material, or with no mesh found, ends the beam.
        if (more && reflectionMaterial) {
            MeshRenderer* mesh = FindMeshRenderer(hitObject);
            more = mesh && mesh->sharedMaterial() == reflectionMaterial;
        }
    }

    line->setPositions(points);
    Transform& muzzle = muzzleEffectsPosition ? *muzzleEffectsPosition : transform();
    auto pickFlash = [&]() -> const Template* {
        if (muzzleEffects.empty()) return nullptr;
        return muzzleEffects[static_cast<std::size_t>(Random::range(0, static_cast<int>(muzzleEffects.size())))];
    };
    if (makeMuzzleEffects) {
        // Starts at 1 because point 0 is the origin; the muzzle gets its own flash below, attached
        // to the ray's start so that it follows the gun.
        for (std::size_t i = 1; i < points.size(); ++i) spawnEffect(pickFlash(), points[i], muzzle.rotation());
        if (GameObject* flash = spawn(pickFlash(), muzzle.position(), muzzle.rotation()))
            flash->transform().setParent(&spot, true);
    }
    // Beam runs every frame, so the sound is started only when silent; otherwise it would restart
    // each frame.
    if (AudioSource* src = audio(); src && !src->isPlaying()) {
        src->clip = fireSound;
        src->play();
    }
}

// Each call cools by a single frame's time, stopping at 0. Clearing beamGO lets the next Beam
// build a new line.
void Weapon::StopBeam() {
    if (!fromOwner()) return;
    beamHeat = std::max(0.0f, beamHeat - Time::deltaTime());
    if (AudioSource* src = audio()) src->stop();
    // The line object is local to every client, so it goes with a local removal.
    if (GameObject* line = beamGO.get()) scene().destroy(line);
    beamGO = nullptr;
    sendMessageUpwards(gameObject(), kOnWeaponsStopBeaming);
}

MeshRenderer* Weapon::FindMeshRenderer(GameObject* go) {
    if (!go) return nullptr;
    // An object with a renderer of another kind returns null here, without searching its children
    // or ancestors.
    if (go->getComponent<Renderer>()) return go->getComponent<MeshRenderer>();
    for (Transform* child : go->transform().children())
        if (auto* mesh = child->gameObject().getComponentInChildren<MeshRenderer>()) return mesh;
    MeshRenderer* found = nullptr;
    Transform* t = &go->transform();
    // Climbs from the nearest ancestor and looks only at the ancestors themselves, not at their
    // other children.
    while (!found && t->parent()) {
        t = t->parent();
        found = t->gameObject().getComponent<MeshRenderer>();
    }
    return found;
}

} // namespace kv
