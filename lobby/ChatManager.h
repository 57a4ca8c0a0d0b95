#pragma once
// The room chat: a line typed into the chat field goes with the on-screen "Send" button to
// every client of the room and is shown there, after the sender's nickname, for 5 seconds.
//
// Every player has a chat object of its own (a networked creation), so each can send on the
// view it owns; the line's sender is the server's stamp, never a name in the message. The
// chat panel, line and field are the screen's, found by their object names when none are set.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class InputField;
class NetworkView;
class Text;

class ChatManager : public Component, public RoomCallbacks {
    KV_OPERATIONS(ChatManager)
public:
    static constexpr const char* kPanelName = "Chat Panel";
    static constexpr const char* kTextName = "Chat Text";
    static constexpr const char* kFieldName = "Chat Input";

    Ref<NetworkView> pv;
    Ref<GameObject> chatPanell;
    Ref<Text> chatText;
    Ref<InputField> chatInputField;
    bool DisableSend = false;

    void awake() override;
    void update() override;

    // Network message: the line, shown with the sender's nickname on every client.
    void sendMessage(std::string line);
    Coroutine hidePanel();

    // Sends a line as the Send button does (the field's text); false when nothing was sent.
    bool send();

private:
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

// The template name of the per-player chat object.
inline constexpr const char* kRoomChatTemplate = "Room Chat";
void registerRoomChatTemplate();

// Sits in every scene with a chat panel: when this client is in a room, it makes this
// player's chat object once (on waking in a room, or on joining one).
class RoomChatSeat : public Component, public RoomCallbacks {
    KV_OPERATIONS(RoomChatSeat)
public:
    void start() override;
    void onJoinedRoom() override;

private:
    void seat();
    bool seated_ = false;
};

} // namespace kv
