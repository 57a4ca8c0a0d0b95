/*
 * Carries a chat line from the input field to all clients and shows it for a while. The owner's
 * copy of the object watches the input in update, and send checks the line, locks further sending
 * and issues the network call. That call runs sendMessage, which checks the sender, shows the text
 * and starts hidePanel, whose end hides the panel and lifts the lock. RoomChatSeat creates the
 * networked object, for which registerRoomChatTemplate must have run before.
 */
#include "lobby/ChatManager.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/net/protocol/Limits.h"
#include "engine/net/protocol/TextRules.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace kv {

namespace {

// Find by name sees active objects only; the chat panel is hidden while idle.
GameObject* findAnyNamed(Scene& s, const char* name) {
    for (GameObject* o : s.objects())
        if (!o->isDestroyed() && o->name() == name) return o;
    return nullptr;
}

} // namespace

void ChatManager::describe(Operations<ChatManager>& ops) {
    ops.network(names::net::sendMessage, &ChatManager::sendMessage);
    ops.message("hidePanel", &ChatManager::hidePanel);
}

void ChatManager::awake() {
    pv = Ref<NetworkView>(getComponent<NetworkView>());
    // References already set are kept; the lookup by name fills only the empty ones.
    if (!chatPanell) chatPanell = Ref<GameObject>(findAnyNamed(scene(), kPanelName));
    if (!chatText)
        if (GameObject* o = findAnyNamed(scene(), kTextName)) chatText = Ref<Text>(o->getComponent<Text>());
    if (!chatInputField)
        if (GameObject* o = findAnyNamed(scene(), kFieldName)) chatInputField = Ref<InputField>(o->getComponent<InputField>());
}

void ChatManager::update() {
    // Copies owned by other players are here to receive lines, so they ignore the local input.
    if (!pv || !pv->isMine() || DisableSend) return;
    if (!chatInputField || !chatInputField->isFocused() || chatInputField->text().empty()) return;
    if (!OnScreenInput::getButtonDown(names::input::Send)) return;
    send();
}

bool ChatManager::send() {
    if (!pv || !pv->isMine() || DisableSend || !chatInputField) return false;
    // A copy, because the field is cleared before the line is sent.
    const std::string line = chatInputField->text();
    if (line.empty()) return false;
    // The server refuses such a line; say so here instead of losing it silently.
    if (!net::isPlainText(line, net::limits::MaxStringArg)) {
        if (chatText) chatText->text = "The line is too long to send";
        if (chatPanell) chatPanell->setActive(true);
        return false;
    }
    // Stays set until hidePanel ends, which sendMessage starts when the line arrives here.
    DisableSend = true;
    chatInputField->setText("");
    if (chatPanell) chatPanell->setActive(true);
    pv->rpc(names::net::sendMessage, RpcTarget::All, {Value(line)});
    Log::info("send");
    return true;
}

void ChatManager::sendMessage(std::string line) {
    RoomClient& room = RoomClient::of(world());
    // A line counts only when it comes from the owner of this view, so one player cannot speak
    // through another's object.
    if (pv && !pv->senderIsOwner()) {
        Log::warning("a chat line on another player's chat object was dropped");
        return;
    }
    // The local nickname is the fallback; inside a room the player with the stamped actor number
    // replaces it.
    std::string nick = room.nickName();
    if (room.inRoom() && room.currentSender() != 0)
        if (auto p = room.player(room.currentSender())) nick = p->nickName;
    if (chatText) chatText->text = nick + "  :  " + line;
    // Every receiver sees the line, not only its sender.
    if (chatPanell) chatPanell->setActive(true);
    startCoroutine(Name("hidePanel"));
}

Coroutine ChatManager::hidePanel() {
    co_await wait(5.0f);
    if (chatPanell) chatPanell->setActive(false);
    DisableSend = false;
}

void registerRoomChatTemplate() {
    Templates::add(kRoomChatTemplate, [](GameObject& root) {
        root.addComponent<NetworkView>();
        root.addComponent<ChatManager>();
    });
}

void RoomChatSeat::describe(Operations<RoomChatSeat>&) {}

void RoomChatSeat::start() { seat(); }
void RoomChatSeat::onJoinedRoom() { seat(); }

void RoomChatSeat::seat() {
    RoomClient& room = RoomClient::of(world());
    // Leaving before the flag is set lets a later onJoinedRoom try again.
    if (seated_ || !room.inRoom() || !Templates::find(kRoomChatTemplate)) return;
    // Both start and onJoinedRoom can get here, and the flag keeps the second call from making
    // another chat object.
    seated_ = true;
    room.instantiate(kRoomChatTemplate, Vec3::zero(), Quat::identity());
}

} // namespace kv
