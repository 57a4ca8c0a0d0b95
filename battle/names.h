#pragma once
// Every fixed name the game's components meet through: stored keys (with their types), tags,
// object names, named messages, network messages, scenes, input names and animation
// parameters. Spellings are the game's own, misspellings included.

#include <array>
#include <string>
#include <string_view>

namespace kv::names {

// ---- stored keys ----

struct StringKey {
    const char* name;
};
struct IntKey {
    const char* name;
};
struct FloatKey {
    const char* name;
};

namespace key {
// Mode of the coming battle: "true" offline, "False" online.
inline constexpr StringKey Offline{"Offline"};
// Map variant: "true" keeps the buildings, "False" removes them.
inline constexpr StringKey Bulidings{"Bulidings"};
inline constexpr StringKey Mod{"Mod"};
inline constexpr StringKey CarModel{"CarModel"};
inline constexpr StringKey HeavyGun{"HeavyGun"};
inline constexpr IntKey CharacterSelected{"CharacterSelected"};
inline constexpr IntKey CarMaterials{"CarMaterials"};
inline constexpr StringKey playerSkin{"playerSkin"};
inline constexpr IntKey Character{"Character"};
inline constexpr IntKey TWO{"TWO"};
inline constexpr IntKey THREE{"THREE"};
inline constexpr IntKey carskin4{"carskin4"};
inline constexpr IntKey carskin5{"carskin5"};
inline constexpr IntKey carskin6{"carskin6"};
inline constexpr IntKey carskin7{"carskin7"};
inline constexpr IntKey carskin8{"carskin8"};
inline constexpr IntKey Money{"Money"};
inline constexpr StringKey Playerskins{"Playerskins"};
inline constexpr StringKey Face{"Face"};
inline constexpr StringKey Cap{"Cap"};
inline constexpr StringKey twoEyes1{"twoEyes1"};
inline constexpr StringKey twoEyes2{"twoEyes2"};
inline constexpr StringKey bread{"bread"};
inline constexpr StringKey SunG{"SunG"};
inline constexpr StringKey BodySkin{"BodySkin"};
inline constexpr StringKey Langauge{"Langauge"};
inline constexpr StringKey Notice{"Notice"};
inline constexpr FloatKey slider{"slider"};
inline constexpr FloatKey slider22{"slider22"};
inline constexpr FloatKey slider3{"slider3"};
inline constexpr FloatKey kornetSlider{"kornetSlider"};
inline constexpr FloatKey musicVolume{"musicVolume"};
inline constexpr FloatKey EffectVolume{"EffectVolume"};
inline constexpr StringKey GameQuality{"GameQuality"};
inline constexpr StringKey CarMode{"CarMode"};
inline constexpr StringKey playername{"playername"};
inline constexpr IntKey FriendsLength{"FriendsLength"};
inline constexpr IntKey LeveL_1{"LeveL_1"};

// Selection pages: the 0-based index of the option last confirmed on the page of that name.
inline constexpr std::array<IntKey, 18> vehicleVariantPages{{
    {"KVC_next"}, {"KVC_next1"}, {"Modara_next"}, {"Modara_next1"}, {"Mtishi_next"}, {"Mtishi_next1"},
    {"Pickup_next"}, {"Pickup_next1"}, {"Serlion_next"}, {"Serlion_next1"}, {"Toyota1997_next"},
    {"Toyota1997_next1"}, {"Toyota_24_next"}, {"Toyota_24_next1"}, {"Toyota_271_next"}, {"Toyota_271_next1"},
    {"Toyota_272_next"}, {"Toyota_272_next1"},
}};
inline constexpr IntKey GUNNSelected{"GUNNSelected"};
inline constexpr IntKey GUNNASelected{"GUNNASelected"};
inline constexpr IntKey GUNNBSelected{"GUNNBSelected"};
inline constexpr IntKey GUNNMSelected{"GUNNMSelected"};
inline constexpr IntKey GUNNMMMSelected{"GUNNMMMSelected"};
inline constexpr IntKey GUNNNSelected{"GUNNNSelected"};
inline constexpr IntKey GUNNNNSelected{"GUNNNNSelected"};
inline constexpr IntKey GUNNPSelected{"GUNNPSelected"};
inline constexpr IntKey GUNNBBSelected{"GUNNBBSelected"};
inline constexpr IntKey English_Arabic{"English_Arabic"};
inline constexpr IntKey UI_English_Arabic{"UI_English_Arabic"};
inline constexpr std::array<IntKey, 9> startEnglishArabic{{
    {"Start_English_Arabic"}, {"Start_English_Arabic1"}, {"Start_English_Arabic2"}, {"Start_English_Arabic3"},
    {"Start_English_Arabic4"}, {"Start_English_Arabic5"}, {"Start_English_Arabic6"}, {"Start_English_Arabic7"},
    {"Start_English_Arabic8"},
}};
} // namespace key

// The three spellings of truth the store uses, each key keeping its own.
namespace truth {
inline constexpr const char* True = "true";
inline constexpr const char* FalseCapital = "False"; // "Offline", "Bulidings"
inline constexpr const char* FalseLower = "false";   // "twoEyes1", "twoEyes2"
} // namespace truth

// The vehicle names that "CarModel" takes; the battle map's vehicle objects bear them.
namespace car {
inline constexpr const char* MitshiL200_2009 = "MitshiL200 - 2009";
inline constexpr const char* Toyota_2013 = "Toyota_2013";
inline constexpr const char* M3_MitshiL200_2017 = "M3_MitshiL200 - 2017";
inline constexpr const char* RC_Toyota_2016 = "RC_Toyota_2016";
inline constexpr const char* Toyota_24 = "Toyota_24";
inline constexpr const char* Toyota_M = "Toyota_M";
inline constexpr const char* Toyota_M_Dabul = "Toyota_M_Dabul";
inline constexpr const char* tundra_2019 = "tundra_2019";
inline constexpr std::array<const char*, 8> all{MitshiL200_2009, Toyota_2013, M3_MitshiL200_2017, RC_Toyota_2016,
                                                 Toyota_24,       Toyota_M,    Toyota_M_Dabul,     tundra_2019};
} // namespace car

// The mounted heavy weapons that "HeavyGun" takes.
namespace heavyGun {
inline constexpr std::array<const char*, 8> all{"12.5", "Rajema", "ZPU-1", "ZPU-2", "ZPU-23", "106", "B-8V20", "Kornet"};
}

// The soldier templates "playerSkin" names; "player 1" is the fallback of its read.
namespace skin {
inline constexpr std::array<const char*, 4> all{"player 1", "player 2", "player 3", "player 4"};
inline constexpr const char* fallback = "player 1";
} // namespace skin

inline constexpr std::array<const char*, 9> languages{"English", "Arabic",  "Russian", "Chinese", "German",
                                                      "French",  "Japanese", "Turkish", "Spanish"};

// ---- tags ----

namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* PlayerHead = "Player Head";
inline constexpr const char* Car = "Car";
inline constexpr const char* EnemyAIChaser = "Enemy AI Chaser";
inline constexpr const char* EnemyCarL = "EnemyCarL";
inline constexpr const char* EnemyCarR = "EnemyCarR";
inline constexpr const char* UiControll = "UiControll";
inline constexpr std::array<const char*, 9> garageVehicles{"KVC", "Mitshi", "Tundra", "Cruiser97", "TF",
                                                           "Serlion", "Toyota27", "Toyota16", "Modara"};
inline constexpr std::array<const char*, 3> garageCharacters{"player1", "player2", "player3"};
inline constexpr const char* CanGrab = "CanGrab";
inline constexpr const char* PWeapon = "PWeapon";
inline constexpr std::array<const char*, 15> ammo{"AmmoM4",    "AmmoM16",    "AmmoAKM",   "AmmoPKT",  "AmmoRPG",
                                                  "AmmoOUM",   "AmmoRifle",  "AmmoPastol", "Ammo12.5", "Ammo14.5",
                                                  "Ammo23",    "Ammo106",    "AmmoBv06",  "AmmoKornet", "AmmoRajema"};
inline constexpr const char* AmmoStore = "AmmoStore";
inline constexpr const char* AmmoShow = "Ammo Show";
inline constexpr const char* AmmoShowText = "Ammo Show Text";
inline constexpr const char* Gun = "Gun";
inline constexpr const char* Seek = "Seek";
inline constexpr const char* MiniMapSC = "MiniMapSC";
inline constexpr const char* DeathCam = "DeathCam";
inline constexpr const char* MainCamera = "MainCamera";
// The vehicle package's own camera tag: the game-over sequence removes every object with it.
inline constexpr const char* VehicleCamera = "VehicleCamera";
inline constexpr std::array<const char*, 3> cameraTriggers{"Camera_Trigger1", "Camera_Trigger2", "Camera_Trigger3"};
inline constexpr const char* massCenter = "massCenter";
inline constexpr const char* massRight = "massRight";
inline constexpr const char* massleft = "massleft";
inline constexpr const char* Ground = "Ground";
inline constexpr const char* Building_collidor = "Building_collidor";
inline constexpr const char* Walkable = "Walkable";
inline constexpr const char* Projectile = "Projectile";
inline constexpr const char* LevelPart = "LevelPart";
inline constexpr const char* Dummie = "Dummie";
// Surfaces a guided missile's camera does not turn to when the missile hits them (with "Ground").
inline constexpr const char* water = "water";
// The body of the player's guided missile, the computer's rockets' first choice of target.
inline constexpr const char* kornet_mesh = "kornet_mesh";
// The default target tag of the homing projectiles.
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* ResetCarColliders = "ResetCarColliders";
} // namespace tag

// ---- object names ----

namespace object {
inline constexpr const char* DriverManager = "DriverManager";
inline constexpr const char* Character = "Character";
inline constexpr const char* ColliderSuffix = "Collider";
inline constexpr const char* Kornet_Camera = "Kornet_Camera";
inline constexpr const char* Kornet_R_Camera = "Kornet_R_Camera";
inline constexpr const char* Map = "Map";
inline constexpr const char* MapEnd = "Map/End";
inline constexpr const char* Detector = "Detector";
} // namespace object

// ---- named messages ----

namespace msg {
inline constexpr const char* ChangeHealth = "ChangeHealth";
inline constexpr const char* ChangeHealthCarEnemy = "ChangeHealthCarEnemy";
inline constexpr const char* Damage = "Damage";
inline constexpr const char* MultiplyDamage = "MultiplyDamage";
inline constexpr const char* MultiplyInitialForce = "MultiplyInitialForce";
inline constexpr const char* Ammo_weapon1 = "Ammo_weapon1";
inline constexpr const char* Ammo_weapon2 = "Ammo_weapon2";
inline constexpr const char* drop_enter = "drop_enter";
inline constexpr const char* renderActive = "renderActive";
inline constexpr const char* renderDeactive = "renderDeactive";
inline constexpr const char* applyCarSkin = "applyCarSkin";
inline constexpr const char* EnterCar = "EnterCar";
inline constexpr const char* ExitCar = "ExitCar";
inline constexpr const char* car = "car";
inline constexpr const char* player = "player";
inline constexpr const char* weapon = "weapon";
inline constexpr const char* onDriveButton = "onDriveButton";
inline constexpr const char* offDriveButton = "offDriveButton";
inline constexpr const char* GlassOn = "GlassOn";
inline constexpr const char* GlassOff = "GlassOff";
inline constexpr const char* onCarweapon = "onCarweapon";
inline constexpr const char* offCarweapon = "offCarweapon";
inline constexpr const char* uiKornetOn = "uiKornetOn";
inline constexpr const char* uiKornetOff = "uiKornetOff";
inline constexpr const char* OnHelalSet = "OnHelalSet";
inline constexpr const char* offHelalSet = "offHelalSet";
inline constexpr const char* AmmoShowOn = "AmmoShowOn";
inline constexpr const char* AmmoShowOff = "AmmoShowOff";
// Sent down a dying vehicle before it is removed: its seats stand their soldiers up.
inline constexpr const char* LetSeatedGo = "LetSeatedGo";
// Sent upward by the weapon components; nothing in the game receives them.
inline constexpr const char* OnWeaponsFire = "OnWeaponsFire";
inline constexpr const char* OnWeaponsLaunch = "OnWeaponsLaunch";
inline constexpr const char* OnWeaponsReload = "OnWeaponsReload";
inline constexpr const char* OnWeaponsBeaming = "OnWeaponsBeaming";
inline constexpr const char* OnWeaponsStopBeaming = "OnWeaponsStopBeaming";
inline constexpr const char* OnWeaponsSwitch = "OnWeaponsSwitch";
} // namespace msg

// ---- network messages (operation names called on every client, or the master) ----

namespace net {
inline constexpr const char* Fire = "Fire";
inline constexpr const char* DryFire = "DryFire";
inline constexpr const char* Reload = "Reload";
inline constexpr const char* Recoil = "Recoil";
inline constexpr const char* Launch = "Launch";
inline constexpr const char* Beam = "Beam";
inline constexpr const char* StopBeam = "StopBeam";
inline constexpr const char* renderon = "renderon";
inline constexpr const char* renderOff = "renderOff";
inline constexpr const char* Die = "Die";
inline constexpr const char* Esaf = "Esaf";
inline constexpr const char* loserId = "loserId";
inline constexpr const char* smokem = "smokem";
inline constexpr const char* LoseGame = "LoseGame";
inline constexpr const char* ImInGame = "ImInGame";
inline constexpr const char* Ready = "Ready";
inline constexpr const char* enterer = "enterer";
inline constexpr const char* exittt = "exittt";
// A seat's view: the soldier (view id) sat down in it, or stood up.
inline constexpr const char* seatTaken = "seatTaken";
inline constexpr const char* seatLeft = "seatLeft";
inline constexpr const char* back1 = "back1";
inline constexpr const char* back2 = "back2";
inline constexpr const char* front1 = "front1";
inline constexpr const char* front2 = "front2";
inline constexpr const char* setparent = "setparent";
inline constexpr const char* setparentweapon2 = "setparentweapon2";
inline constexpr const char* setparentnull = "setparentnull";
inline constexpr const char* setparentWeapon1 = "setparentWeapon1";
inline constexpr const char* setparentWeapon2 = "setparentWeapon2";
inline constexpr const char* setparentplayerback1 = "setparentplayerback1";
inline constexpr const char* setparentplayerback2 = "setparentplayerback2";
inline constexpr const char* drop_enter2 = "drop_enter2";
inline constexpr const char* pickkk = "pickkk";
inline constexpr const char* COURTANUN = "COURTANUN";
inline constexpr const char* StartHorn = "StartHorn";
inline constexpr const char* StopHorn = "StopHorn";
inline constexpr const char* hornplay = "hornplay";
inline constexpr const char* hornstop = "hornstop";
inline constexpr std::array<const char*, 4> glass{"_glass1", "_glass2", "_glass3", "_glass4"};
inline constexpr const char* carmate = "carmate";
inline constexpr const char* ChangeColour = "ChangeColour";
inline constexpr const char* SpawnRandomEnemy = "SpawnRandomEnemy";
inline constexpr const char* LoadingScreen = "LoadingScreen";
inline constexpr const char* RPC_ChangeReadyState = "RPC_ChangeReadyState";
inline constexpr const char* sendMessage = "sendMessage";
// The game's own, for one battle per room: a crate use told to the master client, who alone
// counts crates and makes their replacements.
inline constexpr const char* CrateUsed = "CrateUsed";
// What a soldier carries (view ids of the items in hand, on its back, in its arms, grabbed by
// looking, on the heavy-weapon mount), told by its owner to a player who joins while the
// battle goes on.
inline constexpr const char* Carrying = "Carrying";
// A crate went into a store whose vehicle another client controls: told to the master client,
// who removes it from the room and makes the fresh one.
inline constexpr const char* CrateTakenIn = "CrateTakenIn";
// A vehicle's head lights on or off, from the vehicle's owner.
inline constexpr const char* lightsOn = "lightsOn";
// A weapon's magazine and reserve, told by its owner to a player who joins late.
inline constexpr const char* Rounds = "Rounds";
} // namespace net

// ---- scenes ----

namespace scene {
// Every battle returns here.
inline constexpr int MainMenu = 0;
inline constexpr int Map1 = 1;
// The offline battle of the main menu and a new room's default map.
inline constexpr int Map2 = 2;
inline constexpr const char* Selection2_1 = "Selection 2-1";
inline constexpr const char* testOneCar = "test one car";
inline constexpr const char* testOneCar1 = "test one car 1";
inline constexpr const char* testOneCarFinal = "test one car final";
} // namespace scene

// ---- input (on-screen and device sources are separate; names are case-sensitive) ----

namespace input {
inline constexpr const char* Horizontal = "Horizontal";
inline constexpr const char* Vertical = "Vertical";
inline constexpr const char* Horizantal = "Horizantal";
inline constexpr const char* horizontal = "horizontal";
inline constexpr const char* MouseXLower = "Mouse x";
inline constexpr const char* MouseYLower = "Mouse y";
inline constexpr const char* MouseXLook = "Mouse XLook";
inline constexpr const char* MouseYLook = "Mouse YLook";
inline constexpr const char* MouseX = "Mouse X";
inline constexpr const char* MouseY = "Mouse Y";
inline constexpr const char* MouseL = "Mouse L";
inline constexpr const char* MouseU = "Mouse U";
inline constexpr const char* MouseScrollWheel = "Mouse ScrollWheel";
inline constexpr const char* Fire1 = "Fire1";
inline constexpr const char* Cancel = "Cancel";
inline constexpr const char* Reload = "Reload";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* crouchh = "crouchh";
inline constexpr const char* shift = "shift";
inline constexpr const char* Drive = "Drive";
inline constexpr const char* EnterCar = "EnterCar";
inline constexpr const char* CarWeapon = "CarWeapon";
inline constexpr const char* HelalSet = "HelalSet";
inline constexpr const char* Pick = "Pick";
inline constexpr const char* weapon1 = "weapon1";
inline constexpr const char* weapon2 = "weapon2";
inline constexpr const char* Weapon1 = "Weapon 1";
inline constexpr const char* Weapon2 = "Weapon 2";
inline constexpr const char* Scop = "Scop";
inline constexpr const char* SwitchCam = "SwitchCam";
inline constexpr const char* horn = "horn";
inline constexpr const char* frontLighton = "frontLighton";
inline constexpr const char* GlassUp = "GlassUp";
inline constexpr const char* MiniMapC = "MiniMapC";
inline constexpr const char* MiniMapCC = "MiniMapCC";
inline constexpr const char* Send = "Send";
// The guided missile's own steering axes (on-screen).
inline constexpr const char* HorizontalKornet = "HorizontalKornet";
inline constexpr const char* VerticalKornet = "VerticalKornet";
// "Weapon 1" to "Weapon 9" on the device select a weapon by number.
std::string weaponNumber(int n);
} // namespace input

// ---- animation parameters ----

namespace anim {
inline constexpr const char* Forward = "Forward";
inline constexpr const char* Turn = "Turn";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* OnGround = "OnGround";
inline constexpr const char* Enter = "Enter";
inline constexpr const char* seat = "seat";
inline constexpr const char* getSetEmblance = "get-set-emblance";
inline constexpr const char* steer = "steer";
inline constexpr const char* Horizan_R = "Horizan_R";
inline constexpr const char* AimingUp = "Aiming Up";
inline constexpr const char* Aiming_R_L = "Aiming_R_L";
inline constexpr const char* RPG_Reload = "RPG_Reload";
inline constexpr const char* inju = "inju";
inline constexpr const char* injuDown = "inju-down";
inline constexpr const char* Walk = "Walk";
inline constexpr const char* IKLeftFootWeight = "IKLeftFootWeight";
inline constexpr const char* IKRightFootWeight = "IKRightFootWeight";
// Layers of the soldier's animator.
inline constexpr int BaseLayer = 0;
inline constexpr int WeaponLayer = 1;
inline constexpr int CrateLayer = 2;
} // namespace anim

// Reads the stored mode into a component's flag: "true" sets it, "False" clears it, any other
// value (absent included) leaves the flag at its default.
void readOffline(bool& offline);
// The same rule for any key stored as "true" / "False".
void readTrueFalse(StringKey key, bool& flag);

} // namespace kv::names
