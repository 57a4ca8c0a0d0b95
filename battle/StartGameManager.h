#pragma once
// The match start: the Ready button, the count of Ready presses (every player of the room
// online) and the 3-2-1 countdown that ends with the start word in the interface language and
// releases the battle: the manager's start flag, the soldier's input and the enemies' fire.
// Online, "Ready" is a network message through the NetworkView on its own object.

#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class Text;

class StartGameManager : public Component, public RoomCallbacks {
    KV_OPERATIONS(StartGameManager)
public:
    // Ready presses counted so far (every player's, online; each player once).
    int ReadyIndex = 0;
    // Seconds left on the countdown; 3 when waking.
    int count = 0;
    Ref<Text> CountText;
    Ref<GameObject> _ReadyButton;
    Ref<GameObject> trd; // not read
    bool Offline = true;
    // Set when the countdown ends; enemy gunners read it when they start.
    bool carFireAi = false;

    void awake() override;

    // The Ready button's handler.
    void readyButton();
    // Counts one Ready (network message "Ready" online) and starts the countdown when all are ready.
    void Ready();
    // The countdown: 3, 2, 1 a second apart, then the start word for a second, then nothing.
    Coroutine countStart();

    // The start word for a stored "Langauge" value; English for an absent or unknown one.
    static std::string startWord(const std::string& language);

    // A player who leaves cannot hold the countdown back.
    void onPlayerLeftRoom(const NetPlayer& player) override;

private:
    bool everyoneReady() const;
    void startCountdown();
    void release();

    std::set<int> readyActors_;
    bool countdownStarted_ = false;
};

} // namespace kv
