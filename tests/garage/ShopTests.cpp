// The skin shop: purchases take the money and mark the item owned together, never drive the
// balance below 0, and nothing paid is chosen before it is bought.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "garage/Character.h"
#include "tests/garage/GarageFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Checks the shop's rules for balance, ownership and choice by seeding the store, opening the shop
// and comparing the store with what the screen shows. shop() opens the garage and its shop tab,
// and the component reads the store as it starts, so balance, owned items and current choice must
// be set before that call. Table rows sit on both sides of each price to pin down the exact limit.
class Shop : public GarageTest {
protected:
    Character& shop() {
        open();
        EXPECT_TRUE(press("Tab Shop"));
        return only<Character>();
    }
};

// A null reference counts as not shown.
bool on(const Ref<GameObject>& o) { return o && o->activeSelf(); }

TEST_F(Shop, PaintPurchaseTable) {
    // A paint costs 100: 99 is refused and opens the buy panel, 100 leaves 0, and 250 leaves 150.
    // An owned paint is chosen without charge, even at balance 0.
    struct Case {
        int balance;
        bool owned;
        int paint; // 4 to 8
        int balanceAfter;
        bool ownedAfter;
        bool chosen;
        bool buyPanel;
    };
    const Case cases[] = {
        {99, false, 5, 99, false, false, true},  {100, false, 5, 0, true, true, false},
        {250, false, 8, 150, true, true, false}, {0, true, 4, 0, true, true, false},
        {99, true, 6, 99, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "balance " << c.balance << " paint " << c.paint << " owned " << c.owned);
        Settings::deleteAll();
        Settings::setInt("Money", c.balance);
        // Starts from a paint outside the paid range 4 to 8, so a refused purchase must leave this
        // 2 in place.
        Settings::setInt("CarMaterials", 2);
        if (c.owned) Settings::setInt("carskin" + std::to_string(c.paint), 1);
        Character& s = shop();
        // Locks exist only for the paid paints and ticks for all of them, so the offsets differ:
        // paint 5 has lock 1 and tick 4.
        const std::size_t lock = static_cast<std::size_t>(c.paint - 4);
        EXPECT_EQ(on(s.carskinlock[lock]), !c.owned);
        ASSERT_TRUE(press("Shop Paint " + std::to_string(c.paint)));
        EXPECT_EQ(s.money, c.balanceAfter);
        EXPECT_EQ(Settings::getInt("Money"), c.owned ? c.balance : c.balanceAfter);
        EXPECT_EQ(Settings::getInt("carskin" + std::to_string(c.paint)), c.ownedAfter ? 1 : 0);
        EXPECT_EQ(Settings::getInt("CarMaterials"), c.chosen ? c.paint : 2);
        EXPECT_EQ(on(s.carskinlock[lock]), !c.ownedAfter);
        EXPECT_EQ(on(s.carskinTrue[static_cast<std::size_t>(c.paint - 1)]), c.chosen);
        EXPECT_EQ(on(s.buy), c.buyPanel);
        tw.frame();
        EXPECT_EQ(tw.scene().find("Money")->getComponent<Text>()->text, std::to_string(c.balanceAfter) + "$");
    }
}

TEST_F(Shop, SoldierPurchaseTable) {
    // A soldier costs 500: 499 is refused, 500 leaves 0, and 800 leaves 300. Soldier 1 is free and
    // stores "player 4", which differs from the seeded "player 1", so its choice can be seen.
    struct Case {
        const char* button;
        int balance;
        bool owned;
        int balanceAfter;
        const char* skinAfter;
        bool buyPanel;
    };
    const Case cases[] = {
        {"Soldier 2", 499, false, 499, "player 1", true}, {"Soldier 2", 500, false, 0, "player 2", false},
        {"Soldier 3", 499, false, 499, "player 1", true}, {"Soldier 3", 800, false, 300, "player 3", false},
        {"Soldier 3", 0, true, 0, "player 3", false},     {"Soldier 1", 0, false, 0, "player 4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " balance " << c.balance << " owned " << c.owned);
        Settings::deleteAll();
        Settings::setInt("Money", c.balance);
        Settings::setString("playerSkin", "player 1");
        const bool three = std::string(c.button) == "Soldier 3";
        if (c.owned) Settings::setInt(three ? "THREE" : "TWO", 1);
        Character& s = shop();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(Settings::getInt("Money"), c.balanceAfter);
        EXPECT_EQ(Settings::getString("playerSkin"), c.skinAfter);
        EXPECT_EQ(on(s.buy), c.buyPanel);
        const bool bought = c.balanceAfter != c.balance || c.owned;
        // Soldier 1 has neither an ownership key nor a lock, so lock 0 belongs to Soldier 2 and
        // lock 1 to Soldier 3.
        if (std::string(c.button) != "Soldier 1") {
            EXPECT_EQ(Settings::getInt(three ? "THREE" : "TWO"), bought ? 1 : 0);
            EXPECT_EQ(on(s.characterskinlock[three ? 1 : 0]), !bought);
        }
        // The preview switches even when the purchase is refused.
        EXPECT_TRUE(on(s.characterList[static_cast<std::size_t>(s.index)]));
        EXPECT_EQ(s.index, std::string(c.button) == "Soldier 1" ? 0 : three ? 2 : 1);
    }
}

TEST_F(Shop, FreeButtonPassingAPaidPaintIsRefused) {
    Settings::setInt("Money", 1000);
    Character& s = shop();
    // The two numbers disagree: 2 is outside the paid range and 7 inside it. The balance would
    // cover the price, so the refusal comes from the mismatch, and nothing is charged or chosen.
    s.paint(2, 7);
    EXPECT_FALSE(Settings::hasKey("CarMaterials"));
    EXPECT_EQ(Settings::getInt("Money"), 1000);
}

TEST_F(Shop, StartShowsOwnedItemsAndTheChosenOnes) {
    Settings::setInt("TWO", 1);
    Settings::setInt("carskin6", 1);
    Settings::setString("playerSkin", "player 2");
    Settings::setInt("CarMaterials", 6);
    Settings::setInt("Character", 7); // past the three previews
    Character& s = shop();
    EXPECT_FALSE(on(s.characterskinlock[0]));
    EXPECT_TRUE(on(s.characterskinlock[1]));
    // Paint 6 has lock 6 - 4 = 2 and, below, tick 6 - 1 = 5.
    EXPECT_FALSE(on(s.carskinlock[2]));
    EXPECT_TRUE(on(s.true2));
    EXPECT_FALSE(on(s.true1));
    EXPECT_TRUE(on(s.carskinTrue[5]));
    // The stored 7 has no preview, so the shop falls back to the first one.
    EXPECT_EQ(s.index, 0);
}

} // namespace
