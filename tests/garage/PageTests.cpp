// The option list pages (every page of the table), the car picker and the vehicle model page.
#include <gtest/gtest.h>

#include "battle/names.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/ui/RectTransform.h"
#include "garage/CarPicker.h"
#include "garage/CharacterSelection6.h"
#include "garage/OptionPage.h"
#include "tests/garage/GarageFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Tests the pages that let a player choose one of several children, and the pickers that build on
// the same stored settings. page() makes a small scene holding one option page, and shown() tells
// which of its children are visible; the tests then send the page the messages its buttons would
// send. The store outlives each scene, so confirming on one page and building another shows what
// is carried over. The Picker tests and the vehicle model test use the content's garage scenes
// instead, and must write their settings before the scene opens.
class Pages : public GarageTest {
protected:
    // A page of `children` alternatives with the component of `className`.
    OptionPage* page(const char* className, int children) {
        OptionPage* p = nullptr;
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("page");
            // The options exist before the component is added, so it finds them whenever it
            // gathers its children. The frame after the load lets it start and show the stored
            // choice.
            for (int i = 0; i < children; ++i) s.createObject("option " + std::to_string(i), &o.transform());
            p = garage::addOptionPage(o, className);
        });
        tw.frame();
        return p;
    }
    // Returns indices, not a count, so a test can tell the right child from a wrong one, and an
    // empty list means that no child shows.
    static std::vector<int> shown(const OptionPage& p) {
        std::vector<int> out;
        for (std::size_t i = 0; i < p.characterList.size(); ++i)
            if (p.characterList[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
};

TEST_F(Pages, EveryPageSwitchesStoresAndOpensItsScene) {
    for (const garage::RegisteredPage& r : garage::optionPages()) {
        const garage::PageSpec& spec = *r.spec;
        SCOPED_TRACE(spec.className);
        // Pages can share a key, so a value left by the previous page could make this one open on
        // a child other than 0.
        Settings::deleteAll();
        int children = 0;
        // The table gives no child count, so it is taken from the highest child a handler selects:
        // handlers for 0, 1 and 2 need 3 children.
        for (const auto& h : spec.handlers) children = std::max(children, h.child + 1);
        OptionPage* p = page(spec.className, children);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(shown(*p), std::vector<int>{0});
        for (const auto& h : spec.handlers) {
            // Pages that store at once take a label with the message and write both index and
            // label on the press. The others take no argument and write on ConfirmButton.
            if (spec.storesAtOnce) sendMessage(p->gameObject(), h.name, std::string("label"));
            else sendMessage(p->gameObject(), h.name);
            EXPECT_EQ(shown(*p), std::vector<int>{h.child}) << h.name;
            if (spec.storesAtOnce) {
                EXPECT_EQ(Settings::getInt(spec.key), h.child);
                EXPECT_EQ(Settings::getString("Playerskins"), "label");
            }
        }
        // The loop ended on the last child. Going to the first and back makes the confirmed value
        // the result of a fresh switch.
        sendMessage(p->gameObject(), spec.handlers.front().name, spec.storesAtOnce ? Value(std::string("x")) : Value());
        sendMessage(p->gameObject(), spec.handlers.back().name, spec.storesAtOnce ? Value(std::string("x")) : Value());
        sendMessage(p->gameObject(), "ConfirmButton");
        EXPECT_EQ(Settings::getInt(spec.key), spec.handlers.back().child);
        // Confirm only asks for the scene; the load happens at the end of the frame. A page
        // without a confirm scene stays in "test", the scene it was built in.
        tw.frame();
        EXPECT_EQ(tw.scene().name(), spec.confirmScene ? spec.confirmScene : "test");
        // The page reopens on the confirmed child.
        OptionPage* again = page(spec.className, children);
        EXPECT_EQ(shown(*again), std::vector<int>{spec.handlers.back().child});
    }
}

TEST_F(Pages, FirstVisitConfirmsChildZero) {
    OptionPage* p = page("KVC_next1", 2);
    sendMessage(p->gameObject(), "ConfirmButton");
    // A missing key also reads as 0, so the key's presence is what proves that Confirm wrote it.
    EXPECT_TRUE(Settings::hasKey("KVC_next1"));
    EXPECT_EQ(Settings::getInt("KVC_next1"), 0);
}

TEST_F(Pages, ShortPagesFallBackOrDoNothing) {
    OptionPage* single = page("Toyota_24_next1", 1);
    sendMessage(single->gameObject(), "ToggleTrue"); // exactly one child: back to child 0
    EXPECT_EQ(shown(*single), std::vector<int>{0});
    EXPECT_EQ(single->index, 0);
    OptionPage* shortList = page("KVC_Guns_List", 3);
    // Moves to child 1 first, so that ignoring the next message (still 1) differs from falling
    // back to child 0.
    sendMessage(shortList->gameObject(), "ToggleMitshi");
    sendMessage(shortList->gameObject(), "Togglefour"); // past the last child: nothing happens
    EXPECT_EQ(shown(*shortList), std::vector<int>{1});
    EXPECT_EQ(shortList->index, 1);
}

// Pages sharing a key can read an index only the longer one has.
TEST_F(Pages, SharedKeyPastTheListShowsNoneAndLogsOnce) {
    OptionPage* longer = page("KVC_Guns_List", 7);
    sendMessage(longer->gameObject(), "Togglefour");
    sendMessage(longer->gameObject(), "ConfirmButton");
    // Capturing begins before the page is built because the message is logged while the page
    // starts.
    LogCapture log;
    OptionPage* shorter = page("KVC_Guns_Listt", 3);
    EXPECT_TRUE(shown(*shorter).empty());
    EXPECT_EQ(log.count("is not on this page"), 1);
    sendMessage(shorter->gameObject(), "two");
    EXPECT_EQ(shown(*shorter), std::vector<int>{1});
    sendMessage(shorter->gameObject(), "ConfirmButton");
    OptionPage* back = page("KVC_Guns_List", 7);
    EXPECT_EQ(shown(*back), std::vector<int>{1});
    // cruser1997_Guns_List shares its key with the vehicle pages.
    Settings::setInt("CharacterSelected", 9);
    OptionPage* cruiser = page("cruser1997_Guns_List", 7);
    EXPECT_TRUE(shown(*cruiser).empty());
    // Confirming without a new choice does not clamp the index: 9 stays stored although this page
    // has only 7 children.
    sendMessage(cruiser->gameObject(), "ConfirmButton");
    EXPECT_EQ(Settings::getInt("CharacterSelected"), 9);
}

class Picker : public GarageTest {
protected:
    // The picker reads the stored vehicle and weapon as it starts, so tests set both before
    // calling this. Each call opens the scene afresh, and a reference from an earlier call must
    // not be used after it.
    CarPicker& picker() {
        open();
        return only<CarPicker>();
    }
    // Keeps the order of WeaponsButtons, so comparisons check order too. It reads each button's
    // own flag, so the tab holding the buttons need not be open.
    std::vector<std::string> weaponsShown(CarPicker& p) {
        std::vector<std::string> out;
        for (auto& b : p.WeaponsButtons)
            if (b->activeSelf()) out.push_back(b->name());
        return out;
    }
};

TEST_F(Picker, EveryVehicleShowsItsWeaponsAndFitsTheStoredOne) {
    // A stored weapon that the vehicle offers is kept; otherwise the first in its list replaces
    // it. Toyota_2013 keeps ZPU-1 but turns Kornet into 12.5, and Toyota_24 turns 12.5 into
    // Rajema. A null weapon means no key before, and none may appear after.
    struct Case {
        const char* button;
        const char* model;
        std::vector<std::string> weapons;
        const char* storedGun; // before
        const char* gunAfter;
    };
    const Case cases[] = {
        {"Car MitshiL200 - 2009", "MitshiL200 - 2009", {"12.5", "Rajema"}, "Kornet", "12.5"},
        {"Car Toyota_2013", "Toyota_2013", {"12.5", "Rajema", "ZPU-1"}, "ZPU-1", "ZPU-1"},
        {"Car Toyota_2013", "Toyota_2013", {"12.5", "Rajema", "ZPU-1"}, "Kornet", "12.5"},
        {"Car RC_Toyota_2016", "RC_Toyota_2016", {"12.5", "Rajema"}, "Rajema", "Rajema"},
        {"Car M3_MitshiL200 - 2017", "M3_MitshiL200 - 2017", {"12.5", "Rajema"}, "106", "12.5"},
        {"Car Toyota_24", "Toyota_24", {"Rajema", "B-8V20", "ZPU-1", "106", "ZPU-2", "ZPU-23"}, "12.5", "Rajema"},
        {"Car Toyota_M", "Toyota_M", {"Rajema", "B-8V20", "ZPU-1", "106", "ZPU-2", "ZPU-23"}, "ZPU-23", "ZPU-23"},
        {"Car tundra_2019", "tundra_2019", {"Rajema", "B-8V20", "ZPU-1", "106", "ZPU-2", "ZPU-23"}, "Kornet", "Rajema"},
        {"Car Toyota_M_Dabul", "Toyota_M_Dabul", {"12.5", "Rajema", "Kornet"}, "Kornet", "Kornet"},
        {"Car Toyota_M_Dabul", "Toyota_M_Dabul", {"12.5", "Rajema", "Kornet"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " with " << (c.storedGun ? c.storedGun : "no gun"));
        Settings::deleteAll();
        // With no key the picker would choose the first vehicle by itself, and the first row would
        // pass without its button doing anything.
        Settings::setString("CarModel", "Hovercraft"); // nothing chosen at start
        if (c.storedGun) Settings::setString("HeavyGun", c.storedGun);
        CarPicker& p = picker();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(weaponsShown(p), c.weapons);
        EXPECT_EQ(Settings::getString("CarModel"), c.model);
        EXPECT_EQ(Settings::hasKey("HeavyGun"), c.gunAfter != nullptr);
        if (c.gunAfter) {
            EXPECT_EQ(Settings::getString("HeavyGun"), c.gunAfter);
        }
        EXPECT_EQ(p.CheckMark->parent(), &tw.scene().find(c.button)->transform());
        // The mark moves under the chosen button and must keep the same inset there, whichever
        // button that is.
        EXPECT_EQ(p.CheckMarksRT->offsetMax(), (Vec2{-90, -60}));
    }
}

TEST_F(Picker, StartCases) {
    // No keys: the first vehicle is chosen and stored, no weapon is.
    {
        CarPicker& p = picker();
        EXPECT_EQ(Settings::getString("CarModel"), "MitshiL200 - 2009");
        EXPECT_FALSE(Settings::hasKey("HeavyGun"));
        EXPECT_EQ(weaponsShown(p), (std::vector<std::string>{"12.5", "Rajema"}));
    }
    // A stored tundra keeps a weapon that does not fit it until its button is pressed again.
    Settings::setString("CarModel", "tundra_2019");
    Settings::setString("HeavyGun", "Kornet");
    {
        CarPicker& p = picker();
        EXPECT_EQ(Settings::getString("HeavyGun"), "Kornet");
        // The buttons already follow the tundra's list of six, even though the stored Kornet is
        // not among them.
        EXPECT_EQ(weaponsShown(p).size(), 6u);
        EXPECT_EQ(p.CheckMark->parent(), &tw.scene().find("Car tundra_2019")->transform());
    }
    // Toyota_2013 at start is a full choice: the weapon is fitted.
    Settings::setString("CarModel", "Toyota_2013");
    picker();
    EXPECT_EQ(Settings::getString("HeavyGun"), "12.5");
    // A name no vehicle bears leaves the buttons and the mark as the scene has them.
    Settings::setString("CarModel", "Hovercraft");
    CarPicker& p = picker();
    // Eight is the number of different weapons in the vehicle table above, so no button has been
    // hidden.
    EXPECT_EQ(weaponsShown(p).size(), 8u);
    EXPECT_EQ(Settings::getString("CarModel"), "Hovercraft");
}

TEST_F(Pages, VehicleModelPageSpawnsTheChoice) {
    // Index 3 is the Cruiser97 model; it must be stored before the scene opens, because the page
    // spawns the stored choice as it starts.
    Settings::setInt("CharacterSelected", 3);
    open(content::kGarageVehiclesScene);
    auto& models = only<CharacterSelection6>();
    EXPECT_NE(tw.scene().findWithTag("Cruiser97"), nullptr);
    LogCapture log;
    ASSERT_TRUE(press("Model Modara"));
    EXPECT_EQ(tw.scene().findWithTag("Cruiser97"), nullptr);
    EXPECT_NE(tw.scene().findWithTag("Modara"), nullptr);
    EXPECT_EQ(Settings::getInt("CharacterSelected"), 8);
    EXPECT_EQ(Settings::getString("Playerskins"), "Modara");
    // Indices 8 and 9 share the tag Modara. The second press finds a model with that tag and
    // spawns no other, yet the index still moves on to 9.
    ASSERT_TRUE(press("Model Modara 2"));
    EXPECT_TRUE(log.contains("alredy find"));
    EXPECT_EQ(tw.scene().findAllWithTag("Modara").size(), 1u);
    EXPECT_EQ(models.index, 9);
}

} // namespace
