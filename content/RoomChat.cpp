// The room chat's widgets and the list entries of the lobby screens.
#include "content/BattleContent.h"
#include "content/LobbyContent.h"
#include "content/Registration.h"

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/ChatManager.h"
#include "lobby/Lists.h"
#include "localisation/Fonts.h"
#include "localisation/ScreenLanguage.h"
#include "localisation/Texts.h"

namespace kv::content {

namespace {

// An on-screen button of the player's controls: a press reaches the game as the named input.
class ScreenInputButton : public Component {
    KV_OPERATIONS(ScreenInputButton)
public:
    std::string input;
    void press() { world().system<InputSystem>().onScreen().tap(Name(input)); }
};

void ScreenInputButton::describe(Operations<ScreenInputButton>& ops) { ops.message("press", &ScreenInputButton::press); }

} // namespace

InputField& textField(GameObject& parent, const std::string& name, Vec2 at, int characterLimit) {
    GameObject& w = widget(parent, name, at, {320, 50});
    w.addComponent<Image>();
    auto* f = w.addComponent<InputField>();
    f->setCharacterLimit(characterLimit);
    return *f;
}

void addRoomChat(GameObject& ui) {
    GameObject& chat = widget(ui, "Room Chat", {640, 120}, {600, 160});
    GameObject& panel = widget(chat, ChatManager::kPanelName, {300, 130}, {600, 60});
    panel.addComponent<Image>();
    label(panel, ChatManager::kTextName, "", {300, 30});
    panel.setActive(false);
    InputField& field = textField(chat, ChatManager::kFieldName, {200, 40});
    auto* hint = widget(field.gameObject(), "Placeholder", {160, 25}, {304, 50}).addComponent<Text>();
    hint->text = std::string(texts::menuLabelTexts().text("chatHint", texts::Language::English));
    hint->fontSize = 20;
    hint->alignment = TextAnchor::MiddleLeft;
    hint->color = Color(0.45f, 0.47f, 0.52f, 1);
    hint->raycastTarget = false; // a press on the hint edits the field
    field.setPlaceholder(&hint->gameObject());
    auto* send = chat.addComponent<ScreenInputButton>();
    send->input = names::input::Send;
    Button& sendButton = button(chat, "Send", "Send", {480, 40}, send, "press");
    chat.addComponent<RoomChatSeat>();
    // Its words in the stored language, in every scene played in a room.
    auto* words = chat.addComponent<ScreenLanguage>();
    words->table = &texts::menuLabelTexts();
    words->Font_1 = texts::kArabicFont.name;
    words->Font_2 = texts::kWorldFont.name;
    words->rows = {{Ref<Text>(sendButton.gameObject().getComponentInChildren<Text>(true)), "send"}, {Ref<Text>(hint), "chatHint"}};
    for (const ScreenLanguage::Row& r : words->rows) r.text->font = texts::kLatinFont.name;
}

void registerLobbyContent() {
    registerRoomChatTemplate();
    Templates::add(kRoomItemTemplate, [](GameObject& root) {
        root.addComponent<RectTransform>();
        auto* item = root.addComponent<RoomItem>();
        root.addComponent<Image>();
        auto* b = root.addComponent<Button>();
        b->onClick.addPersistentListener(*item, Name("OnClick"));
        item->roomNameText = Ref<Text>(&label(root, "Room Name", "", {80, 20}));
        item->maxPlayerText = Ref<Text>(&label(root, "Players", "", {240, 20}));
        GameObject& map = widget(root, "Map", {360, 20}, {40, 40});
        item->mapImg = Ref<Image>(map.addComponent<Image>());
    });
    Templates::add(kPlayerItemTemplate, [](GameObject& root) {
        root.addComponent<RectTransform>();
        auto* item = root.addComponent<PlayerItem>();
        item->_playerNameText = Ref<Text>(&label(root, "Player Name", "", {80, 20}));
        Button& kick = button(root, "Kick", "Kick", {300, 20}, item, "KickPlayer");
        item->KickButton = Ref<GameObject>(&kick.gameObject());
    });
    Templates::add(kFriendItemTemplate, [](GameObject& root) {
        root.addComponent<RectTransform>();
        auto* item = root.addComponent<_FriendItem>();
        item->friendNameText = Ref<Text>(&label(root, "Friend Name", "", {80, 20}));
        item->friendRoomText = Ref<Text>(&label(root, "Friend Room", "", {240, 20}));
    });
}

} // namespace kv::content
