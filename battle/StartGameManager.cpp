/*
 * Collects Ready presses, runs one countdown and releases the battle. A press goes from the button
 * to Ready, directly offline and as a buffered network message online; Ready records the player
 * and starts the countdown once everyone in the room has pressed. A departure repeats that check,
 * because the player who left may have been the last one missing. The countdown ends in release,
 * which raises the start flags, gives the soldier control and lets the gunners fire.
 */
#include "battle/StartGameManager.h"

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/Gunner.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {


void StartGameManager::describe(Operations<StartGameManager>& ops) {
    ops.both(names::net::Ready, &StartGameManager::Ready);
    ops.message("readyButton", &StartGameManager::readyButton);
    // startCountdown starts this coroutine by its name, so the two spellings must agree.
    ops.message("countStart", &StartGameManager::countStart);
}

std::string StartGameManager::startWord(const std::string& language) {
    const texts::Language shown = texts::languageNamed(language).value_or(texts::Language::English);
    return std::string(texts::battleTexts().text("start", shown));
}

void StartGameManager::awake() {
    names::readOffline(Offline);
    count = 3;
}

void StartGameManager::readyButton() {
    if (Offline) {
        // Writes the mode back, so it is stored even when the flag was only at its default.
        Settings::setString(names::key::Offline.name, names::truth::True);
        Ready();
    } else if (auto* view = getComponent<NetworkView>()) {
        // Buffered, so a player whose battle loads later still counts everyone's press.
        view->rpc(names::net::Ready, RpcTarget::AllBuffered);
    } else {
        Log::oncePerScene(LogLevel::Warning, "ready-noview", "the match start has no network view; counting locally");
        Ready();
    }
    if (_ReadyButton) _ReadyButton->setActive(false);
}

void StartGameManager::Ready() {
    if (Offline) {
        ++ReadyIndex;
        startCountdown();
        return;
    }
    RoomClient& room = RoomClient::of(world());
    const NetworkView* view = getComponent<NetworkView>();
    // Ready can also be a direct local call. The sender counts only while a message for this very
    // view is being handled; otherwise the press is this client's own.
    const bool delivered = view && room.currentView() == view && room.currentSender() != 0;
    const int actor = delivered ? room.currentSender() : room.localActor();
    // One press per player, however often its message arrives.
    if (readyActors_.insert(actor).second) ReadyIndex = static_cast<int>(readyActors_.size());
    if (everyoneReady()) startCountdown();
}

bool StartGameManager::everyoneReady() const {
    RoomClient& room = RoomClient::of(world());
    // Outside a room there is no player list to compare with, so a single press is enough.
    if (!room.inRoom()) return !readyActors_.empty();
    // Everyone now in the room has pressed; presses of players who left do not count.
    const std::vector<NetPlayer> players = room.playerList();
    // An empty list would pass the loop below and count as everyone being ready.
    if (players.empty()) return false;
    for (const NetPlayer& p : players)
        if (!readyActors_.count(p.actorNumber)) return false;
    return true;
}

void StartGameManager::onPlayerLeftRoom(const NetPlayer&) {
    if (!Offline && !readyActors_.empty() && everyoneReady()) startCountdown();
}

void StartGameManager::startCountdown() {
    // The flag is not lowered again, so a later press or departure cannot start a second coroutine
    // that would also count down the shared count.
    if (countdownStarted_) return;
    countdownStarted_ = true;
    startCoroutine(Name("countStart"));
}

Coroutine StartGameManager::countStart() {
    // The count goes 3, 2, 1 and the loop ends at 0, so 0 is not shown and the start word takes
    // its place.
    while (count > 0) {
        if (CountText) CountText->text = std::to_string(count);
        co_await wait(1.0f);
        --count;
    }
    if (CountText) CountText->text = startWord(Settings::getString(names::key::Langauge.name));
    // Released as the start word appears, not after its second on screen.
    release();
    co_await wait(1.0f);
    if (CountText) CountText->text.clear();
}

void StartGameManager::release() {
    // The map manager takes precedence; the single-player one is looked up only when there is
    // none.
    if (GameManager* gm = GameManager::Instance.get().get()) {
        gm->startGame = true;
        gm->CanPlay(true);
    } else if (GameManagerOffline* single = GameManagerOffline::Instance.get().get()) {
        // The single-player battle has no map manager: release its soldier directly.
        single->StartGame(true);
        if (single->Player)
            if (auto* control = single->Player->getComponentInChildren<PlayerControl>(true)) control->CanPlay(true);
    }
    carFireAi = true;
    // Gunners that started before the release copied the flag while it was still down.
    setGunnersCanFire(scene(), true);
}

} // namespace kv
