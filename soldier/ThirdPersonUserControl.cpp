#include "soldier/ThirdPersonUserControl.h"

#include <cmath>
#include <string>

#include "battle/GameManager.h"
#include "battle/names.h"
#include "hud/Health_B.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "soldier/CarriedWeapons.h"
#include "soldier/PlayerViewController.h"
#include "soldier/ThirdPersonCharacter.h"

namespace kv {

void ThirdPersonUserControl::describe(Operations<ThirdPersonUserControl>& ops) {
    ops.message(names::msg::ChangeHealth, &ThirdPersonUserControl::ChangeHealth);
    ops.network(names::net::Die, &ThirdPersonUserControl::Die);
    ops.network(names::net::Esaf, &ThirdPersonUserControl::Esaf);
    ops.network(names::net::loserId, &ThirdPersonUserControl::loserId);
}

void ThirdPersonUserControl::awake() {
    if (GameObject* view = PlayerViewRotatz.get())
        if (auto* pvc = view->getComponent<PlayerViewController>()) PlayerViewRotatbool = pvc->PlayerViewCanPlay;
    Pv = getComponent<NetworkView>();
    rb = getComponent<Rigidbody>();
    names::readOffline(Offline);

    if (Offline) {
        for (Ref<Component>& c : _pvRemove)
            if (Component* p = c.get()) kv::destroy(p);
    } else {
        // A networked copy knows its creator before it wakes, so ownership is settled here.
        RoomClient& room = RoomClient::of(world());
        NetworkView* v = Pv.get();
        remote_ = v && !v->isMine();
        if (Text* label = playerNameText.get()) {
            if (!remote_) {
                label->text = room.localPlayer().nickName;
            } else if (auto owner = room.player(v->ownerActor())) {
                label->text = owner->nickName;
            }
        }
    }
    m_Capsule = getComponent<CapsuleCollider>();
    canPlay = false;
}

void ThirdPersonUserControl::start() {
    started_ = true;
    if (online()) {
        // Every client's copy enters the battle manager's table, so a lost player's soldier can
        // be found on every client.
        RoomClient& room = RoomClient::of(world());
        if (room.inRoom()) {
            const int owner = Pv ? Pv->ownerActor() : room.localActor();
            NetPlayer p;
            p.actorNumber = owner;
            if (auto found = room.player(owner)) p = *found;
            Initialize(p);
        }
    }
    if (remote_) {
        for (Ref<GameObject>& o : Objects)
            if (GameObject* g = o.get()) g->setActive(false);
        for (Ref<Component>& c : CarWeaponBehaviour)
            if (Component* p = c.get()) p->setEnabled(false);
        return;
    }

    auto takeSceneCamera = [&] {
        // The scene's camera gives way to the soldier's own; the soldier never switches off
        // its own camera (a scene without a camera of its own).
        Camera* c = Camera::main();
        if (c && c->transform().isChildOf(transform())) c = nullptr;
        seceneCamera = c;
        if (c) c->gameObject().setActive(false);
    };
    if (online()) takeSceneCamera();
    // A release that came before the first frame keeps the look switched on.
    if (!canPlay) {
        if (Component* r = RotatZ.get()) r->setEnabled(false);
        if (Component* a = Aiming.get()) a->setEnabled(false);
    }
    if (GameObject* ui = personUi.get()) ui->setActive(true);
    if (Camera::main()) {
        m_Cam = &transform();
    } else if (online()) {
        Log::warning(kNoMainCameraWarning);
    }
    m_Character = getComponent<ThirdPersonCharacter>();
    currentHealth = static_cast<float>(startingHealth);
    if (Health_B* bar = Helth_B.get()) bar->SetMaxHealth(static_cast<float>(maxHealth));
    anim = getComponent<Animator>();
    if (!online()) takeSceneCamera();
}

void ThirdPersonUserControl::Initialize(const NetPlayer& player) {
    roomPlayer = player;
    playerId = player.actorNumber;
    if (GameManager* gm = GameManager::Instance.get().get()) gm->players[std::to_string(playerId)] = Ref<PlayerControl>(this);
}

void ThirdPersonUserControl::CanPlay(bool _canPlay) {
    // A copy driven by another player never takes this client's input.
    if (remote_) return;
    canPlay = _canPlay;
    if (Component* r = RotatZ.get()) r->setEnabled(true);
    if (Component* a = Aiming.get()) a->setEnabled(true);
    if (GameObject* view = PlayerViewRotatz.get())
        if (auto* pvc = view->getComponent<PlayerViewController>()) pvc->PlayerViewCanPlay = true;
}

void ThirdPersonUserControl::update() {
    if (remote_) return;
    Animator* a = anim.get();
    if (canPlay && !m_Jump) m_Jump = OnScreenInput::getButtonDown(names::input::Jump);

    if (currentHealth <= 0) {
        dead = true;
        playerLoseId = playerId;
    }
    if (currentHealth <= 20) {
        if (a) a->setBool(names::anim::inju, true);
        showHealth(currentHealth);
        inju = true;
        if (auto* carried = dynamic_cast<CarriedWeapons*>(_haveWeapon.get())) carried->letGoOfCarriedWeapons();
    }
    if (healthHelalTime100) {
        // Downed: one refill to 100, then bleeding out per frame (not per second).
        if (currentHealth <= 20 && !healthHelalON) {
            currentHealth = 100;
            healthHelalON = true;
            showHealth(100);
        }
        if (currentHealth >= 30 && currentHealth <= 100) {
            currentHealth -= 0.03f;
            showHealth(currentHealth);
        }
        if (currentHealth < 30) {
            currentHealth -= 0.01f;
            showHealth(currentHealth);
            if (a) {
                a->setBool(names::anim::inju, true);
                a->setBool(names::anim::injuDown, true);
            }
            if (Component* r = RotatZ.get()) r->setEnabled(false);
            inju_Down = true;
        }
        if (currentHealth <= 0 && canDie) startDeath();
    }
}

void ThirdPersonUserControl::fixedUpdate() {
    if (remote_ || !canPlay) return;
    const float h = OnScreenInput::getAxis(names::input::Horizontal);
    const float v = Mathf::clamp(OnScreenInput::getAxis(names::input::Vertical), -1.0f, 1.0f);
    const bool crouch = OnScreenInput::getButton(names::input::crouchh);

    if (Transform* cam = m_Cam.get()) {
        m_CamForward = Vec3::scale(cam->forward(), {1, 0, 1}).normalized();
        m_Move = m_CamForward * v;
        m_Turn_Orrin = transform().right() * h;
    } else {
        m_Move = Vec3::forward() * v + Vec3::right() * (h * sensHorizontal);
    }
    if (ThirdPersonCharacter* body = m_Character.get()) body->Move(m_Move, m_Turn_Orrin, crouch, m_Jump);
    m_Jump = false;
}

void ThirdPersonUserControl::ChangeHealth(float amount) {
    // Copies driven by another player keep no hit points here; a soldier that has not started
    // has none yet.
    if (remote_ || !started_) return;
    if (std::isnan(amount)) {
        Log::once(LogLevel::Warning, "soldier-health-nan", "a health change that is not a number was ignored");
        return;
    }
    currentHealth += amount;
    showHealth(currentHealth);

    if (currentHealth <= 0 && canDie) startDeath();
    // Only a hurting change downs the soldier: healing a soldier at 10 or less never starts the
    // bleed-out again (nor its refill to 100).
    if (amount < 0 && currentHealth <= 10 && !dead && canDie) {
        if (online()) send(names::net::Esaf);
        else Esaf();
        return;
    }
    if (currentHealth > static_cast<float>(maxHealth)) currentHealth = static_cast<float>(maxHealth);
    else if (currentHealth <= 0) currentHealth = 0;
    showHealth(currentHealth);
}

void ThirdPersonUserControl::startDeath() {
    // However many killing hits arrive, the soldier dies once: one "Die", one death camera.
    if (deathRan_) return;
    deathRan_ = true;
    if (online()) send(names::net::Die);
    else dead = true;
    losee();
}

void ThirdPersonUserControl::Die() {
    if (!fromOwner(names::net::Die)) return;
    dead = true;
}

void ThirdPersonUserControl::Esaf() {
    if (!fromOwner(names::net::Esaf)) return;
    Animator* a = anim.get();
    if (!a) a = getComponent<Animator>(); // a remote copy never ran start
    if (a) a->setBool(names::anim::inju, true);
    // The downed soldier lies lower: a third of the capsule, once, however often this repeats.
    if (!downedCapsule_) {
        downedCapsule_ = true;
        if (CapsuleCollider* c = m_Capsule.get()) {
            c->setHeight(c->height() / 3.0f);
            c->setCenter(c->center() / 3.0f);
        }
    }
    inju = true;
    healthHelalTime100 = true;
}

void ThirdPersonUserControl::loserId(int id) {
    if (!fromOwner(names::net::loserId)) return;
    playerLoseId = id;
}

void ThirdPersonUserControl::losee() {
    Transform& t = transform();
    if (deathCam) kv::instantiate(deathCam, t.position(), t.rotation());
    // The owner removes its soldier on every client; offline this is a plain removal.
    RoomClient::of(world()).destroy(&gameObject());
}

bool ThirdPersonUserControl::fromOwner(const char* what) const {
    NetworkView* v = Pv.get();
    if (!v || v->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, std::string("soldier-not-owner:") + what,
              std::string("\"") + what + "\" for a soldier from a client that does not own it; dropped");
    return false;
}

void ThirdPersonUserControl::send(const char* method) {
    if (NetworkView* v = Pv.get()) {
        v->rpc(Name(method), RpcTarget::All);
        return;
    }
    // Without a view the message can only reach this copy.
    if (std::string_view(method) == names::net::Die) Die();
    else if (std::string_view(method) == names::net::Esaf) Esaf();
}

void ThirdPersonUserControl::showHealth(float value) {
    if (Health_B* bar = Helth_B.get()) bar->SetHealth(value);
}

} // namespace kv
