/*
 * Registers the templates that combat spawns: blasts, bullet marks, wrecks, projectiles and the
 * health bar. Each is a name with a builder function that adds components to an empty root and
 * sets their numbers; the behaviour itself lives in those components. Templates refer to each
 * other by pointers captured in the builders, so a blast or fragment has to be registered before
 * the projectile that carries it. A projectile's builder hands such a pointer to its flight
 * component as the thing to spawn. Templates with a NetworkView are meant to be known across the
 * network, while the others exist on one client alone.
 */
#include "content/Effects.h"
#include "content/SoldierContent.h"

#include <memory>

#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "combat/BombFragment.h"
#include "combat/BulletScript.h"
#include "combat/CameraShake.h"
#include "combat/DecalDestroyer.h"
#include "combat/Explosion.h"
#include "hud/Health_B.h"
#include "combat/Projectil_106_seek.h"
#include "combat/Projectile.h"
#include "combat/ProjectileAi.h"
#include "combat/SeekerAi.h"
#include "combat/causeDamage.h"
#include "combat/kornet_timed_camer.h"
#include "combat/play_Seek_a.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace kv::content {

namespace {

using namespace effects;

// Tag of the guided missile's body, which the computer's rockets prefer as a target.
constexpr const char* KornetMeshTag = names::tag::kornet_mesh;
// Tag the player's soldier bears: the computer's rockets home on it.
constexpr const char* EnemyRocketTarget = names::tag::Player;

void addParticles(GameObject& o, float duration, bool loop) {
    auto* p = o.addComponent<ParticleSystem>();
    p->duration = duration;
    p->loop = loop;
}

void addSound(GameObject& o, const char* clip) {
    auto* s = o.addComponent<AudioSource>();
    // The clip plays where the object stands.
    s->clip = clip;
    // Fully spatial, so the sound fades with distance from the listener instead of playing evenly
    // everywhere.
    s->spatialBlend = 1;
}

// The time must cover the effect it cleans up: Explosion runs its particles for 2 seconds and goes
// after 5, which leaves room for the sound to ring out.
void removeAfter(GameObject& o, float seconds) { o.addComponent<DecalDestroyer>()->lifeTime = seconds; }

// A body that flies by its launch force or its set velocity, not by gravity.
Rigidbody& flyingBody(GameObject& o, float mass, bool gravity) {
    auto* rb = o.addComponent<Rigidbody>();
    rb->setMass(mass);
    // OumGrenade is the one caller that asks for gravity and so falls in an arc; the rest fly
    // without it.
    rb->setUseGravity(gravity);
    return *rb;
}

// Returns the Explosion template because registerProjectiles builds it into nearly every
// projectile. The other blasts are reached by name.
const Template* registerExplosions() {
    const Template* explosion = Templates::add(Explosion, [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* e = root.addComponent<kv::Explosion>();
        e->damage = 40;
        e->explosionRadius = 8;
        e->explosionForce = 5;
        addParticles(root, 2, false);
        addSound(root, "explosion");
        removeAfter(root, 5);
    });
    // The blast of a cluster fragment. Unlike Explosion it has no NetworkView, so each copy
    // belongs to the client that made it.
    Templates::add(SmallExplosion, [](GameObject& root) {
        auto* e = root.addComponent<kv::Explosion>();
        e->damage = 10;
        e->explosionRadius = 4;
        e->explosionForce = 2;
        e->cameraShakeViolence = 1;
        addParticles(root, 1, false);
        addSound(root, "explosion small");
        removeAfter(root, 3);
    });
    // Stronger and wider than a rocket's blast: 60 damage over a radius of 12, against 40 over 8.
    Templates::add(VehicleExplosion, [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* e = root.addComponent<kv::Explosion>();
        e->damage = 60;
        e->explosionRadius = 12;
        e->explosionForce = 8;
        addParticles(root, 3, false);
        addSound(root, "explosion vehicle");
        removeAfter(root, 6);
    });
    Templates::add(GlassShatter, [](GameObject& root) {
        root.addComponent<NetworkView>();
        addParticles(root, 1, false);
        addSound(root, "glass break");
        removeAfter(root, 2);
    });
    // Its damage comes from causeDamage instead of an Explosion component, and the object lasts
    // exactly as long as its 6 seconds of particles.
    Templates::add(DelayedBlast, [](GameObject& root) {
        auto* c = root.addComponent<kv::causeDamage>();
        c->damage = 30;
        c->explosionRadius = 6;
        addParticles(root, 6, false);
        removeAfter(root, 6);
    });
    return explosion;
}

void registerMarksAndWrecks() {
    // The mark and the blood are registered first because the bullet's builder captures their
    // pointers.
    const Template* wallMark = Templates::add(WallMark, [](GameObject& root) { removeAfter(root, 10); });
    const Template* blood = Templates::add(BloodEffect, [](GameObject& root) {
        addParticles(root, 0.5f, false);
        removeAfter(root, 2);
    });
    Templates::add(Bullet, [wallMark, blood](GameObject& root) {
        auto* b = root.addComponent<BulletScript>();
        b->decalHitWall = wallMark;
        b->bloodEffect = blood;
        b->floatInfrontOfWall = 0.02f;
        // A mask with one bit per layer, not a layer number, so more layers have to be combined
        // into it.
        b->ignoreLayer = LayerMask::of(Layers::IgnoreRaycast);
    });
    Templates::add(Smoke, [](GameObject& root) {
        root.addComponent<NetworkView>();
        addParticles(root, 15, true);
        // The particles loop, so it is this removal that ends the smoke, after one run of 15
        // seconds.
        removeAfter(root, 15);
    });
    // A burnt-out vehicle: a heavy box that can still be pushed by blasts.
    auto wreck = [](GameObject& root, bool networked) {
        // Both wrecks share this builder and differ only here: VehicleWreck is networked,
        // EnemyWreck is not.
        if (networked) root.addComponent<NetworkView>();
        // The centre is raised by half the height of 1.5, so the box's underside sits at the
        // root's origin and the wreck rests on the ground where it is spawned.
        root.addComponent<BoxCollider>(Vec3{2, 1.5f, 4.5f}, Vec3{0, 0.75f, 0});
        root.addComponent<Rigidbody>()->setMass(1500);
        addParticles(root, 20, true);
        removeAfter(root, 30);
    };
    Templates::add(VehicleWreck, [wreck](GameObject& root) { wreck(root, true); });
    Templates::add(EnemyWreck, [wreck](GameObject& root) { wreck(root, false); });
    Templates::add(SoldierCorpse, [](GameObject& root) {
        soldier::buildCorpse(root);
        // The body's build belongs to the soldier content; only its 20 seconds of life are set
        // here.
        removeAfter(root, 20);
    });
    // Left where a vehicle died with this client's player in it: it ends the battle.
    Templates::add(VehicleDeathCamera, [](GameObject& root) {
        // No lifetime is given, unlike the wrecks above: the view has to last until the battle is
        // left.
        root.setTag(names::tag::DeathCam);
        root.addComponent<kv::Camera>();
        root.addComponent<AudioListener>();
        root.addComponent<CameraShake>();
        root.addComponent<networkleaveRoom>();
    });
}

void registerProjectiles(const Template* explosion) {
    // Found by name, so registerExplosions must have run already. Otherwise this is null, and the
    // fragments would carry no blast.
    const Template* small = Templates::find(SmallExplosion);
    const Template* fragment = Templates::add(BombFragment, [small](GameObject& root) {
        root.setTag(names::tag::Projectile);
        root.addComponent<SphereCollider>(0.1f);
        // Moved by the fragment itself, never by contacts: fragments pass through each other.
        flyingBody(root, 0.2f, false).setConstraints(RigidbodyConstraints::FreezeAll);
        auto* f = root.addComponent<kv::BombFragment>();
        f->speed = 12;
        f->explosion = small;
        removeAfter(root, 10);
    });

    // A straight rocket or shell, networked, with its flight streamed from the launcher.
    auto rocket = [explosion](GameObject& root, float damage, float force, bool gravity) -> kv::Projectile& {
        root.setTag(names::tag::Projectile);
        root.addComponent<NetworkView>();
        // Direction 2 lays the capsule along z, the forward axis, so its 0.8 length points the way
        // the rocket flies.
        root.addComponent<CapsuleCollider>(0.06f, 0.8f, Vec3{}, 2);
        flyingBody(root, 1, gravity);
        root.addComponent<RigidbodySync>();
        auto* p = root.addComponent<kv::Projectile>();
        p->damage = damage;
        p->initialForce = force;
        p->explosion = explosion;
        // No removeAfter here: the projectile's own lifetime limits the flight. The looping
        // particles are given the same 10 seconds.
        p->lifetime = 10;
        addParticles(root, 10, true);
        addSound(root, "rocket");
        // Handed back so that a template can change the shared settings after they are filled in.
        return *p;
    };
    Templates::add(RpgRocket, [rocket](GameObject& root) { rocket(root, 100, 1500, false); });
    Templates::add(RajemaRocket, [rocket](GameObject& root) { rocket(root, 60, 2000, false); });
    // A direct hit is set to 0 damage, so the harm is left to the Explosion template it carries,
    // 40 within a radius of 8.
    Templates::add(OumGrenade, [rocket](GameObject& root) {
        kv::Projectile& p = rocket(root, 0, 600, true);
        p.damageType = kv::Projectile::DamageType::Explosion;
    });
    // Launched with no force: a seeker is given a speed and a turning rate instead, so setting a
    // launch force here would mix the two ways of flying.
    Templates::add(B8V20Rocket, [rocket](GameObject& root) {
        kv::Projectile& p = rocket(root, 50, 0, false);
        p.speed = 40;
        p.projectileType = kv::Projectile::ProjectileType::Seeker;
        p.seekRate = 2;
    });
    // Carries six fragments, each with a SmallExplosion of 10 damage: 60 in all, on top of the
    // rocket's own 40.
    Templates::add(ClusterRocket, [rocket, fragment](GameObject& root) {
        kv::Projectile& p = rocket(root, 40, 1500, false);
        p.projectileType = kv::Projectile::ProjectileType::ClusterBomb;
        p.clusterBomb = fragment;
        p.clusterBombNum = 6;
    });

    // The recoilless rifle's shell flies on every client by itself.
    Templates::add(Shell106, [explosion](GameObject& root) {
        root.setTag(names::tag::Projectile);
        root.addComponent<CapsuleCollider>(0.05f, 0.5f, Vec3{}, 2);
        flyingBody(root, 1, false);
        auto* s = root.addComponent<Projectil_106_seek>();
        s->damage = 120;
        s->initialForce = 2500;
        s->lifetime = 8;
        s->explosion = explosion;
    });

    // The guided missile: the rig (root) keeps the missile's camera after the missile is gone
    // and hands the view back to the gunner. Child 0 is the missile, child 0/0 its body (what
    // enemy rockets aim at), child 0/1 its camera, which jumps out onto the rig at launch.
    Templates::add(KornetMissile, [explosion](GameObject& root) {
        root.addComponent<NetworkView>();
        addSound(root, "kornet");
        auto* sounds = root.addComponent<play_Seek_a>();
        sounds->fireSound = "kornet fire";
        sounds->RocketSound = "kornet rocket";
        // Kept in a variable because its target, the missile, does not exist yet; it is filled in
        // at the end of this builder.
        auto* rig = root.addComponent<kornet_timed_camer>();

        GameObject& missile = root.createChild("Kornet Rocket");
        missile.setTag(names::tag::Seek);
        // A second view besides the rig's, since the missile moves away from the rig and its
        // RigidbodySync streams that movement separately.
        missile.addComponent<NetworkView>();
        missile.addComponent<CapsuleCollider>(0.08f, 1.0f, Vec3{}, 2);
        flyingBody(missile, 1, false);
        missile.addComponent<RigidbodySync>();
        // The body must be created before the camera, as the order of creation gives them the
        // child places 0/0 and 0/1.
        GameObject& body = missile.createChild("Kornet Body");
        body.setTag(KornetMeshTag);
        GameObject& camera = missile.createChild(names::object::Kornet_R_Camera);
        camera.setTag(names::tag::MainCamera);
        // A little above the missile and 1.5 metres behind it, looking along its flight.
        camera.transform().setLocalPosition(Vec3{0, 0.3f, -1.5f});
        camera.addComponent<kv::Camera>();
        camera.addComponent<CameraShake>();

        auto* p = missile.addComponent<kv::Projectile>();
        p->Kornet = true;
        p->projectileType = kv::Projectile::ProjectileType::Seeker;
        p->seekTag = names::tag::Enemy;
        p->damage = 150;
        // Flies at its set speed rather than by a launch force, as the other seekers do. At 30
        // metres a second for 20 seconds it covers at most 600 metres.
        p->initialForce = 0;
        p->speed = 30;
        p->lifetime = 20;
        p->explosion = explosion;
        p->canJumpOut = true;
        // Both point to objects inside this same template, so the projectile can part the camera
        // from the missile without searching the scene.
        p->Camera = &camera.transform();
        p->Rocket = &missile.transform();
        // The battle maps' ground lies at height 0.
        p->heightLimit = 0;
        rig->target = &missile.transform();
    });

    // The computer's rockets fly on each client by themselves and home on the player.
    Templates::add(AiRocket, [explosion](GameObject& root) {
        root.setTag(names::tag::Projectile);
        root.addComponent<CapsuleCollider>(0.06f, 0.8f, Vec3{}, 2);
        flyingBody(root, 1, false);
        // A separate component from the players' Projectile, with its own enums, so a setting
        // changed on one does not reach the other.
        auto* p = root.addComponent<ProjectileAi>();
        p->projectileType = ProjectileAi::ProjectileTypes::Seeker;
        p->seekTag = EnemyRocketTarget;
        p->damage = 20;
        p->initialForce = 0;
        p->speed = 35;
        p->lifetime = 8;
        p->explosion = explosion;
        addParticles(root, 8, true);
    });

    // Has neither body nor collider of its own: just the seeker's behaviour and the blast it is
    // given.
    Templates::add(SeekerCharge, [explosion](GameObject& root) {
        auto* s = root.addComponent<SeekerAi>();
        s->Explositon = explosion;
    });
}

// The on-screen health bar: a slider whose fill turns from red through yellow to green.
void registerHealthBar() {
    Templates::add(HealthBar, [](GameObject& root) {
        auto* rect = root.addComponent<RectTransform>();
        // Placed by fractions of the parent, not by pixels. On a 1280 x 720 canvas the bar runs
        // from x 25.6 to 384 and from y 662.4 to 691.2, near the upper left corner.
        rect->setAnchors(Vec2{0.02f, 0.92f}, Vec2{0.3f, 0.96f});
        rect->setSizeDelta(Vec2{0, 0}); // the anchors' spread alone
        auto* slider = root.addComponent<Slider>();
        // The slider only shows health; left interactable, a touch could drag it.
        slider->interactable = false;
        GameObject& fill = root.createChild("Fill");
        // Over the whole bar, drawn up to the health's place.
        auto* fillRect = fill.addComponent<RectTransform>();
        fillRect->setAnchors(Vec2{0, 0}, Vec2{1, 1});
        fillRect->setSizeDelta(Vec2{0, 0});
        auto* image = fill.addComponent<Image>();
        // Touches pass through the fill to whatever lies beneath it.
        image->raycastTarget = false;
        slider->fill = image;
        auto* bar = root.addComponent<Health_B>();
        bar->slider = slider;
        // The same image is given to both: the slider sets how much of it is drawn, the bar its
        // colour.
        bar->fill = image;
        // Keys are placed from 0, empty, to 1, full. A quarter of the health falls midway between
        // the red and yellow keys.
        bar->gradient.setKeys({{Color::red(), 0.0f}, {Color::yellow(), 0.5f}, {Color::green(), 1.0f}});
    });
}

} // namespace

// The flag is set before the work, so later calls return at once and leave the registered
// templates alone. Explosions go first because the projectiles need both the returned template and
// SmallExplosion by name; the marks and wrecks depend on neither.
void registerEffectsContent() {
    static bool done = false;
    if (done) return;
    done = true;
    const Template* explosion = registerExplosions();
    registerMarksAndWrecks();
    registerProjectiles(explosion);
    registerHealthBar();
}

} // namespace kv::content
