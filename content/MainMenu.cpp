// Build index 0, the scene every battle returns to: the main menu's panels, one shown at a
// time. "MainMenu" starts the offline battle or goes online (nickname, the lobby's rooms,
// friends); "CreateRoom" makes a public or password room; "Room" shows the joined room's
// players, the master client's start button and the room chat.
#include "content/BattleContent.h"
#include "content/GarageContent.h"
#include "content/HudContent.h"
#include "content/LobbyContent.h"

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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

    GameObject& menuObject = s.createObject("Menus");
    auto& menus = *menuObject.addComponent<MenuManager>();
    menus.charsName = {names::skin::all.begin(), names::skin::all.end()};
    menus.NetWorkManager = Ref<GameObject>(&online);

    GameObject& loading = panel(ui, menus, "LoadingScreen");
    label(loading, "Loading", "Loading...", {640, 360});

    GameObject& main = panel(ui, menus, "MainMenu");
    label(main, "Title", "Korvane", {640, 660});
    button(main, "Offline", "Offline", {140, 560}, &menus, "Offline");
    button(main, "Start", "Start", {140, 480}, &menus, "StartGameOffline");
    button(main, "Online", "Online", {140, 400}, &menus, "Online");
    button(main, "Garage", "Garage", {140, 320}, &garageDoor(s), "OpenScene", Value(std::string(kGarageSelection)));
    Button& clear = button(main, "Clear Settings", "Reset", {140, 80}, &menus, "delet");
    hud::addLevelPage(ui, main);
    nm._playerNameInputField = Ref<InputField>(&textField(main, "Player Name", {640, 600}));
    // The lobby: rooms, filters, joining by name or at random, and the way to create a room.
    GameObject& rooms = box(main, "Room List", {640, 360}, {420, 300});
    nm._roomContent = Ref<Transform>(&rooms.transform());
    button(main, "Refresh", "All maps", {960, 560}, &nm, "UpdateRoomList");
    button(main, "Map 1 Rooms", "Map 1", {960, 490}, &nm, "GetMap", Value(1));
    button(main, "Map 2 Rooms", "Map 2", {960, 420}, &nm, "GetMap", Value(2));
    nm._enterRoomNameInputField = Ref<InputField>(&textField(main, "Join Room Name", {640, 160}));
    button(main, "Join By Name", "Join", {900, 160}, &nm, "JoinRoomWithName");
    button(main, "Random Room", "Random", {960, 350}, &nm, "joindRandomRoomButton");
    button(main, "Create Room", "Create", {960, 280}, &menus, "OpenMenu", Value(std::string("CreateRoom")));
    GameObject& askPassword = box(main, "Room Password Panel", {640, 360}, {400, 200});
    nm.enterpasswordInputField = Ref<InputField>(&textField(askPassword, "Room Password", {200, 120}));
    button(askPassword, "Join Private", "Join", {200, 40}, &nm, "joinPrivateRoom");
    askPassword.setActive(false);
    nm.enterpasswordPanel = Ref<GameObject>(&askPassword);
    GameObject& friendsPanel = box(main, "Friends", {1160, 360}, {220, 400});
    nm._FindFriendsInputField = Ref<InputField>(&textField(friendsPanel, "Friend Name", {110, 340}));
    // Inside the panel: the field would otherwise run over the lobby's buttons beside it.
    nm._FindFriendsInputField->gameObject().getComponent<RectTransform>()->setSizeDelta({200, 44});
    button(friendsPanel, "Add Friend", "Add", {110, 300}, &nm, "DoneButton");
    GameObject& friendList = box(friendsPanel, "Friend List", {110, 140}, {220, 260});
    nm._FriendContent = Ref<Transform>(&friendList.transform());
    menus.FrinedList = Ref<GameObject>(&friendsPanel);

    GameObject& create = panel(ui, menus, "CreateRoom");
    nm._roomNameInputField = Ref<InputField>(&textField(create, "Room Name", {640, 600}));
    button(create, "Public", "Public", {440, 520}, &nm, "PrivateOrPublicRoom", Value(true));
    button(create, "Private", "Private", {840, 520}, &nm, "PrivateOrPublicRoom", Value(false));
    button(create, "Choose Map 1", "Map 1", {440, 440}, &nm, "ChooseMap", Value(1));
    button(create, "Choose Map 2", "Map 2", {840, 440}, &nm, "ChooseMap", Value(2));
    button(create, "Players 2", "2 players", {340, 360}, &nm, "MaxPlayerInRoom", Value(2));
    button(create, "Players 4", "4 players", {640, 360}, &nm, "MaxPlayerInRoom", Value(4));
    button(create, "Players 8", "8 players", {940, 360}, &nm, "MaxPlayerInRoom", Value(8));
    button(create, "Create", "Create", {640, 200}, &nm, "CreatRoom");
    button(create, "Back", "Back", {140, 80}, &menus, "OpenMenu", Value(std::string("MainMenu")));
    GameObject& newPassword = box(create, "New Password Panel", {640, 360}, {400, 200});
    nm.passwordInputField = Ref<InputField>(&textField(newPassword, "New Password", {200, 120}));
    button(newPassword, "Confirm Password", "OK", {200, 40}, &nm, "CreatePrivateRoom");
    newPassword.setActive(false);
    nm.passwordPanel = Ref<GameObject>(&newPassword);

    GameObject& room = panel(ui, menus, "Room");
    nm._roomNameText = Ref<Text>(&label(room, "Room Title", "", {640, 660}));
    GameObject& players = box(room, "Player List", {640, 420}, {420, 300});
    nm._playerContent = Ref<Transform>(&players.transform());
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
    button(random, "Filter Players 4", "4 players", {440, 440}, &nm, "MaxplayerRandomFillter", Value(4));
    button(random, "Filter Players 8", "8 players", {840, 440}, &nm, "MaxplayerRandomFillter", Value(8));
    button(random, "Filter Map 1", "Map 1", {440, 360}, &nm, "MapsRandomFillter", Value(1));
    button(random, "Filter Map 2", "Map 2", {840, 360}, &nm, "MapsRandomFillter", Value(2));
    button(random, "Join Random", "Join", {640, 200}, &nm, "joinRandomRoom");
    button(random, "Random Back", "Back", {140, 80}, &menus, "OpenMenu", Value(std::string("MainMenu")));

    addHowToPlay(ui, menus, clear.gameObject());
    addMainMenuLanguages(ui);
    online.setActive(false);
}

} // namespace kv::content
