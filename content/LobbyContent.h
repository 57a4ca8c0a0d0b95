#pragma once
// The lobby's part of the content: the main menu's panels, the list entry templates and the
// room chat that every scene played in a room carries.

#include <string>

#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class InputField;
class MenuManager;
} // namespace kv

namespace kv::content {

inline constexpr const char* kRoomItemTemplate = "Room Item";
inline constexpr const char* kPlayerItemTemplate = "Player Item";
inline constexpr const char* kFriendItemTemplate = "Friend Item";

void registerLobbyContent();

// The chat panel, its line, the field and the Send button on `canvas`, and the seat that makes
// this player's chat object when the scene is played in a room.
void addRoomChat(GameObject& canvas);

// The main menu's language manager on the menu under `canvas`: its text slots, the language
// buttons, the notice, the buildings toggle and the mirrored layout for Arabic.
void addMainMenuLanguages(GameObject& canvas);

// The single-player screen, a menu panel of `menus` that the main menu's Single Player button
// ("Offline", which also chooses offline play) opens: the menu's Start and Levels buttons move
// onto it, beside the hundred-enemy battle and a way back. Call it after the level page is built.
inline constexpr const char* kSinglePlayerMenu = "SinglePlayer";
inline constexpr const char* kSinglePlayerBack = "Single Player Back";
inline constexpr const char* kHundredEnemies = "Hundred Enemies";
void addSinglePlayerScreen(GameObject& canvas, MenuManager& menus);

// The how-to-play pages ("How To Play 1" and on), each a menu panel of `menus` in English and
// Arabic with its own two-way picker, and the button on `openFrom` that opens the first.
inline constexpr const char* kHowToPlayMenu = "How To Play";
void addHowToPlay(GameObject& canvas, MenuManager& menus, GameObject& openFrom);

// A text field under `parent` at a pixel position.
InputField& textField(GameObject& parent, const std::string& name, Vec2 at, int characterLimit = 0);

} // namespace kv::content
