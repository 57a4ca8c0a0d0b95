// A garage pick leads to an offline battle that keeps only that vehicle, with that gun, taking
// that paint when the driver sits down, and a soldier wearing that headgear.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "battle/names.h"
#include "engine/core/Messages.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "garage/Customization.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"
#include "tests/garage/GarageFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

using GarageToBattle = GarageTest;

// Plays one unbroken run from the main menu through the garage into a battle, then inspects the
// battle's objects for the choices. Each press depends on the scene and tab left by the one
// before, so an assertion stops the run at the first button that cannot be operated.
TEST_F(GarageToBattle, TheBattleKeepsWhatTheGarageChose) {
    // Exactly the price of one paint: with 99 the shop would refuse Paint 6 and the paint checks
    // below would fail.
    Settings::setInt("Money", 100);
    open(0);
    tw.seconds(1.5f);
    ASSERT_TRUE(press("Garage"));
    ASSERT_TRUE(press("Car Toyota_M"));
    ASSERT_TRUE(press("Tab Weapons"));
    ASSERT_TRUE(press("106"));
    ASSERT_TRUE(press("Tab Soldier"));
    ASSERT_TRUE(press("Headgear 9"));
    ASSERT_TRUE(press("Tab Shop"));
    ASSERT_TRUE(press("Shop Paint 6"));
    ASSERT_TRUE(press("Back To Menu"));
    tw.seconds(1.5f);
    ASSERT_TRUE(press("Offline"));
    ASSERT_TRUE(press("Start"));
    // The load takes many frames, so wait until the scene changes; the limit of 120 frames turns a
    // load that never comes into a failed assertion, not an endless loop.
    for (int i = 0; i < 120 && tw.scene().buildIndex() == 0; ++i) tw.frame();
    ASSERT_EQ(tw.scene().buildIndex(), 2);
    tw.frames(3);

    GameManager& gm = only<GameManager>();
    std::vector<GameObject*> kept;
    for (const Ref<GameObject>& car : gm.carsNamePrefab)
        if (car && !car->isDestroyed()) kept.push_back(car.get());
    ASSERT_EQ(kept.size(), 1u);
    GameObject& truck = *kept[0];
    EXPECT_EQ(truck.name(), "Toyota_M");
    auto* guns = truck.getComponentInChildren<RandomGunsToyota_2013>(true);
    ASSERT_NE(guns, nullptr);
    std::vector<std::string> left;
    for (const Ref<GameObject>& g : guns->WeaponsCar)
        if (g && !g->isDestroyed()) left.push_back(g->name());
    EXPECT_EQ(left, std::vector<std::string>{"106"});
    auto* paint = truck.getComponentInChildren<PaintApplier>(true);
    ASSERT_NE(paint, nullptr);
    // Sent by hand in place of a driver sitting down, which is when the paint goes on.
    sendMessage(paint->gameObject(), names::msg::applyCarSkin);
    EXPECT_EQ(paint->applied(), 6);
    ASSERT_FALSE(paint->carMatOr.empty());
    EXPECT_EQ(paint->carMatOr[0]->sharedMaterial()->name, "Paint 6");

    GameObject* soldier = tw.scene().findWithTag(names::tag::Player);
    ASSERT_NE(soldier, nullptr);
    auto* look = soldier->getComponent<Customization>();
    ASSERT_NE(look, nullptr);
    std::vector<int> headgear;
    for (std::size_t i = 0; i < look->characters_2items.size(); ++i)
        if (look->characters_2items[i] && !look->characters_2items[i]->isDestroyed()) headgear.push_back(static_cast<int>(i));
    // The buttons count from 1 and the list from 0, so "Headgear 9" leaves index 8.
    EXPECT_EQ(headgear, std::vector<int>{8});
}

} // namespace
