/*
 * Pins down the strings that the game stores, tags objects with and sends as messages. One table
 * feeds stored values to names::readOffline and checks which of them change the mode flag. The
 * other compares the constants of battle/names.h with literals written out a second time, so that
 * an edit on one side alone fails. No scene or world is needed; the first table uses in-memory
 * settings and the second only constants.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "battle/names.h"
#include "engine/settings/Settings.h"

using namespace kv;

// The two accepted spellings differ in case: lower-case "true" sets the flag and "False" with a
// capital clears it. Every other row leaves the flag as it was, "True" and "false" among them.
// Code that stores the mode must use exactly these two, as the three-client battle tests do with
// "False".
TEST(Names, ModeFlagFollowsOnlyTrueAndCapitalFalse) {
    // One call of readOffline: the stored text, the flag before the call and the flag expected
    // after it.
    struct Case {
        // A null pointer stands for a key that was never written, which is a different case from a
        // key holding some text.
        const char* stored; // nullptr: no key
        bool before;
        bool after;
    };
    // The starting flag in each row is chosen so that a mistake shows. "true" starts from false
    // and "False" from true, so a function that did nothing would fail both. "false" starts from
    // true and "True" from false, so a comparison that ignored case would fail those two. The
    // absent key is tried from both sides, because a fixed default would pass one of them by
    // chance.
    const Case cases[] = {
        {"true", false, true}, {"False", true, false}, {nullptr, true, true},   {nullptr, false, false},
        {"false", true, true}, {"True", false, false}, {"", true, true},
    };
    for (const Case& c : cases) {
        // Opened anew for every row, so that the key written by the row before cannot turn an
        // absent case into a stored one.
        Settings::openInMemory();
        if (c.stored) Settings::setString("Offline", c.stored);
        // The flag is passed in and changed in place, not returned. That is how a caller's own
        // default survives when nothing usable is stored: GameManager, for one, stays offline in
        // that case.
        bool flag = c.before;
        names::readOffline(flag);
        // The message names the stored text and the starting flag, since the absent key appears in
        // two rows that differ only in the latter.
        EXPECT_EQ(flag, c.after) << (c.stored ? c.stored : "(absent)") << " from " << c.before;
    }
}

// Every stored key, tag and message name against its spelling in the game's design (misspellings
// included: stored files, scenes and peers use these exact strings). A slip of one letter in
// battle/names.h fails here rather than in a silent miss at run time.
TEST(Names, KeysTagsAndMessagesKeepTheirExactSpelling) {
    // Both sides are views, so a key's name member and the plain tag, message and net constants
    // fit the same table. The views own nothing; the literals they point to live as long as the
    // program.
    struct Case {
        std::string_view constant;
        std::string_view spelling;
    };
    // Grouped as keys, tags, local messages and network calls. Identifier and text are not always
    // alike: PlayerHead is "Player Head" and EnemyAIChaser is "Enemy AI Chaser", with spaces. Some
    // entries differ from each other only by case, such as setparentweapon2 and setparentWeapon2,
    // and both must stay distinct. Spellings like "Bulidings" and "Langauge" are the real strings,
    // and correcting one would lose the values already stored under it. A new constant is covered
    // only once it has its own row here.
    const Case cases[] = {
        {names::key::Offline.name, "Offline"},
        {names::key::Bulidings.name, "Bulidings"},
        {names::key::Mod.name, "Mod"},
        {names::key::CarModel.name, "CarModel"},
        {names::key::HeavyGun.name, "HeavyGun"},
        {names::key::CharacterSelected.name, "CharacterSelected"},
        {names::key::CarMaterials.name, "CarMaterials"},
        {names::key::playerSkin.name, "playerSkin"},
        {names::key::Character.name, "Character"},
        {names::key::TWO.name, "TWO"},
        {names::key::THREE.name, "THREE"},
        {names::key::carskin4.name, "carskin4"},
        {names::key::carskin5.name, "carskin5"},
        {names::key::carskin8.name, "carskin8"},
        {names::key::Money.name, "Money"},
        {names::key::Playerskins.name, "Playerskins"},
        {names::key::Face.name, "Face"},
        {names::key::Cap.name, "Cap"},
        {names::key::twoEyes1.name, "twoEyes1"},
        {names::key::twoEyes2.name, "twoEyes2"},
        {names::key::bread.name, "bread"},
        {names::key::SunG.name, "SunG"},
        {names::key::BodySkin.name, "BodySkin"},
        {names::key::Langauge.name, "Langauge"},
        {names::key::Notice.name, "Notice"},
        {names::key::slider.name, "slider"},
        {names::key::slider22.name, "slider22"},
        {names::key::slider3.name, "slider3"},
        {names::key::kornetSlider.name, "kornetSlider"},
        {names::key::musicVolume.name, "musicVolume"},
        {names::key::EffectVolume.name, "EffectVolume"},
        {names::key::GameQuality.name, "GameQuality"},
        {names::key::CarMode.name, "CarMode"},
        {names::key::playername.name, "playername"},
        {names::key::FriendsLength.name, "FriendsLength"},
        {names::key::LeveL_1.name, "LeveL_1"},
        {names::key::GUNNSelected.name, "GUNNSelected"},
        {names::key::GUNNASelected.name, "GUNNASelected"},
        {names::key::GUNNBSelected.name, "GUNNBSelected"},
        {names::key::GUNNMSelected.name, "GUNNMSelected"},
        {names::key::GUNNMMMSelected.name, "GUNNMMMSelected"},
        {names::key::GUNNNSelected.name, "GUNNNSelected"},
        {names::key::GUNNNNSelected.name, "GUNNNNSelected"},
        {names::key::GUNNPSelected.name, "GUNNPSelected"},
        {names::key::GUNNBBSelected.name, "GUNNBBSelected"},
        {names::key::English_Arabic.name, "English_Arabic"},
        {names::key::UI_English_Arabic.name, "UI_English_Arabic"},
        {names::tag::Player, "Player"},
        {names::tag::PlayerHead, "Player Head"},
        {names::tag::Car, "Car"},
        {names::tag::EnemyAIChaser, "Enemy AI Chaser"},
        {names::tag::EnemyCarL, "EnemyCarL"},
        {names::tag::EnemyCarR, "EnemyCarR"},
        {names::tag::UiControll, "UiControll"},
        {names::tag::CanGrab, "CanGrab"},
        {names::tag::PWeapon, "PWeapon"},
        {names::tag::AmmoStore, "AmmoStore"},
        {names::tag::AmmoShow, "Ammo Show"},
        {names::tag::AmmoShowText, "Ammo Show Text"},
        {names::tag::Gun, "Gun"},
        {names::tag::Seek, "Seek"},
        {names::tag::MiniMapSC, "MiniMapSC"},
        {names::tag::DeathCam, "DeathCam"},
        {names::tag::MainCamera, "MainCamera"},
        {names::tag::massCenter, "massCenter"},
        {names::tag::massRight, "massRight"},
        {names::tag::massleft, "massleft"},
        {names::tag::Ground, "Ground"},
        {names::tag::Building_collidor, "Building_collidor"},
        {names::tag::Walkable, "Walkable"},
        {names::tag::Projectile, "Projectile"},
        {names::tag::LevelPart, "LevelPart"},
        {names::tag::Dummie, "Dummie"},
        {names::tag::water, "water"},
        {names::tag::kornet_mesh, "kornet_mesh"},
        {names::tag::Enemy, "Enemy"},
        {names::tag::Untagged, "Untagged"},
        {names::tag::ResetCarColliders, "ResetCarColliders"},
        {names::msg::ChangeHealth, "ChangeHealth"},
        {names::msg::ChangeHealthCarEnemy, "ChangeHealthCarEnemy"},
        {names::msg::Damage, "Damage"},
        {names::msg::MultiplyDamage, "MultiplyDamage"},
        {names::msg::MultiplyInitialForce, "MultiplyInitialForce"},
        {names::msg::Ammo_weapon1, "Ammo_weapon1"},
        {names::msg::Ammo_weapon2, "Ammo_weapon2"},
        {names::msg::drop_enter, "drop_enter"},
        {names::msg::renderActive, "renderActive"},
        {names::msg::renderDeactive, "renderDeactive"},
        {names::msg::applyCarSkin, "applyCarSkin"},
        {names::msg::EnterCar, "EnterCar"},
        {names::msg::ExitCar, "ExitCar"},
        {names::msg::car, "car"},
        {names::msg::player, "player"},
        {names::msg::weapon, "weapon"},
        {names::msg::onDriveButton, "onDriveButton"},
        {names::msg::offDriveButton, "offDriveButton"},
        {names::msg::GlassOn, "GlassOn"},
        {names::msg::GlassOff, "GlassOff"},
        {names::msg::onCarweapon, "onCarweapon"},
        {names::msg::offCarweapon, "offCarweapon"},
        {names::msg::uiKornetOn, "uiKornetOn"},
        {names::msg::OnHelalSet, "OnHelalSet"},
        {names::msg::offHelalSet, "offHelalSet"},
        {names::msg::AmmoShowOn, "AmmoShowOn"},
        {names::msg::AmmoShowOff, "AmmoShowOff"},
        {names::msg::OnWeaponsFire, "OnWeaponsFire"},
        {names::msg::OnWeaponsLaunch, "OnWeaponsLaunch"},
        {names::msg::OnWeaponsReload, "OnWeaponsReload"},
        {names::msg::OnWeaponsBeaming, "OnWeaponsBeaming"},
        {names::msg::OnWeaponsStopBeaming, "OnWeaponsStopBeaming"},
        {names::msg::OnWeaponsSwitch, "OnWeaponsSwitch"},
        {names::net::Fire, "Fire"},
        {names::net::DryFire, "DryFire"},
        {names::net::Reload, "Reload"},
        {names::net::Recoil, "Recoil"},
        {names::net::Launch, "Launch"},
        {names::net::Beam, "Beam"},
        {names::net::StopBeam, "StopBeam"},
        {names::net::renderon, "renderon"},
        {names::net::renderOff, "renderOff"},
        {names::net::Die, "Die"},
        {names::net::Esaf, "Esaf"},
        {names::net::loserId, "loserId"},
        {names::net::smokem, "smokem"},
        {names::net::LoseGame, "LoseGame"},
        {names::net::ImInGame, "ImInGame"},
        {names::net::Ready, "Ready"},
        {names::net::enterer, "enterer"},
        {names::net::exittt, "exittt"},
        {names::net::back1, "back1"},
        {names::net::back2, "back2"},
        {names::net::front1, "front1"},
        {names::net::front2, "front2"},
        {names::net::setparent, "setparent"},
        {names::net::setparentweapon2, "setparentweapon2"},
        {names::net::setparentnull, "setparentnull"},
        {names::net::setparentWeapon1, "setparentWeapon1"},
        {names::net::setparentWeapon2, "setparentWeapon2"},
        {names::net::setparentplayerback1, "setparentplayerback1"},
        {names::net::setparentplayerback2, "setparentplayerback2"},
        {names::net::drop_enter2, "drop_enter2"},
        {names::net::pickkk, "pickkk"},
        {names::net::COURTANUN, "COURTANUN"},
        {names::net::StartHorn, "StartHorn"},
        {names::net::StopHorn, "StopHorn"},
        {names::net::hornplay, "hornplay"},
        {names::net::hornstop, "hornstop"},
        {names::net::carmate, "carmate"},
        {names::net::ChangeColour, "ChangeColour"},
        {names::net::SpawnRandomEnemy, "SpawnRandomEnemy"},
        {names::net::LoadingScreen, "LoadingScreen"},
        {names::net::RPC_ChangeReadyState, "RPC_ChangeReadyState"},
        {names::net::sendMessage, "sendMessage"},
    };
    // The views are compared by content, not by address. EXPECT lets the loop go on after a
    // mismatch, so one run reports every wrong name, and the two printed strings are enough to
    // find the row.
    for (const Case& c : cases) EXPECT_EQ(c.constant, c.spelling);
}
