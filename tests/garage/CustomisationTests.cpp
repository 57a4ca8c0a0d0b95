// The customisation screen: each group's button shows the choice on the preview soldier, moves
// the group's mark and stores it; a restart replays the store; the battle soldier is dressed
// from it.
#include <gtest/gtest.h>

#include <map>

#include "battle/names.h"
#include "engine/core/Messages.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "garage/Customization.h"
#include "garage/character_cars_weapon_custom.h"
#include "tests/garage/GarageFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Returns the indices of items that exist and are switched on. The preview soldier keeps all its
// items and toggles them, so a live reference alone would not tell what is visible.
std::vector<int> shown(const std::vector<Ref<GameObject>>& items) {
    std::vector<int> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && !items[i]->isDestroyed() && items[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
}

// Keys missing from the store are left out of the map, so comparing it with an expected map also
// catches a value that was never written.
std::map<std::string, std::string> storedStrings(std::initializer_list<const char*> keys) {
    std::map<std::string, std::string> out;
    for (const char* k : keys)
        if (Settings::hasKey(k)) out[k] = Settings::getString(k);
    return out;
}

class Customisation : public GarageTest {
protected:
    character_cars_weapon_custom& screen() { return only<character_cars_weapon_custom>(); }
    // A mark shows the choice by being moved under the chosen button, so its parent tells which
    // button is marked.
    Transform* markParent(int mark) { return screen().CheckMarks[static_cast<std::size_t>(mark)]->parent(); }
};

TEST_F(Customisation, FirstStartWritesTheDefaultLookAndNothingElse) {
    open();
    auto& s = screen();
    // "22" for the cap and "4" for beard and sunglasses are the values for wearing none, which is
    // why the lists checked below come out empty.
    EXPECT_EQ(storedStrings({"Face", "Cap", "twoEyes1", "twoEyes2", "bread", "SunG", "BodySkin"}),
              (std::map<std::string, std::string>{{"Face", "1"}, {"Cap", "22"}, {"twoEyes1", "true"},
                                                  {"twoEyes2", "true"}, {"bread", "4"}, {"SunG", "4"},
                                                  {"BodySkin", "1"}}));
    EXPECT_FALSE(Settings::hasKey("CarMaterials"));
    EXPECT_FALSE(Settings::hasKey("HeavyGun"));
    EXPECT_EQ(shown(s.characters_1items), std::vector<int>{0});
    EXPECT_TRUE(shown(s.characters_2items).empty());
    EXPECT_EQ(shown(s.characters_3items), std::vector<int>{}); // beard items 1 and 2 hidden, item 0 as the scene has it
    EXPECT_TRUE(shown(s.characters_4items).empty());
    EXPECT_EQ(s.BodySkin->sharedMaterial(), s.BodySkinMat[0]);
    // The paint mark sits on the second paint button; the weapon mark has not moved.
    EXPECT_EQ(markParent(7), s.CarsSkinButtons[1].get());
    for (auto& b : s.WeaponButtons) EXPECT_NE(markParent(8), b.get());
}

// Each group: the items shown, the mark's button and rectangle, the stored value.
TEST_F(Customisation, GroupTable) {
    // One row is one button press. `arg` 0 means the message is sent without an argument, `mark`
    // indexes `CheckMarks`, and `buttons` is a pointer to member that picks the list in which
    // `button` is an index.
    struct Case {
        const char* op;
        int arg;
        std::vector<int> heads, headgear, beard, sunglasses;
        int mark, button;
        std::vector<Ref<Transform>> character_cars_weapon_custom::*buttons;
        Vec2 lowerLeft, upperRight;
        const char* key;
        std::string stored;
    };
    using C = character_cars_weapon_custom;
    // Stored numbers and indices do not always differ by one. "character_4" stores "4" but shows
    // head item 2, "characters_3items3" puts its mark on button 0, and "skin6" marks button 5
    // while storing the paint passed as its argument, 9.
    const Case cases[] = {
        {"character_2", 0, {1}, {}, {}, {}, 0, 1, &C::buttonsitems_1, {0, 0}, {-70, -45}, "Face", "2"},
        {"character_4", 0, {2}, {}, {}, {}, 0, 3, &C::buttonsitems_1, {0, 0}, {-70, -45}, "Face", "4"},
        {"characters_2items7", 0, {0}, {6}, {}, {}, 1, 6, &C::buttonsitems_2, {0, 0}, {-70, -45}, "Cap", "7"},
        {"characters_2items22", 0, {0}, {}, {}, {}, 1, 21, &C::buttonsitems_2, {0, 0}, {-70, -45}, "Cap", "22"},
        {"characters_3items2", 0, {0}, {}, {1}, {}, 2, 1, &C::buttonsitems_3, {0, 0}, {-70, -45}, "bread", "2"},
        {"characters_3items3", 0, {0}, {}, {2}, {}, 2, 0, &C::buttonsitems_3, {0, 0}, {-70, -45}, "bread", "3"},
        {"characters_4items3", 0, {0}, {}, {}, {2}, 3, 2, &C::buttonsitems_4, {0, 0}, {-70, -45}, "SunG", "3"},
        {"bodySkin4", 0, {0}, {}, {}, {}, 4, 3, &C::buttonsitems_5, {0, 0}, {-70, -45}, "BodySkin", "4"},
        {"skin6", 9, {0}, {}, {}, {}, 7, 5, &C::CarsSkinButtons, {-10, -10}, {20, 20}, "CarMaterials", "9"},
        {"B8V20", 0, {0}, {}, {}, {}, 8, 2, &C::WeaponButtons, {10, 10}, {-70, -50}, "HeavyGun", "B-8V20"},
        {"Kornet", 0, {0}, {}, {}, {}, 8, 7, &C::WeaponButtons, {10, 10}, {-70, -50}, "HeavyGun", "Kornet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Each row starts from an empty store and a newly opened screen, so the columns a row does
        // not change hold the first-start look.
        Settings::deleteAll();
        open();
        auto& s = screen();
        if (c.arg) sendMessage(s.gameObject(), c.op, c.arg);
        else sendMessage(s.gameObject(), c.op);
        EXPECT_EQ(shown(s.characters_1items), c.heads);
        EXPECT_EQ(shown(s.characters_2items), c.headgear);
        EXPECT_EQ(shown(s.characters_3items), c.beard);
        EXPECT_EQ(shown(s.characters_4items), c.sunglasses);
        // The rectangle is checked along with the parent because the offsets differ between the
        // soldier, paint and weapon buttons, so moving the mark alone would leave it misplaced.
        EXPECT_EQ(markParent(c.mark), (s.*c.buttons)[static_cast<std::size_t>(c.button)].get());
        auto* rect = s.CheckMarks[static_cast<std::size_t>(c.mark)]->gameObject().getComponent<RectTransform>();
        EXPECT_EQ(rect->offsetMin(), c.lowerLeft);
        EXPECT_EQ(rect->offsetMax(), c.upperRight);
        // The paint is stored as an integer and the other choices as strings, so it is converted
        // before the comparison.
        const std::string stored = std::string(c.key) == "CarMaterials" ? std::to_string(Settings::getInt(c.key))
                                                                         : Settings::getString(c.key);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(Customisation, FaceCoveringHeadgearRefusesTheBeard) {
    open();
    auto& s = screen();
    // Headgear 11 sets "twoEyes1" to "false", and while that holds `beard(2)` neither shows an
    // item nor changes the stored "4". Headgear 3 sets it back to "true", after which the same
    // call shows item 1.
    s.headgear(11);
    EXPECT_EQ(Settings::getString("twoEyes1"), "false");
    EXPECT_EQ(Settings::getString("twoEyes2"), "true");
    s.beard(2);
    EXPECT_TRUE(shown(s.characters_3items).empty());
    EXPECT_EQ(Settings::getString("bread"), "4");
    s.headgear(3);
    s.beard(2);
    EXPECT_EQ(shown(s.characters_3items), std::vector<int>{1});
    EXPECT_EQ(Settings::getString("twoEyes1"), "true");
    // Beard item 0 toggles on its own and keeps its mark in step.
    s.beard(1);
    // After two presses item 0 is visible beside item 1, so this button does not clear the other
    // beard. Its mark is switched on and off in place, hence the check of the active flag and not
    // of the parent.
    s.beard(1);
    EXPECT_EQ(shown(s.characters_3items), (std::vector<int>{0, 1}));
    EXPECT_TRUE(s.CheckMarks[5]->gameObject().activeSelf());
}

TEST_F(Customisation, RestartShowsTheStoredLook) {
    open();
    {
        // The numbering differs by method: `headgear(12)` selects item 11, but `weapon(6)` selects
        // weapon button 6, counted from 0.
        auto& s = screen();
        s.character(4);
        s.headgear(12);
        s.sunglasses(2);
        s.bodySkin(3);
        s.skinButton(3, 3);
        s.weapon(6);
    }
    Settings::commitFrame();
    // A second world with its own scene shares nothing with the first screen except the static
    // store, so whatever it shows was replayed from there.
    TestWorld again;
    ASSERT_TRUE(again.world().loadSceneNow(content::kGarageSelectionScene));
    again.frames(2);
    auto& s = *again.scene().findObjectOfType<character_cars_weapon_custom>();
    EXPECT_EQ(shown(s.characters_1items), std::vector<int>{2});
    // Choice 4 is more than a head item: it also brings the second head and hand materials, and
    // the replay has to restore these too.
    EXPECT_EQ(s.Head->sharedMaterial(), s.headMaterial_b);
    EXPECT_EQ(s.Hands[0]->sharedMaterial(), s.handMaterial_b);
    EXPECT_EQ(shown(s.characters_2items), std::vector<int>{11});
    EXPECT_TRUE(s.twoEyes2);
    EXPECT_EQ(shown(s.characters_4items), std::vector<int>{1});
    EXPECT_EQ(s.BodySkin->sharedMaterial(), s.BodySkinMat[2]);
    EXPECT_EQ(s.capsRenederer[0]->sharedMaterial(), s.capsSkinMat[2]);
    EXPECT_EQ(s.CheckMarks[7]->parent(), s.CarsSkinButtons[2].get());
    EXPECT_EQ(s.CheckMarks[8]->parent(), s.WeaponButtons[6].get());
}

// Values that match no entry are neither replayed nor replaced by defaults: the stored text stays
// as it was, and the paint and weapon marks end up on none of their buttons.
TEST_F(Customisation, StoredValuesOutsideTheListsReplayNothing) {
    Settings::setString("Face", "9");
    Settings::setInt("CarMaterials", 12);
    Settings::setString("HeavyGun", "Trebuchet");
    Settings::setString("CarModel", "Hovercraft"); // the car picker leaves the weapon alone
    open();
    auto& s = screen();
    EXPECT_EQ(Settings::getString("Face"), "9");
    EXPECT_EQ(Settings::getString("HeavyGun"), "Trebuchet");
    for (auto& b : s.CarsSkinButtons) EXPECT_NE(s.CheckMarks[7]->parent(), b.get());
    for (auto& b : s.WeaponButtons) EXPECT_NE(s.CheckMarks[8]->parent(), b.get());
}

TEST_F(Customisation, PaidPaintNeedsToBeBought) {
    open();
    auto& s = screen();
    // Paint 5 is refused until "carskin5" is 1, and a refusal leaves "CarMaterials" unwritten.
    // Paint 10 further down is accepted without any such key.
    s.skinButton(5, 5);
    EXPECT_FALSE(Settings::hasKey("CarMaterials"));
    Settings::setInt("carskin5", 1);
    s.skinButton(5, 5);
    EXPECT_EQ(Settings::getInt("CarMaterials"), 5);
    s.skinButton(10, 10);
    EXPECT_EQ(Settings::getInt("CarMaterials"), 10);
}

TEST_F(Customisation, ButtonsOnTheSoldierTabDressThePreview) {
    open();
    // The presses go through the named buttons instead of calling the screen's methods, so the
    // wiring from button to method is tested too. The tab is opened before its buttons are used.
    ASSERT_TRUE(press("Tab Soldier"));
    ASSERT_TRUE(press("Headgear 5"));
    ASSERT_TRUE(press("Sunglasses 1"));
    EXPECT_EQ(Settings::getString("Cap"), "5");
    EXPECT_EQ(Settings::getString("SunG"), "1");
    EXPECT_EQ(shown(screen().characters_2items), std::vector<int>{4});
}

// The battle soldier keeps what was chosen and loses the rest.
TEST_F(Customisation, BattleSoldierIsDressedFromTheStore) {
    // The choices must be in the store before the scene runs its frames, as that is when the
    // soldier dresses. `Offline` is left at its default here, so no room is needed.
    Settings::setString("Face", "2");
    Settings::setString("Cap", "11");
    Settings::setString("bread", "2");
    Settings::setString("SunG", "3");
    Settings::setString("BodySkin", "5");
    Customization* dressed = nullptr;
    tw.load([&](Scene& s) {
        GameObject& soldier = s.createObject("soldier");
        dressed = soldier.addComponent<Customization>();
        content::buildSoldierLook(soldier, *dressed);
    });
    tw.frames(2);
    // Unlike the preview, the battle soldier destroys what was not chosen, so testing the
    // reference is enough.
    auto alive = [](const std::vector<Ref<GameObject>>& v) {
        std::vector<int> out;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i]) out.push_back(static_cast<int>(i));
        return out;
    };
    // Stored numbers are one above the indices: face "2" keeps item 1, cap "11" item 10,
    // sunglasses "3" item 2, and body skin "5" uses material 4.
    EXPECT_EQ(alive(dressed->characters_1items), std::vector<int>{1});
    EXPECT_EQ(alive(dressed->characters_2items), std::vector<int>{10});
    // Headgear 11 covers the face: the beard it removed stays removed.
    EXPECT_EQ(alive(dressed->characters_3items), std::vector<int>{0});
    EXPECT_EQ(alive(dressed->characters_4items), std::vector<int>{2});
    EXPECT_EQ(dressed->BodySkin->sharedMaterial(), dressed->BodySkinMat[4]);
}

} // namespace
