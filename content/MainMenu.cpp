// Build index 0, the scene every battle returns to: the main menu's panels, one shown at a
// time. "MainMenu" starts the offline battle or goes online (nickname, the lobby's rooms,
// friends); "CreateRoom" makes a public or password room; "Room" shows the joined room's
// players, the master client's start button and the room chat.
#include "content/BattleContent.h"
#include "content/GarageContent.h"
#include "content/HudContent.h"
#include "content/LobbyContent.h"

#include "battle/ApplicationSet.h"
#include "battle/LoadingBar.h"
#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "garage/ShowHidePanel.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"
#include "lobby/NetworkManager.h"

namespace kv::content {

namespace {

constexpr int kNetworkManagerView = 1;

GameObject& panel(GameObject& ui, MenuManager& menus, const std::string& name) {
    GameObject& p = widget(ui, name, {640, 360}, {1280, 720}); // covers the 1280 x 720 canvas
    auto* m = p.addComponent<Menu>();
    m->menuName = name;
    menus.menus.emplace_back(m);
    return p;
}

GameObject& box(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) { return widget(parent, name, at, size); }

// A button of another size than the usual, its caption kept in its middle.
Button& sized(Button& b, Vec2 size, int fontSize = 20) {
    b.gameObject().getComponent<RectTransform>()->setSizeDelta(size);
    Text* caption = b.gameObject().getComponentInChildren<Text>(true);
    caption->gameObject().getComponent<RectTransform>()->setAnchoredPosition({size.x / 2, size.y / 2});
    caption->gameObject().getComponent<RectTransform>()->setSizeDelta({size.x - 10, size.y});
    caption->fontSize = fontSize;
    return b;
}

// A list in a scroll view: the view (`name`, what the menu lays out) clips what lies outside it
// and scrolls up and down by a finger's drag or the mouse wheel; the entries go into its content,
// which stacks them one under the other from its top and grows downward. Returns the content.
GameObject& scrolledList(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject& view = box(parent, name, at, size);
    view.addComponent<Image>()->color = Color(0, 0, 0, 0.12f); // what a finger lands on between entries
    view.addComponent<RectMask>();
    GameObject& content = widget(view, name + " Content", {size.x / 2, size.y / 2}, size);
    auto* g = content.addComponent<VerticalLayoutGroup>();
    g->spacing = 5;
    g->padding.top = 5;
    g->fitHeight = true;
    g->minHeight = size.y;
    auto* scroll = view.addComponent<ScrollRect>();
    scroll->content = Ref<RectTransform>(content.getComponent<RectTransform>());
    scroll->horizontal = false;
    return content;
}

// A dialog's way out beside its confirm button: the "Back" button hides the dialog.
void dialogButtons(GameObject& dialog, const std::string& backName, Button& confirm) {
    sized(confirm, {160, 50});
    auto* closer = dialog.addComponent<close_open>();
    closer->OPEN_CLOSE = Ref<GameObject>(&dialog);
    sized(button(dialog, backName, "Back", {100, 40}, closer, "openclose", Value(false)), {160, 50});
}

} // namespace

void buildMainMenu(Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    GameObject& ui = canvas(s, "Main Menu Canvas");

    // The online manager waits, switched off, until the player goes online.
    GameObject& online = s.createObject("NetworkManager");
    online.addComponent<NetworkView>()->viewId = kNetworkManagerView;
    auto& nm = *online.addComponent<NetworkManager>();
    nm.RoomsLimit = 20;
    nm.mapsImgs = {"map_1", "map_2"};
    nm._roomItem = Templates::find(kRoomItemTemplate);
    nm._playerItem = Templates::find(kPlayerItemTemplate);
    nm._FriendItem = Templates::find(kFriendItemTemplate);

    // The menus run at 60 frames a second; a battle lifts the cap as its controls start.
    s.createObject("Application").addComponent<ApplicationSet>();
    GameObject& menuObject = s.createObject("Menus");
    auto& menus = *menuObject.addComponent<MenuManager>();
    menus.charsName = {names::skin::all.begin(), names::skin::all.end()};
    menus.NetWorkManager = Ref<GameObject>(&online);

    GameObject& loading = panel(ui, menus, "LoadingScreen");
    label(loading, "Loading", "Loading...", {640, 360});

    GameObject& main = panel(ui, menus, "MainMenu");
    label(main, "Title", "Korvane", {640, 660});
    // The menu's own buttons stand in one column, which changes sides as one for Arabic.
    GameObject& column = box(main, "Menu Buttons", {140, 360}, {200, 720});
    auto inColumn = [](float y) { return Vec2{100, y}; };
    // Their captions take the button's width: the longest language's words fit on one line.
    constexpr Vec2 kColumnButton{200, 60};
    sized(button(column, "Offline", "Offline", inColumn(625), &menus, "Offline"), kColumnButton);
    // Start plays the menu's battle map behind the loading overlay, as the level page's Play does.
    LoadingBar& loader = hud::addLoadingOverlay(s);
    sized(button(column, "Start", "Start", inColumn(555), &loader, "LoadLevel", Value(names::scene::Map2)), kColumnButton);
    sized(button(column, "Online", "Online", inColumn(485), &menus, "Online"), kColumnButton);
    sized(button(column, "Garage", "Garage", inColumn(415), &garageDoor(s), "OpenScene", Value(std::string(kGarageSelection))),
          kColumnButton);
    hud::addLevelPage(ui, main);
    if (Transform* levels = main.transform().find("Levels")) {
        levels->setParent(&column.transform(), false);
        levels->gameObject().getComponent<RectTransform>()->setAnchoredPosition(inColumn(345));
        sized(*levels->gameObject().getComponent<Button>(), kColumnButton);
    }
    // The level page's way out reads "Back" as the menu's other ways back do.
    if (Transform* close = ui.transform().find("Level Close")) close->gameObject().getComponentInChildren<Text>(true)->text = "Back";
    // Quitting needs no connection: the online manager's handler works while it waits switched off.
    sized(button(column, "Quit", "Quit", inColumn(275), &nm, "QuitGame"), kColumnButton);
    Button& clear = button(main, "Clear Settings", "Reset", {140, 80}, &menus, "delet");
    nm._playerNameInputField = Ref<InputField>(&textField(main, "Player Name", {640, 600}));
    // The lobby: rooms, filters, joining by name or at random, and the way to create a room.
    nm._roomContent = Ref<Transform>(&scrolledList(main, "Room List", {640, 360}, {420, 300}).transform());
    auto lobbyButton = [&](const std::string& name, const std::string& caption, float y, Component* target,
                           const char* op, Value arg = {}) -> Button& {
        return sized(button(main, name, caption, {950, y}, target, op, std::move(arg)), {200, 50});
    };
    lobbyButton("Refresh", "All maps", 590, &nm, "UpdateRoomList");
    lobbyButton("Map 1 Rooms", "Map 1", 530, &nm, "GetMap", Value(1));
    lobbyButton("Map 2 Rooms", "Map 2", 470, &nm, "GetMap", Value(2));
    lobbyButton("Map 3 Rooms", "Map 3", 410, &nm, "GetMap", Value(3));
    nm._enterRoomNameInputField = Ref<InputField>(&textField(main, "Join Room Name", {640, 160}));
    button(main, "Join By Name", "Join", {900, 160}, &nm, "JoinRoomWithName");
    lobbyButton("Random Room", "Random", 325, &nm, "joindRandomRoomButton");
    lobbyButton("Create Room", "Create", 265, &menus, "OpenMenu", Value(std::string("CreateRoom")));
    GameObject& askPassword = box(main, "Room Password Panel", {640, 360}, {400, 200});
    nm.enterpasswordInputField = Ref<InputField>(&textField(askPassword, "Room Password", {200, 120}));
    dialogButtons(askPassword, "Password Back", button(askPassword, "Join Private", "Join", {300, 40}, &nm, "joinPrivateRoom"));
    askPassword.setActive(false);
    nm.enterpasswordPanel = Ref<GameObject>(&askPassword);
    GameObject& friendsPanel = box(main, "Friends", {1160, 360}, {220, 400});
    // The name field and its Add button in one row, which reads from the right for Arabic.
    nm._FindFriendsInputField = Ref<InputField>(&textField(friendsPanel, "Friend Name", {66, 340}));
    nm._FindFriendsInputField->gameObject().getComponent<RectTransform>()->setSizeDelta({120, 44});
    sized(button(friendsPanel, "Add Friend", "Add", {174, 340}, &nm, "DoneButton"), {88, 44}, 14);
    nm._FriendContent = Ref<Transform>(&scrolledList(friendsPanel, "Friend List", {110, 140}, {220, 260}).transform());
    menus.FrinedList = Ref<GameObject>(&friendsPanel);

    GameObject& create = panel(ui, menus, "CreateRoom");
    nm._roomNameInputField = Ref<InputField>(&textField(create, "Room Name", {640, 600}));
    button(create, "Public", "Public", {340, 540}, &nm, "PrivateOrPublicRoom", Value(true));
    button(create, "Private", "Private", {640, 540}, &nm, "PrivateOrPublicRoom", Value(false));
    button(create, "Choose Map 1", "Map 1", {340, 440}, &nm, "ChooseMap", Value(1));
    button(create, "Choose Map 2", "Map 2", {640, 440}, &nm, "ChooseMap", Value(2));
    // A room on no list, joined by its name. Not offered yet: a third battle map.
    button(create, "Invisible", "Invisible", {940, 540}, &nm, "InvisibleRoom");
    button(create, "Choose Map 3", "Map 3", {940, 440}, nullptr, nullptr).interactable = false;
    struct Limit {
        int players;
        const char* caption;
        Vec2 at;
    };
    for (const Limit& l : {Limit{1, "Max Player : 1 (Test)", {340, 345}}, Limit{2, "Max Player : 2", {640, 345}},
                           Limit{4, "Max Player : 4", {940, 345}}, Limit{6, "Max Player : 6", {490, 275}},
                           Limit{8, "Max Player : 8", {790, 275}}})
        sized(button(create, "Players " + std::to_string(l.players), l.caption, l.at, &nm, "MaxPlayerInRoom",
                     Value(l.players)),
              {280, 60});
    button(create, "Create", "Create", {640, 190}, &nm, "CreatRoom");
    button(create, "Back", "Back", {140, 80}, &menus, "OpenMenu", Value(std::string("MainMenu")));
    GameObject& newPassword = box(create, "New Password Panel", {640, 360}, {400, 200});
    nm.passwordInputField = Ref<InputField>(&textField(newPassword, "New Password", {200, 120}));
    dialogButtons(newPassword, "New Password Back",
                  button(newPassword, "Confirm Password", "OK", {300, 40}, &nm, "CreatePrivateRoom"));
    newPassword.setActive(false);
    nm.passwordPanel = Ref<GameObject>(&newPassword);

    GameObject& room = panel(ui, menus, "Room");
    nm._roomNameText = Ref<Text>(&label(room, "Room Title", "", {640, 660}));
    nm._playerContent = Ref<Transform>(&scrolledList(room, "Player List", {640, 420}, {420, 300}).transform());
    Button& startButton = button(room, "Start Game", "Start", {1100, 200}, &nm, "StartGame");
    nm.StartButton = Ref<GameObject>(&startButton.gameObject());
    GameObject& cantStart = box(room, "Cant Start", {1100, 280}, {300, 60});
    label(cantStart, "Waiting", "Waiting for players", {150, 30});
    nm.CantStartPanel = Ref<GameObject>(&cantStart);
    button(room, "Leave Room", "Leave", {140, 80}, &nm, "LeaveRoom");
    addRoomChat(room);

    GameObject& error = panel(ui, menus, "error");
    nm._ErrorsText = Ref<Text>(&label(error, "Error Text", "", {640, 400}));
    button(error, "Error Back", "Back", {640, 200}, &menus, "OpenMenu", Value(std::string("MainMenu")));

    GameObject& disconnected = panel(ui, menus, "Disconnected");
    label(disconnected, "Disconnected Text", "Disconnected", {640, 400});
    button(disconnected, "Reconnect", "Reconnect", {540, 200}, &nm, "Reconect");
    button(disconnected, "Quit", "Quit", {740, 200}, &nm, "QuitGame");

    GameObject& random = panel(ui, menus, "FillterRandomGame");
    for (int i = 0; i < 3; ++i) {
        const int players[] = {8, 10, 12};
        const std::string n = std::to_string(players[i]);
        button(random, "Filter Players " + n, n, {340.0f + 300.0f * static_cast<float>(i), 450}, &nm,
               "MaxplayerRandomFillter", Value(players[i]));
    }
    for (int map = 1; map <= 3; ++map) {
        const std::string n = std::to_string(map);
        button(random, "Filter Map " + n, "Map " + n, {40.0f + 300.0f * static_cast<float>(map), 340}, &nm,
               "MapsRandomFillter", Value(map));
    }
    button(random, "Join Random", "Join", {640, 200}, &nm, "joinRandomRoom");
    button(random, "Random Back", "Back", {140, 80}, &menus, "OpenMenu", Value(std::string("MainMenu")));

    addSinglePlayerScreen(ui, menus);
    addHowToPlay(ui, menus, clear.gameObject());
    addMainMenuLanguages(ui);
    online.setActive(false);
}

} // namespace kv::content
