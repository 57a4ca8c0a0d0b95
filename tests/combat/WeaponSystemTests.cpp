/*
 * Checks which of a soldier's three weapons is active after a start, a number button, a scroll or
 * a direct call. The fixture builds a soldier with three child weapons and lists them in the
 * system in creation order, so index, name and position in the "010" string agree. A frame has to
 * run after loading before the starting weapon is selected, and another after input before the
 * choice is read. Direct calls to SetActiveWeapon take effect without a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/Weapon.h"
#include "combat/WeaponSystem.h"
#include "engine/core/Log.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr const char* kNoSuchWeapon =
    "Tried to switch to a weapon that does not exist.  Make sure you have all the correct weapons in your weapons array.";

class WeaponSystemTest : public ::testing::Test {
protected:
    void load(int start = 0) {
        tw.load([start](Scene& s) {
            GameObject& soldier = s.createObject("soldier");
            soldier.addComponent<MessageSpy>(std::vector<std::string>{names::msg::OnWeaponsSwitch});
            auto* ws = soldier.addComponent<WeaponSystem>();
            ws->startingWeaponIndex = start;
            for (int i = 0; i < 3; ++i) {
                Weapon& w = addWeapon(s, "weapon " + std::to_string(i));
                w.gameObject().transform().setParent(&soldier.transform());
                ws->weapons.push_back(&w.gameObject());
            }
        });
    }
    WeaponSystem& system() { return *tw.scene().find("soldier")->getComponent<WeaponSystem>(); }
    // Which weapon objects are active, as a string like "010".
    std::string active() {
        std::string out;
        for (auto& w : system().weapons) out += w->activeSelf() ? '1' : '0';
        return out;
    }
    WeaponWorld tw;
};

} // namespace

TEST_F(WeaponSystemTest, StartsOnTheStartingWeapon) {
    load(1);
    tw.frame();
    EXPECT_EQ(system().weaponIndex, 1);
    EXPECT_EQ(active(), "010");
    EXPECT_EQ(tw.scene().find("soldier")->getComponent<MessageSpy>()->count(names::msg::OnWeaponsSwitch), 1);
}

TEST_F(WeaponSystemTest, NumberButtonsSelectAndAMissingNumberIsReported) {
    load();
    ScriptedInput input(tw.world());
    tw.frame();
    // Buttons count from one and indices from zero, so "Weapon 3" selects index 2. "Weapon 5"
    // below would be index 4, past the end of the list.
    input.tap("Weapon 3", InputSource::Device);
    tw.frame();
    EXPECT_EQ(system().weaponIndex, 2);
    EXPECT_EQ(active(), "001");

    LogCapture log;
    input.tap("Weapon 5", InputSource::Device);
    tw.frame();
    EXPECT_EQ(log.count(kNoSuchWeapon), 1);
    EXPECT_EQ(system().weaponIndex, 2) << "the current weapon stays";
    EXPECT_EQ(active(), "001");
}

TEST_F(WeaponSystemTest, ScrollWheelWrapsAround) {
    struct Case {
        int from;
        float scroll;
        // With three weapons, 2 + 1 wraps to 0 and 0 - 1 wraps to 2; the other two cases move
        // without wrapping.
        int to;
    } cases[] = {{2, 1, 0}, {0, 1, 1}, {0, -1, 2}, {2, -1, 1}};
    for (const Case& c : cases) {
        load(c.from);
        ScriptedInput input(tw.world());
        tw.frame();
        input.axis(names::input::MouseScrollWheel, c.scroll, InputSource::Device);
        tw.frame();
        input.axis(names::input::MouseScrollWheel, 0, InputSource::Device);
        EXPECT_EQ(system().weaponIndex, c.to) << "from " << c.from << " scrolling " << c.scroll;
    }
}

TEST_F(WeaponSystemTest, SelectingOutOfRangeChangesNothing) {
    load(1);
    tw.frame();
    LogCapture log;
    // -1 and 3 lie just outside the valid range 0 to 2. Each call is reported, hence a count of
    // two, and weapon 1 stays selected.
    system().SetActiveWeapon(-1);
    system().SetActiveWeapon(3);
    EXPECT_EQ(log.count(kNoSuchWeapon), 2);
    EXPECT_EQ(system().weaponIndex, 1);
    EXPECT_EQ(active(), "010");
}

TEST_F(WeaponSystemTest, SwitchingToABeamWeaponEndsItsBeam) {
    load();
    tw.frame();
    Weapon* beam = system().weapons[1]->getComponent<Weapon>();
    beam->type = WeaponType::Beam;
    // Weapon 1 is switched on by hand while weapon 0 is still selected, so that it already holds a
    // beam when the switch reaches it. The beam has to end even though this weapon is the one
    // being selected and stays active.
    system().weapons[1]->setActive(true);
    beam->Beam();
    ASSERT_TRUE(beam->beamGO);
    system().SetActiveWeapon(1);
    EXPECT_FALSE(beam->beamGO);
    EXPECT_EQ(active(), "010");
}
