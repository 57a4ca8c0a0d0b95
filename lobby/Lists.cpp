/*
 * Fills the entries of the lobby's lists and turns their clicks into calls on
 * NetworkManager::Instance. An entry keeps its own copy of the room or player it shows and a click
 * acts on that copy, so the set-up method has to run before the entry is of use. Player entries
 * remove themselves on room events, while room and friend entries are given their data from
 * outside.
 */
#include "lobby/Lists.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/NetworkManager.h"

namespace kv {

void RoomItem::describe(Operations<RoomItem>& ops) {
    ops.message("isOpen", &RoomItem::isOpen);
    ops.message("setUpMapImg", &RoomItem::setUpMapImg);
    ops.message("OnClick", &RoomItem::OnClick);
}

void RoomItem::setUpRoomInfo(const net::RoomInfo& roomInfo) {
    if (roomNameText) roomNameText->text = roomInfo.name;
    _roomInfo = roomInfo;
}

void RoomItem::isOpen(bool _IsOpen) { IsOpen = _IsOpen; }

void RoomItem::setUpMapImg(int mapIndex) {
    NetworkManager* nm = NetworkManager::Instance.get().get();
    // Without a manager or an image, or with an index outside mapsImgs, the picture stays as it
    // was. With three sprites, 0 to 2 are accepted.
    if (!nm || !mapImg || mapIndex < 0 || mapIndex >= static_cast<int>(nm->mapsImgs.size())) return;
    mapImg->sprite = nm->mapsImgs[static_cast<std::size_t>(mapIndex)];
}

void RoomItem::OnClick() {
    NetworkManager* nm = NetworkManager::Instance.get().get();
    if (!nm) return;
    if (IsOpen) nm->JoinRoom(_roomInfo.name);
    else nm->askPassword(_roomInfo.name);
}

void PlayerItem::describe(Operations<PlayerItem>& ops) { ops.message("KickPlayer", &PlayerItem::KickPlayer); }

void PlayerItem::SetUp(const NetPlayer& player) {
    if (_playerNameText) _playerNameText->text = player.nickName;
    _player = player;
}

void PlayerItem::KickPlayer() {
    if (NetworkManager* nm = NetworkManager::Instance.get().get()) nm->KickPlayer(_player);
}

void PlayerItem::onPlayerLeftRoom(const NetPlayer& player) {
    // An entry also hears of other players leaving, so the actor number decides whether it is the
    // one to go.
    if (player.actorNumber == _player.actorNumber) scene().destroy(&gameObject());
}

void PlayerItem::onLeftRoom() { scene().destroy(&gameObject()); }

void _FriendItem::describe(Operations<_FriendItem>&) {}

void _FriendItem::setFriendInfo(const net::FriendInfo& info) {
    if (friendNameText) friendNameText->text = info.userId;
    if (friendRoomText) friendRoomText->text = info.roomName;
}

void Transforms::DestroyChildren(Transform* t) {
    if (!t) return;
    const auto kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) t->gameObject().scene().destroy(&(*it)->gameObject());
}

} // namespace kv
