// The battle screen's control sets as the content lays them out, switched by the real seats,
// guns and pickups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "vehicles/car_weapon1.h"
#include "content/BattleContent.h"
#include "content/Content.h"
#include "content/HudContent.h"
#include "content/MedicalContent.h"
#include "content/PickupContent.h"
#include "content/VehicleContent.h"
#include "engine/audio/AudioListener.h"
#include "battle/StartGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/settings/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "hud/UiControll.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"
#include "tests/hud/ShippedScene.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"
#include "vehicles/Player_Embalnce.h"
#include "vehicles/player_car.h"

namespace kv::test {
namespace {

constexpr float kFrame = 1.0f / 50.0f;

class HudField {
public:
    HudField() : tw(kFrame), input(tw.world()) {
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
        tw.load([this](Scene& s) {
            content::solidBox(s, "Ground", {0, -0.5f, 0}, {400, 1, 400}).setTag(names::tag::Ground);
            GameObject& canvas = content::canvas(s, "Battle Canvas");
            GameObject& ui = s.createObject("UiControll", &canvas.transform());
            ui.setTag(names::tag::UiControll);
            content::hud::addControlSets(ui);
            content::pickups::addPickupHud(ui);
            content::vehicles::addVehicleHud(ui);
            content::hud::addControlInputs(ui);
            VehicleSettings::setControllerType(CarControllerType::Mobile);
            truck = s.instantiate(*Templates::find(names::car::Toyota_2013), {0, 0, 20});
            content::pickups::addAmmoStore(*truck, {"Ammo12.5"}, "Ammo12.5");
            rifle = s.instantiate(*Templates::find("Pickup M4"), {-10, 0, 0});
        });
        soldier = tw.scene().instantiate(*Templates::find(names::skin::fallback), {-20, 0, 0});
        soldier->getComponent<ThirdPersonUserControl>()->CanPlay(true);
        tw.seconds(1.5f);
    }

    UiControll& hud() { return *tw.scene().findWithTag(names::tag::UiControll)->getComponent<UiControll>(); }
    // Which of the three sets and the context buttons show: "P", "C", "W", then d g a.
    std::string shown() {
        UiControll& h = hud();
        std::string out;
        out += h.PlayerUi->activeSelf() ? "P" : "-";
        out += h.carUi->activeSelf() ? "C" : "-";
        out += h.weaponUi->activeSelf() ? "W" : "-";
        out += h.DriveButton->activeSelf() ? "d" : "-";
        out += h.CarWeapon->activeSelf() ? "g" : "-";
        out += h.AmmoShow->activeSelf() && h.AmmoShowText->activeSelf() ? "a" : "-";
        return out;
    }
    void moveTo(const Vec3& at) {
        soldier->getComponent<Rigidbody>()->setVelocity(Vec3{});
        soldier->transform().setPosition(at);
        tw.frames(3);
    }
    // Where the soldier stands to reach a seat volume: beside it, clear of the body.
    Vec3 doorOf(Component& seat) {
        const Vec3 volume = seat.transform().position();
        Vec3 out = volume - truck->transform().position();
        out.y = 0;
        out = out.normalized() * 0.7f;
        return Vec3{volume.x + out.x, 0.05f, volume.z + out.z};
    }
    void tap(const char* button) {
        input.tap(button);
        tw.frames(2);
    }

    TestWorld tw;
    ScriptedInput input;
    GameObject* truck = nullptr;
    GameObject* rifle = nullptr;
    GameObject* soldier = nullptr;
};

TEST(BattleHud, TheFixedPathsHoldTheirPieces) {
    HudField w;
    Transform& ui = w.hud().transform();
    UiControll& h = w.hud();
    EXPECT_EQ(ui.childAtPath("0"), &h.PlayerUi->transform());
    EXPECT_EQ(ui.childAtPath("2"), &h.weaponUi->transform());
    EXPECT_EQ(ui.childAtPath("3"), &h.carUi->transform());
    EXPECT_EQ(ui.childAtPath("3/10"), &h.GlassButtons->transform());
    for (std::string_view path : {"1/13", "1/14", "1/15", "10/0/0/0/0", "10/1/0/0/0", "10/2/0/0/0", "10/3"})
        EXPECT_NE(ui.childAtPath(path), nullptr) << path;
    EXPECT_EQ(ui.childAtPath("1/13")->gameObject().name(), "ONE");
    EXPECT_EQ(ui.childAtPath("1/15")->gameObject().name(), "Scope Button");
    EXPECT_EQ(ui.childAtPath("10/0/0/0/0")->gameObject().name(), "Ammo Slot");
    EXPECT_EQ(w.shown(), "P-----") << "the battle opens on foot";
}

TEST(BattleHud, TheWindowPanelsUpAndDownControlsHoldTheWindowAxisByTouch) {
    HudField w;
    w.hud().carUi->setActive(true);
    w.hud().GlassButtons->setActive(true);
    for (const auto& [name, value] : {std::pair{"Glass Up", -1.0f}, std::pair{"Glass Down", 1.0f}}) {
        SCOPED_TRACE(name);
        Transform* t = w.hud().GlassButtons->transform().find(name);
        ASSERT_NE(t, nullptr);
        GameObject& control = t->gameObject();
        control.setActive(true); // the panel shows it once a window is picked
        const Vec2 at = control.getComponent<RectTransform>()->worldRect().center();
        EventSystem::current().pointerDown(control, at);
        w.tw.frame();
        EXPECT_FLOAT_EQ(OnScreenInput::getAxis(names::input::GlassUp), value);
        EventSystem::current().pointerUp(control, at);
        w.tw.frame();
        EXPECT_FLOAT_EQ(OnScreenInput::getAxis(names::input::GlassUp), 0);
    }
}

TEST(BattleHud, AWeaponThatStartsWhileTheReadOutIsHiddenStillFindsIt) {
    HudField w;
    ASSERT_FALSE(w.hud().AmmoShow->activeSelf()) << "hidden until a weapon is taken up";
    GameObject* gun = w.tw.scene().instantiate(*Templates::find("Pickup AKM"), {5, 0, 5});
    Weapon* weapon = gun->getComponentInChildren<Weapon>(true);
    ASSERT_NE(weapon, nullptr);
    weapon->setEnabled(true);
    w.tw.frame();
    EXPECT_EQ(weapon->AmmoShow.get(), w.hud().AmmoShow.get());
    EXPECT_EQ(weapon->AmmoShowText.get(), w.hud().AmmoShowText.get());
}

TEST(BattleHud, PickingAWeaponDrivingAndManningTheGunShowTheThreeSetsInTurn) {
    HudField w;
    // A weapon taken up shows the read-out, which the weapon fills in.
    w.moveTo(w.rifle->transform().position());
    w.rifle->getComponentInChildren<weaponPick>(true)->PickButtonPrefab->getComponent<Button>()->click();
    w.tw.frames(2);
    ASSERT_EQ(w.soldier->getComponent<HaveWeapon>()->Weapon, w.rifle);
    EXPECT_EQ(w.shown(), "P----a");
    EXPECT_EQ(w.hud().AmmoShow->getComponent<Text>()->text.rfind(" : ", 0), 0u)
        << "the read-out says " << w.hud().AmmoShow->getComponent<Text>()->text;

    // At the driver's door the drive button shows; in the seat the driving set.
    player_car& driver = *w.truck->getComponentInChildren<player_car>(true);
    w.moveTo(w.doorOf(driver));
    EXPECT_EQ(w.shown(), "P--d-a");
    w.tap(names::input::Drive);
    ASSERT_TRUE(driver.InTheCar);
    EXPECT_EQ(w.shown().substr(0, 3), "-C-");
    w.tap(names::input::Drive);
    ASSERT_FALSE(driver.InTheCar);
    EXPECT_EQ(w.shown().substr(0, 3), "P--");

    // At the gun the gun button; manning it the gun's set and its read-out.
    car_weapon1& gun = *w.truck->getComponentInChildren<car_weapon1>(true);
    w.moveTo(w.doorOf(gun));
    EXPECT_EQ(w.shown().substr(0, 5), "P---g");
    w.tap(names::input::CarWeapon);
    ASSERT_TRUE(gun.OnTheCarWeapon);
    EXPECT_EQ(w.shown().substr(0, 3), "--W");
    EXPECT_EQ(w.shown().back(), 'a');
    w.tap(names::input::CarWeapon);
    ASSERT_FALSE(gun.OnTheCarWeapon);
    EXPECT_EQ(w.shown().substr(0, 3), "P--");
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The offline battle map as shipped: its pause menu and navigation aids with the real soldier.
TEST(BattleHud, TheShippedMapsPauseMenuAndNavigationWork) {
    TestWorld tw;
    ASSERT_NO_FATAL_FAILURE(openShippedMap(tw));
    Scene& s = tw.scene();
    GameObject* soldier = s.findWithTag(names::tag::Player);
    ASSERT_NE(soldier, nullptr);

    // The map camera was found at load and waits hidden; the small map's marker shows where the
    // soldier stands on the map, whose middle is the field's.
    for (GameObject* o : s.objects())
        if (o->compareTag(names::tag::MiniMapSC)) {
            EXPECT_FALSE(o->activeSelf());
        }
    Transform* map = s.find(names::object::Map) ? &s.find(names::object::Map)->transform() : nullptr;
    ASSERT_NE(map, nullptr);
    const Vec3 p = map->inverseTransformPoint(soldier->transform().position());
    const Vec3 e = map->find("End")->localPosition();
    const Vec3 marker = s.find("Player In Map")->transform().localPosition();
    const Vec3 corner = s.find("Map 2D End")->transform().localPosition();
    EXPECT_NEAR(marker.x, p.x / e.x * corner.x, 1e-2);
    EXPECT_NEAR(marker.y, p.z / e.z * corner.y, 1e-2);
    EXPECT_LT(std::fabs(marker.x), corner.x) << "inside the map, whose middle is the field's";

    // The camp marker tells its distance; the compass follows the soldier's heading.
    const std::string meter = s.find("Camp Distance")->getComponent<Text>()->text;
    ASSERT_FALSE(meter.empty());
    EXPECT_EQ(meter.back(), 'm');
    EXPECT_EQ(s.find("Camp Label")->getComponent<Text>()->text, "camp");

    // Pause: the game stops and the controls hide; Resume brings both back.
    GameObject& ui = *s.findWithTag(names::tag::UiControll);
    ASSERT_TRUE(s.find(content::hud::kPauseButton)->getComponent<Button>()->click());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(ui.activeSelf());
    EXPECT_TRUE(s.find(content::hud::kPausePanel)->activeSelf());
    ASSERT_TRUE(s.find(content::hud::kSettingsButton)->getComponent<Button>()->click());
    EXPECT_TRUE(s.find(content::hud::kSettingsPanel)->activeSelf());
    EXPECT_NE(s.find(content::hud::kSettingsPanel)->transform().find(content::hud::kDrivingModeList), nullptr)
        << "the driving-mode list sits in the settings";
    // The sound settings: stored defaults at the first battle, a change reaches the listener.
    EXPECT_FLOAT_EQ(Settings::getFloat("musicVolume"), 0.1f);
    EXPECT_FLOAT_EQ(Settings::getFloat("EffectVolume"), 1.0f);
    s.find(content::hud::kEffectsSlider)->getComponent<Slider>()->setValue(0.4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    EXPECT_FLOAT_EQ(Settings::getFloat("EffectVolume"), 0.4f);
    ASSERT_TRUE(s.find(content::hud::kSettingsBackButton)->getComponent<Button>()->click());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(ui.activeSelf());
    tw.frames(2);
    EXPECT_EQ(s.find(content::hud::kFpsText)->getComponent<Text>()->text, "FPS  60");
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

TEST(BattleHud, TheMainMenusLevelPageStoresTheLevelAndOpensTheGarage) {
    TestWorld tw;
    ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::MainMenu, nullptr));
    // The menu opens on its loading panel for a second.
    tw.seconds(1.2f);
    auto press = [&](const char* name) {
        GameObject* o = tw.scene().find(name);
        return o && o->getComponent<Button>()->click();
    };
    // The level page is on the single-player screen.
    ASSERT_TRUE(press("Offline"));
    ASSERT_TRUE(press("Levels"));
    GameObject& page = *tw.scene().find(content::hud::kLevelPage);
    tw.frame();
    EXPECT_TRUE(page.transform().getChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(page.transform().getChild(1)->gameObject().activeSelf());
    ASSERT_TRUE(press("Level Next"));
    EXPECT_TRUE(page.transform().getChild(1)->gameObject().activeSelf());
    ASSERT_TRUE(press("Level Confirm"));
    tw.frame();
    EXPECT_EQ(Settings::getInt("LeveL_1"), 1);
    EXPECT_EQ(tw.scene().name(), names::scene::Selection2_1);
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A finger on the screen: it presses whatever is drawn topmost at a control's middle, as the
// window does with a real touch, and lifts from what it pressed.
class Finger {
public:
    // False when the control is not what the finger lands on (hidden, covered, off screen).
    bool press(GameObject& control) {
        const Rect r = control.getComponent<RectTransform>()->worldRect();
        at_ = r.center();
        GameObject* hit = EventSystem::current().raycastTop(at_);
        if (!hit || (hit != &control && !hit->transform().isChildOf(control.transform()))) return false;
        pressed_ = hit;
        EventSystem::current().pointerDown(*hit, at_);
        return true;
    }
    void lift() {
        if (GameObject* o = pressed_.get()) {
            EventSystem::current().pointerUp(*o, at_);
            EventSystem::current().pointerClick(*o, at_);
        }
        pressed_ = Ref<GameObject>();
    }

private:
    Ref<GameObject> pressed_;
    Vec2 at_{};
};

// The offline battle map as shipped, played by touch alone: the Ready button, a weapon's pick
// button, the fire button, the drive and out buttons and the stretcher's button.
TEST(BattleHud, TheShippedBattlesButtonsActByTouch) {
    TestWorld tw;
    ASSERT_NO_FATAL_FAILURE(openShippedMap(tw));
    Scene& s = tw.scene();
    Finger finger;
    auto tap = [&](GameObject& o) {
        if (!finger.press(o)) return false;
        tw.frame();
        finger.lift();
        tw.frames(2);
        return true;
    };
    ASSERT_TRUE(tap(*s.find("Ready Button")));
    tw.seconds(4.5f);
    GameObject* soldier = s.findWithTag(names::tag::Player);
    ASSERT_NE(soldier, nullptr);
    ASSERT_TRUE(soldier->getComponent<ThirdPersonUserControl>()->canPlay) << "the countdown has run";
    UiControll& hud = *s.findWithTag(names::tag::UiControll)->getComponent<UiControll>();
    auto moveTo = [&](const Vec3& at) {
        soldier->getComponent<Rigidbody>()->setVelocity(Vec3{});
        soldier->transform().setPosition(at);
        tw.frames(3);
    };

    // A weapon lying on the map, picked by its button and fired by the fire button: rounds
    // leave while the finger holds it and stop once it is lifted.
    weaponPick* lying = nullptr;
    for (weaponPick* p : s.findObjectsOfType<weaponPick>())
        if (!lying && p->PickButtonPrefab) lying = p;
    ASSERT_NE(lying, nullptr);
    moveTo(lying->transform().position() + Vec3{0, 0.05f, 0});
    ASSERT_TRUE(lying->PickButtonPrefab->activeInHierarchy()) << "the pick button shows beside the weapon";
    ASSERT_TRUE(tap(*lying->PickButtonPrefab));
    Weapon* weapon = soldier->getComponent<HaveWeapon>()->Weapon
                         ? soldier->getComponent<HaveWeapon>()->Weapon->getComponentInChildren<Weapon>(true)
                         : nullptr;
    ASSERT_NE(weapon, nullptr) << "the pick button took the weapon up";
    tw.seconds(0.5f);
    GameObject& fire = hud.PlayerUi->transform().find("Fire")->gameObject();
    const int before = weapon->currentAmmo;
    ASSERT_GT(before, 3);
    ASSERT_TRUE(finger.press(fire));
    tw.seconds(0.3f);
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Fire1));
    const int held = weapon->currentAmmo;
    EXPECT_LT(held, before) << "the finger on the fire button fires";
    finger.lift();
    tw.seconds(0.5f);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1));
    EXPECT_EQ(weapon->currentAmmo, held) << "lifted, the weapon stops";

    // A finger dragged across the look pad turns the soldier; the mouse goes through the pad.
    GameObject& pad = hud.transform().find("Controls/Look Pad")->gameObject();
    const Vec2 middle = pad.getComponent<RectTransform>()->worldRect().center();
    EXPECT_EQ(EventSystem::current().raycastTop(middle), &pad);
    EXPECT_NE(EventSystem::current().raycastTop(middle, false), &pad);
    const float heading = soldier->transform().eulerAngles().y;
    ASSERT_EQ(EventSystem::current().beginDrag(pad, middle), &pad);
    for (int i = 0; i < 10; ++i) {
        EventSystem::current().drag(pad, {20, 0});
        tw.frame();
    }
    EventSystem::current().endDrag(pad);
    tw.frames(2);
    const float turned = std::fabs(Mathf::deltaAngle(heading, soldier->transform().eulerAngles().y));
    EXPECT_GT(turned, 5) << "the soldier turned with the finger";

    // The kept vehicle: at its door the drive button seats the soldier, the driving set's out
    // button lets it out.
    player_car* driver = nullptr;
    for (player_car* c : s.findObjectsOfType<player_car>())
        if (!driver) driver = c;
    ASSERT_NE(driver, nullptr);
    GameObject& truck = driver->transform().root().gameObject();
    Vec3 door = driver->transform().position() - truck.transform().position();
    door.y = 0;
    door = driver->transform().position() + door.normalized() * 0.7f;
    moveTo({door.x, 0.05f, door.z});
    ASSERT_TRUE(hud.DriveButton->activeSelf()) << "the drive button shows at the door";
    ASSERT_TRUE(finger.press(*hud.DriveButton));
    tw.frames(2);
    EXPECT_TRUE(driver->InTheCar) << "pressing the drive button seats the soldier";
    tw.frames(5);
    EXPECT_TRUE(driver->InTheCar) << "held, it is one press";
    finger.lift();
    tw.frames(2);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Drive));
    ASSERT_TRUE(hud.carUi->activeSelf());
    ASSERT_TRUE(tap(hud.carUi->transform().find("Get Out")->gameObject()));
    EXPECT_FALSE(driver->InTheCar) << "the out button lets the soldier out";
    tw.seconds(1);

    // The ambulance's stretcher: its button lays the soldier down and stands it up.
    GameObject& ambulance = *s.find(content::medical::kAmbulance);
    Player_Embalnce& stretcher =
        *ambulance.transform().getChild(content::medical::kStretcherChild)->gameObject().getComponent<Player_Embalnce>();
    const Vec3 v = stretcher.transform().position();
    const Vec3 ahead = ambulance.transform().forward();
    moveTo({v.x - ahead.x * 0.9f, 0.05f, v.z - ahead.z * 0.9f});
    ASSERT_TRUE(hud.HelalSet->activeSelf()) << "the stretcher's button shows behind the tailgate";
    ASSERT_TRUE(finger.press(*hud.HelalSet));
    tw.frames(2);
    EXPECT_TRUE(stretcher.InTheCar) << "pressing it lays the soldier on the stretcher";
    finger.lift();
    tw.frames(2);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::HelalSet));
    EXPECT_TRUE(stretcher.InTheCar);
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The menu's Start and the level page's Play buttons, tapped: the loading overlay fades in over
// the menu with its bar full, taps stop reaching the menu (a second tap loads nothing more), and
// the map replaces the menu once the overlay is shown whole; the battle opens as dark.
TEST(BattleHud, TheMenusStartAndTheLevelPagesPlayButtonsLoadTheirMapsBehindTheFadingOverlay) {
    const struct {
        int level; // -1: the menu's Start button
        int map;
    } cases[] = {{-1, names::scene::Map2}, {0, names::scene::Map1}, {1, names::scene::Map2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::MainMenu));
        tw.seconds(1.2f);
        Scene& s = tw.scene();
        Finger finger;
        auto tap = [&](const char* name) {
            GameObject* o = s.find(name);
            if (!o || !finger.press(*o)) return false;
            tw.frame();
            finger.lift();
            return true;
        };
        // Single Player opens the screen of Start and the level page.
        ASSERT_TRUE(tap("Offline"));
        if (c.level >= 0) {
            ASSERT_TRUE(tap("Levels"));
            tw.frame();
        }
        if (c.level == 1) {
            ASSERT_TRUE(tap("Level Next"));
        }
        GameObject& overlay = *s.find(content::hud::kLoadingOverlay);
        CanvasGroup& group = *overlay.getComponent<CanvasGroup>();
        Slider& bar = *s.find(content::hud::kLoadingBar)->getComponent<Slider>();
        EXPECT_FLOAT_EQ(group.alpha(), 0) << "unseen until a load";
        GameObject& play = *s.find(c.level < 0 ? "Start" : content::hud::kLevelPlay[c.level]);
        ASSERT_TRUE(finger.press(play));
        tw.frame();
        finger.lift();
        const int loadsBefore = tw.world().scenesLoaded();
        int fading = 0;
        float alpha = 0, shown = 0;
        bool blocked = false;
        while (tw.scene().buildIndex() == names::scene::MainMenu && fading < 120) {
            ++fading;
            alpha = group.alpha();
            shown = bar.value();
            blocked = blocked || EventSystem::current().raycastTop({640, 300}) == &overlay;
            if (fading == 10) {
                EXPECT_FALSE(finger.press(play)) << "the overlay takes a second tap";
                // Pressed anyway (as a key or a bot would), the running load ignores it.
                play.getComponent<Button>()->click();
            }
            tw.frame();
        }
        EXPECT_EQ(tw.scene().buildIndex(), c.map);
        EXPECT_EQ(tw.world().scenesLoaded(), loadsBefore + 1) << "one load however often it is pressed";
        GameObject* opening = tw.scene().find(content::hud::kOpeningOverlay);
        ASSERT_NE(opening, nullptr);
        EXPECT_GT(opening->getComponent<CanvasGroup>()->alpha(), 0.9f) << "the battle comes up from the same dark";
        EXPECT_GE(fading, 25) << "half a second of fading at 60 frames a second";
        EXPECT_LT(fading, 40);
        EXPECT_GT(alpha, 0.9f);
        EXPECT_FLOAT_EQ(shown, 1);
        EXPECT_TRUE(blocked) << "the overlay takes the taps while it shows";
    }
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The desktop's time keys as the two shipped maps hold them: slow motion on the second, the N
// and R pause on the first; neither undoes the pause menu's freeze while its panel is open.
TEST(BattleHud, TheShippedMapsTimeKeysLeaveThePauseMenuFrozen) {
    for (const int map : {names::scene::Map1, names::scene::Map2}) {
        SCOPED_TRACE(map);
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, map));
        tw.seconds(1);
        Scene& s = tw.scene();
        InputChannel& keys = InputSystem::current().device();
        auto press = [&](KeyCode k) {
            keys.tapKey(k);
            tw.frames(3);
            return Time::timeScale();
        };
        if (map == names::scene::Map2) {
            keys.pressKey(KeyCode::Q);
            tw.frames(2);
            EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f) << "Q held slows the battle";
            EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
            keys.releaseKey(KeyCode::Q);
            tw.frames(2);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1);
            EXPECT_FLOAT_EQ(press(KeyCode::N), 1) << "no key pause here";
        } else {
            EXPECT_FLOAT_EQ(press(KeyCode::Q), 1) << "no slow motion here";
            EXPECT_FLOAT_EQ(press(KeyCode::N), 0) << "N stops the battle";
            EXPECT_FLOAT_EQ(press(KeyCode::R), 1) << "R restarts it";
        }
        // The pause menu's freeze holds with the keys about: the controls they sit on are hidden.
        ASSERT_TRUE(s.find(content::hud::kPauseButton)->getComponent<Button>()->click());
        keys.pressKey(KeyCode::Q);
        EXPECT_FLOAT_EQ(press(KeyCode::R), 0);
        keys.releaseKey(KeyCode::Q);
        tw.frames(3);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        ASSERT_TRUE(s.find(content::hud::kResumeButton)->getComponent<Button>()->click());
        tw.frames(3);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    }
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The battle opens dark and fades its overlay away in half a second of unscaled time; a tap in
// the fade's first frames already reaches the battle's Ready button below it.
TEST(BattleHud, TheBattleOpensOutOfTheDarkAndItsFadeNeverTakesATap) {
    for (const int map : {names::scene::Map1, names::scene::Map2}) {
        SCOPED_TRACE(map);
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, map));
        Scene& s = tw.scene();
        GameObject& overlay = *s.find(content::hud::kOpeningOverlay);
        CanvasGroup& group = *overlay.getComponent<CanvasGroup>();
        EXPECT_FLOAT_EQ(group.alpha(), 1);
        Finger finger;
        GameObject& ready = *s.find("Ready Button");
        tw.frame();
        EXPECT_GT(group.alpha(), 0.9f);
        ASSERT_TRUE(finger.press(ready)) << "the dark takes no tap";
        tw.frame();
        finger.lift();
        int frames = 2;
        float last = group.alpha();
        bool steady = true;
        while (overlay.activeSelf() && frames < 120) {
            EXPECT_NE(EventSystem::current().raycastTop({640, 360}), &overlay);
            tw.frame();
            ++frames;
            steady = steady && group.alpha() <= last;
            last = group.alpha();
        }
        EXPECT_TRUE(steady) << "it only clears";
        EXPECT_FALSE(overlay.activeSelf()) << "gone once clear";
        EXPECT_GE(frames, 25);
        EXPECT_LE(frames, 35) << "half a second at 60 frames a second";
        tw.seconds(1);
        EXPECT_FALSE(s.findObjectOfType<StartGameManager>()->CountText->text.empty()) << "the tap started the countdown";
    }
}

// The opening tip: a tap on the card or on its close button puts it away at once; untouched,
// it goes by itself ten seconds after the battle opens.
TEST(BattleHud, TheOpeningTipGoesByATapByItsCloseButtonOrAfterTenSeconds) {
    for (const char* how : {"card", "close", "time"}) {
        SCOPED_TRACE(how);
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::Map2));
        Scene& s = tw.scene();
        tw.frames(2);
        Ref<GameObject> tip = s.find(content::hud::kBattleTip);
        ASSERT_TRUE(tip);
        Finger finger;
        if (std::string(how) == "time") {
            tw.seconds(9.5f);
            EXPECT_TRUE(tip) << "still up before its ten seconds";
            tw.seconds(0.6f);
        } else {
            ASSERT_TRUE(finger.press(*s.find(std::string(how) == "card" ? content::hud::kBattleTip : content::hud::kBattleTipClose)));
            tw.frame();
            finger.lift();
            tw.frame();
        }
        EXPECT_FALSE(tip);
    }
}

// The pause panel's Quit ends the game; on the first map, offline, Restart plays its battle again
// at once; online, and on the second map, there is no Restart.
TEST(BattleHud, ThePausePanelQuitsAndRestartsTheFirstMapOffline) {
    {
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::Map1));
        tw.frames(2);
        ASSERT_TRUE(tw.scene().find(content::hud::kPauseButton)->getComponent<Button>()->click());
        GameObject* restart = tw.scene().find(content::hud::kRestartButton);
        ASSERT_NE(restart, nullptr);
        const int loads = tw.world().scenesLoaded();
        ASSERT_TRUE(restart->getComponent<Button>()->click());
        tw.frame();
        EXPECT_EQ(tw.world().scenesLoaded(), loads + 1);
        EXPECT_EQ(tw.scene().buildIndex(), names::scene::Map1);
        tw.frame();
        EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the new battle runs";

        ASSERT_TRUE(tw.scene().find(content::hud::kPauseButton)->getComponent<Button>()->click());
        LogCapture log;
        ASSERT_TRUE(tw.scene().find(content::hud::kQuitButton)->getComponent<Button>()->click());
        EXPECT_EQ(log.count("Quit!"), 1);
        EXPECT_TRUE(tw.world().quitRequested());
    }
    for (const auto& [map, offline] : {std::pair{names::scene::Map1, "False"}, std::pair{names::scene::Map2, "true"}}) {
        SCOPED_TRACE(map);
        TestWorld tw;
        ASSERT_NO_FATAL_FAILURE(openShipped(tw, map, offline));
        tw.frames(2);
        ASSERT_TRUE(tw.scene().find(content::hud::kPauseButton)->getComponent<Button>()->click());
        tw.frame();
        EXPECT_TRUE(tw.scene().find(content::hud::kQuitButton));
        EXPECT_FALSE(tw.scene().find(content::hud::kRestartButton));
    }
}

// The menus run at 60 frames a second; the battle's controls lift the cap as they start, and
// the menu puts it back.
TEST(BattleHud, TheMenuCapsTheFrameRateAndTheBattleLiftsIt) {
    TestWorld tw;
    ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::MainMenu));
    tw.frame();
    EXPECT_EQ(Application::targetFrameRate(), 60);
    ASSERT_TRUE(tw.world().loadSceneNow(names::scene::Map2));
    tw.frame();
    EXPECT_EQ(Application::targetFrameRate(), 300);
    ASSERT_TRUE(tw.world().loadSceneNow(names::scene::MainMenu));
    tw.frame();
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

} // namespace
} // namespace kv::test
