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
#include "localisation/ReadingDirection.h"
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
    // For Arabic the field and its button swap sides and the hint starts at the right.
    chat.addComponent<ReadingDirection>()->panels = {Ref<RectTransform>(chat.getComponent<RectTransform>()),
                                                     Ref<RectTransform>(field.gameObject().getComponent<RectTransform>())};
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
        // As wide as the room list: name, players and map, from the right for Arabic.
        root.getComponent<RectTransform>()->setSizeDelta({420, 40});
        root.addComponent<ReadingDirection>();
    });
    Templates::add(kPlayerItemTemplate, [](GameObject& root) {
        root.addComponent<RectTransform>()->setSizeDelta({420, 40}); // as wide as the player list
        auto* item = root.addComponent<PlayerItem>();
        item->_playerNameText = Ref<Text>(&label(root, "Player Name", "", {80, 20}));
        Button& kick = button(root, "Kick", "Kick", {300, 20}, item, "KickPlayer");
        item->KickButton = Ref<GameObject>(&kick.gameObject());
        // The name and its Kick button swap sides for Arabic; Kick is said in the stored language.
        root.addComponent<ReadingDirection>();
        auto* words = root.addComponent<ScreenLanguage>();
        words->table = &texts::menuLabelTexts();
        words->Font_1 = texts::kArabicFont.name;
        words->Font_2 = texts::kWorldFont.name;
        Text* caption = kick.gameObject().getComponentInChildren<Text>(true);
        caption->font = texts::kLatinFont.name;
        words->rows = {{Ref<Text>(caption), "kick"}};
    });
    Templates::add(kFriendItemTemplate, [](GameObject& root) {
        // As wide as the friends list: the name, then the friend's room; the other way round
        // for Arabic.
        root.addComponent<RectTransform>()->setSizeDelta({220, 40});
        auto* item = root.addComponent<_FriendItem>();
        auto text = [&](const char* name, Vec2 at, Vec2 size, TextAnchor alignment) {
            Text& t = label(root, name, "", at);
            t.gameObject().getComponent<RectTransform>()->setSizeDelta(size);
            t.fontSize = 16;
            t.alignment = alignment;
            return Ref<Text>(&t);
        };
        item->friendNameText = text("Friend Name", {62, 20}, {116, 36}, TextAnchor::MiddleLeft);
        item->friendRoomText = text("Friend Room", {170, 20}, {92, 36}, TextAnchor::MiddleRight);
        root.addComponent<ReadingDirection>();
    });
}

} // namespace kv::content
