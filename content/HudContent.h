#pragma once
// The battle screen's own content: the control sets under the object tagged "UiControll" with
// the component that switches them, and the sound settings.
//
// The children of "UiControll", in order (seats, guns and pickups address them by path):
//   0 "Player Controls"   on foot (PlayerUi)
//   1 "Controls"          shared by every way of playing: the look pad, the weapon buttons
//                         "ONE" and "Two" at 1/13 and 1/14, the scope button at 1/15
//   2 "Weapon Controls"   manning a mounted gun (weaponUi)
//   3 "Vehicle Panels"    driving (carUi), with the window panel at 3/10 (GlassButtons)
//   4 "Drive Button", 5 "Car Weapon Button", 6 "Enter Car Button", 7 "HelalSet Button"
//   8 "Ammo Show" and 9 "Ammo Show Text" (the weapons' read-out, found by those tags)
//   10 "Pickup Slots"     the ammunition and weapon slots (10/0/0/0/0, 10/1/..., 10/2/...) and
//                         the scope picture 10/3

#include <functional>

#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class LoadingBar;
class Scene;
} // namespace kv

namespace kv::content::hud {

inline constexpr int kPlayerControls = 0;
inline constexpr int kSharedControls = 1;
inline constexpr int kWeaponControls = 2;
inline constexpr int kVehiclePanels = 3;
inline constexpr int kPickupSlots = 10;
// The window panel under "Vehicle Panels".
inline constexpr int kGlassPanel = 10;

// The names the pause and settings menu's widgets bear (the bot and the tests press them).
inline constexpr const char* kPauseButton = "Pause Button";
inline constexpr const char* kPausePanel = "Pause Panel";
inline constexpr const char* kSettingsPanel = "Settings Panel";
inline constexpr const char* kResumeButton = "Resume Button";
inline constexpr const char* kSettingsButton = "Settings Button";
inline constexpr const char* kLeaveButton = "Leave Button";
inline constexpr const char* kQuitButton = "Quit Button";
inline constexpr const char* kRestartButton = "Restart Button";
inline constexpr const char* kSettingsBackButton = "Settings Back Button";
inline constexpr const char* kFirstSlider = "Slider";
inline constexpr const char* kLookSlider = "Look Sensitivity Slider";
inline constexpr const char* kAimSlider = "Aim Sensitivity Slider";
inline constexpr const char* kQualityDropdown = "Quality";
inline constexpr const char* kMusicSlider = "Music Slider";
inline constexpr const char* kEffectsSlider = "Effects Slider";
inline constexpr const char* kPingText = "Ping Text";
inline constexpr const char* kFpsText = "FPS Text";
// The picture the map camera draws the field into, for the small map and the map screen.
inline constexpr const char* kMiniMapTexture = "MiniMap";
// The driving-mode list the vehicle content puts under "UiControll"; the settings panel takes it.
inline constexpr const char* kDrivingModeList = "Driving Mode";

// Lays out the control sets under `uiControll` (children 0 to 10 above, before the pickup and
// vehicle pieces fill their slots) and adds the component that switches them.
void addControlSets(GameObject& uiControll);
// The desktop's time keys on the touch controls (so they rest while the pause menu is open):
// with `slowMotion`, Q held slows the battle to a quarter; else N stops the battle's time and R
// restarts it. Slow motion sets the time scale every frame and would undo N at once, so a battle
// has one or the other.
void addTimeKeys(GameObject& uiControll, bool slowMotion);
// Makes the buttons the pickup and vehicle pieces placed under `uiControll` (the weapon
// buttons at 1/13 and 1/14, the scope button at 1/15) hold their named inputs. Call it once
// those pieces are in place.
void addControlInputs(GameObject& uiControll);

// The pause button, the pause and settings panels (three sliders, the graphics-quality list
// beside the driving-mode list, their captions in the stored language), and the ping and
// frame-rate read-outs, on `canvas`; the control sets under `uiControll` hide while a panel is
// open. Call it after the vehicle content placed the driving-mode list.
void addPauseMenu(GameObject& canvas, GameObject& uiControll);
// The first map's pause panel (on `canvas`) also restarts its battle, offline.
void addRestartButton(GameObject& canvas);

// The navigation aids: the world map's corners "Map" and "Map/End" (the 400 m field), the small
// map with its zoom and the big map, the map camera's switch, the compass strip and the camp
// with its marker. `at` maps the first map's coordinates to this map's. The soldier carries the
// marker's MiniMap; the map camera is the object tagged "MiniMapSC" already on `canvas`.
void addNavigation(Scene& s, GameObject& canvas, const std::function<Vec3(Vec3)>& at);
// The level page of the main menu: a "Levels" button on `menuPanel` opens a page of two
// levels on `canvas` (the stored "LeveL_1" one shown), with its flip buttons and Confirm, which
// stores the choice and opens the garage; Close puts the page away.
// Each level has a Play button that loads its map (build index 1 and 2) behind the loading
// overlay, a canvas of its own drawn above the menu, whose bar shows the progress while the
// overlay fades in.
void addLevelPage(GameObject& canvas, GameObject& menuPanel);
// The menu's loading overlay (made once per scene; the level page and the Start button share
// it): its LoadingBar loads a build index behind the fading overlay and its progress bar.
LoadingBar& addLoadingOverlay(Scene& s);
inline constexpr const char* kLevelPage = "Level Page";
inline constexpr const char* kLevelPlay[2] = {"Level 1 Play", "Level 2 Play"};
inline constexpr const char* kLoadingCanvas = "Loading Canvas";
inline constexpr const char* kLoadingOverlay = "Loading Overlay";
inline constexpr const char* kLoadingBar = "Loading Bar";

// The battle's own overlay: dark as the battle opens (where the menu's loading overlay left the
// screen), it fades away in half a second and goes; it never takes a tap.
void addOpeningFade(Scene& s);
inline constexpr const char* kOpeningCanvas = "Opening Canvas";
inline constexpr const char* kOpeningOverlay = "Opening Overlay";

// The battle's opening tip on `canvas`: a card that a tap or its close button puts away, gone by
// itself ten seconds after the battle opens.
void addBattleTip(GameObject& canvas);
inline constexpr const char* kBattleTip = "Battle Tip";
inline constexpr const char* kBattleTipClose = "Battle Tip Close";

// The camp, on the first map's coordinates.
inline constexpr Vec3 kCampAt{0, 0, -60};

} // namespace kv::content::hud
