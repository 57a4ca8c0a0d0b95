/*
 * Applies hits and healing to the health value and starts the injured pose or the death through
 * the two callbacks given to combat::changeHealth. Offline, or without a network view, the
 * callbacks act at once; online the view's owner broadcasts Die and Esaf, and each receiving copy
 * checks the sender before acting. Once dead is set, by Die or by the stream, update carries the
 * defeat to the battle manager. start has to run first: it fills the health value and reads
 * Offline, which is true until then.
 */
#include "combat/Health.h"

#include <string>

#include "battle/GameManager.h"
#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthChange.h"
#include "hud/Health_B.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/RoomClient.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv {

namespace {
constexpr int InjuredAt = 60;
constexpr const char* InjuredLog = "<20";
} // namespace

void Health::describe(Operations<Health>& ops) {
    ops.message(names::msg::ChangeHealth, &Health::ChangeHealth);
    ops.network(names::net::Die, &Health::Die);
    ops.network(names::net::Esaf, &Health::Esaf);
    ops.network(names::net::loserId, &Health::loserId);
}

void Health::start() {
    // Since the value is class-wide, a later start refills it for the objects already in play too.
    currentHealth = startingHealth;
    if (Health_B* bar = Helth_B.get()) bar->SetMaxHealth(static_cast<float>(maxHealth));
    anim = getComponent<Animator>();
    if (ThirdPersonUserControl* owner = thirdPersonUserControl.get()) playerLoseId = owner->playerId;
    names::readOffline(Offline);
}

bool Health::online() const { return !Offline; }

bool Health::fromOwner(const char* what) const {
    const NetworkView* view = getComponent<NetworkView>();
    if (!view || view->senderIsOwner()) return true;
    // The key holds the message name but not the object's name, so Die and Esaf warn separately
    // while two objects share one key.
    Log::once(LogLevel::Warning, std::string("health-not-owner:") + what,
              std::string("\"") + what + "\" for '" + gameObject().name() + "' from a player who does not own it; ignored");
    return false;
}

// Online the owner's copy tells every client; the other copies wait for it. An object
// without a network view has no room to tell, so it acts at once.
void Health::announce(const char* method, void (Health::*local)()) {
    NetworkView* view = getComponent<NetworkView>();
    if (!view) (this->*local)();
    else if (view->isMine()) view->rpc(method, RpcTarget::All);
}

// Example with Die running at once: health 20 and amount -50 give the bar -30, and Die also sees
// -30, so it does not remove the object. Die has set dead by then, so the injured step is skipped
// and the clamp stores 0.
void Health::ChangeHealth(int amount) {
    // The bar shows the sum before the clamp.
    if (Health_B* bar = Helth_B.get()) bar->SetHealth(static_cast<float>(combat::addHealth(currentHealth.get(), amount)));
    combat::changeHealth(
        currentHealth, amount, maxHealth, InjuredAt, dead, canDie,
        [&] {
            if (online()) announce(names::net::Die, &Health::Die);
            else Die();
        },
        [&] {
            if (online()) announce(names::net::Esaf, &Health::Esaf);
            else Esaf();
        });
}

void Health::Esaf() {
    if (!fromOwner(names::net::Esaf)) return;
    if (Animator* a = anim.get()) a->setBool(names::anim::inju, true);
    Log::info(InjuredLog);
}

void Health::Die() {
    if (!fromOwner(names::net::Die)) return;
    if (!combat::beginDeath(dead, deathRan_)) return;
    // Passing false makes the remains locally: online, Die reaches every client, so each one
    // leaves its own.
    combat::leaveRemains(gameObject(), {replaceWhenDead, deadReplacement, makeExplosion, explosion}, false, Offline);
    if (isPlayer)
        if (GameObject* cam = deathCam.get()) cam->setActive(true);
    // Only a value of exactly 0 removes the object: a hit that overshoots leaves it lying.
    if (currentHealth.get() == 0) combat::removeShared(gameObject(), Offline);
}

void Health::loserId(int) {}

// Runs on every client's copy and retries each frame until the defeat is settled. A client that is
// not master keeps polling, so it can still report if it becomes master before hasLost turns true.
void Health::update() {
    if (!dead || !online() || defeatReported_) return;
    RoomClient& room = RoomClient::of(world());
    if (!room.inRoom()) return;
    GameManager* manager = GameManager::Instance.get().get();
    if (manager && manager->hasLost(playerLoseId)) {
        defeatReported_ = true;
        return;
    }
    if (!loserSent_) {
        loserSent_ = true;
        if (NetworkView* view = getComponent<NetworkView>())
            view->rpc(names::net::loserId, RpcTarget::MasterClient, {playerLoseId});
    }
    if (room.isMasterClient()) {
        if (manager) manager->sendLoseGame(playerLoseId);
        else Log::once(LogLevel::Warning, "health-no-manager", "a player was defeated but no battle manager is running");
        // Set even when no manager was found, so the master does not try again.
        defeatReported_ = true;
    }
}

// Reading must follow the order of writing: health first, then dead. A received dead does not
// touch deathRan_, so a Die that arrives later still runs its sequence.
void Health::onSerialize(NetStream& stream, bool writing) {
    if (writing) {
        stream.send(currentHealth.get());
        stream.send(dead);
        return;
    }
    // A short or mistyped stream leaves the values as they are.
    if (auto h = stream.receive().as<int>()) currentHealth = *h;
    if (auto d = stream.receive().as<bool>()) dead = *d;
}

} // namespace kv
