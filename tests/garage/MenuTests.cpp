// The garage's menus, panels, cameras and preview spawners.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "garage/C_C_W_menu.h"
#include "garage/MainMenu.h"
#include "garage/PreviewSpawner.h"
#include "garage/ShowHidePanel.h"
#include "tests/garage/GarageFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

using Menus = GarageTest;

// Checks the garage's menu components at two levels. Some tests build a bare scene with just the
// component and the objects it switches, then drive it by direct calls, messages or keys. The
// others open the content's own scenes and press their buttons, which also proves that the buttons
// are wired to those components. Visibility is read from each object's own active flag.
TEST_F(Menus, OpenMenuOpensEveryMatchAndClosesTheRest) {
    C_C_W_menu* tabs = nullptr;
    std::vector<Menu*> menus;
    tw.load([&](Scene& s) {
        tabs = s.createObject("tabs").addComponent<C_C_W_menu>();
        // Two menus share a name on purpose: a search that stopped at the first match would leave
        // the third one closed.
        for (const char* n : {"Cars", "Guns", "Cars"}) {
            Menu* m = s.createObject(n).addComponent<Menu>();
            m->menuName = n;
            menus.push_back(m);
            tabs->menus.emplace_back(m);
        }
    });
    tabs->OpenMenu("Cars");
    EXPECT_TRUE(menus[0]->gameObject().activeSelf());
    EXPECT_FALSE(menus[1]->gameObject().activeSelf());
    EXPECT_TRUE(menus[2]->gameObject().activeSelf());
    // Names are compared with case, so "cars" matches nothing; the call then closes all three,
    // including the two just opened.
    tabs->OpenMenu("cars");
    for (Menu* m : menus) EXPECT_FALSE(m->gameObject().activeSelf());
}

TEST_F(Menus, PanelsFollowTheirTable) {
    // One row per panel class: whether its target shows once started, and the messages that show
    // and hide it. The classes differ only in these values here, so a new one needs a row and a
    // branch in the chain below.
    struct Case {
        const char* cls;
        bool atStart;
        const char* show;
        const char* hide;
    };
    const Case cases[] = {{"ui_setactive", false, "loadSr", "closeSr"},
                          {"ui_setactive1", true, "loadSr", "closeSr"},
                          {"ui_setactive2", false, "loadcars_menu", "closecars_menu"},
                          {"Main_camera", true, "loadcars_menu", "closecars_menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        GameObject* sr = nullptr;
        ShowHidePanel* panel = nullptr;
        tw.load([&](Scene& s) {
            sr = &s.createObject("sr");
            GameObject& o = s.createObject("panel");
            const std::string cls = c.cls;
            // The component type is a template argument and cannot come from a string, hence the
            // chain. A row whose class has no branch would leave the panel null for the assignment
            // after it.
            if (cls == "ui_setactive") panel = o.addComponent<ui_setactive>();
            if (cls == "ui_setactive1") panel = o.addComponent<ui_setactive1>();
            if (cls == "ui_setactive2") panel = o.addComponent<ui_setactive2>();
            if (cls == "Main_camera") panel = o.addComponent<Main_camera>();
            panel->sr = sr;
        });
        // Components start in the first frame, so the starting state can be read only after it.
        tw.frame();
        EXPECT_EQ(sr->activeSelf(), c.atStart);
        sendMessage(panel->gameObject(), c.show);
        EXPECT_TRUE(sr->activeSelf());
        sendMessage(panel->gameObject(), c.hide);
        EXPECT_FALSE(sr->activeSelf());
    }
}

TEST_F(Menus, PausePanelStaysPausedUntilItsButton) {
    GameObject* sr = nullptr;
    ui_setactive3* panel = nullptr;
    tw.load([&](Scene& s) {
        sr = &s.createObject("sr");
        panel = s.createObject("panel").addComponent<ui_setactive3>();
        panel->sr = sr;
    });
    tw.frame();
    EXPECT_FALSE(sr->activeSelf());
    InputSystem::current().device().tapKey(KeyCode::N);
    tw.frames(2);
    EXPECT_TRUE(sr->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // R hides the panel but leaves time stopped; only hide() sets the scale back to 1. Frames and
    // key input still run at scale 0, or R would have no effect here.
    InputSystem::current().device().tapKey(KeyCode::R);
    tw.frames(2);
    EXPECT_FALSE(sr->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    panel->hide();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Menus, GarageCamerasAndPanels) {
    open();
    auto& menu = only<MainMenu>();
    EXPECT_TRUE(menu.CarCamera->activeSelf());
    EXPECT_TRUE(menu.main->activeSelf());
    ASSERT_TRUE(press("Tab Weapons"));
    EXPECT_TRUE(menu.WeaponCamera->activeSelf());
    EXPECT_FALSE(menu.CarCamera->activeSelf());
    // One weapon camera serves two views: opening the tab puts it at the "1" coordinates, and
    // Modaraweaponcamera() moves the same object to the other set.
    EXPECT_EQ(menu.WeaponCamera->transform().position(), (Vec3{menu.xpos1, menu.ypos1, menu.zpos1}));
    menu.Modaraweaponcamera();
    EXPECT_EQ(menu.WeaponCamera->transform().position(), (Vec3{menu.xpos, menu.ypos, menu.zpos}));
    menu.charactercamera();
    EXPECT_TRUE(menu.CharacterCamera->activeSelf());
    EXPECT_FALSE(menu.WeaponCamera->activeSelf());
    // Cameras and panels switch separately: charactercamera() changed the view above, and this
    // call swaps the Cars panel for the Character panel.
    menu.character();
    EXPECT_TRUE(menu.Character->activeSelf());
    EXPECT_FALSE(menu.Cars->activeSelf());
    menu.Hidecharacter();
    EXPECT_FALSE(menu.Character->activeSelf());
}

TEST_F(Menus, PreviewSpawnersKeepOneModelEach) {
    open(content::kGarageVehiclesScene);
    LogCapture log;
    ASSERT_TRUE(press("Open Showroom"));
    // Every spawner of the showroom put its model in.
    for (const char* tag : {"KVC", "Mitshi", "Cruiser97", "Modara", "Serlion", "TF", "Toyota16", "Toyota27", "Tundra"})
        EXPECT_EQ(tw.scene().findAllWithTag(tag).size(), 1u) << tag;
    // Drops what opening the showroom logged, so the messages checked below can only come from the
    // next press.
    log.clear();
    // Its button clears the others (logging each) and finds its own already there.
    ASSERT_TRUE(press("Show TF"));
    EXPECT_EQ(tw.scene().findAllWithTag("TF").size(), 1u);
    EXPECT_TRUE(tw.scene().findAllWithTag("Mitshi").empty());
    EXPECT_TRUE(log.contains("Mitshi"));
    EXPECT_TRUE(log.contains("alredy find"));
    // Mitshi was cleared by the previous press, so this one has to spawn it again as well as
    // remove TF: the swap works in both directions.
    ASSERT_TRUE(press("Show Mitshi"));
    EXPECT_EQ(tw.scene().findAllWithTag("Mitshi").size(), 1u);
    EXPECT_TRUE(tw.scene().findAllWithTag("TF").empty());
}

TEST_F(Menus, TheGarageIsReachedFromTheMainMenuAndLeadsBack) {
    open(0);
    tw.seconds(1.5f); // the menu shows its loading panel first
    ASSERT_TRUE(press("Garage"));
    EXPECT_EQ(tw.scene().name(), "Selection 2-1");
    ASSERT_TRUE(press("More Vehicles"));
    EXPECT_EQ(tw.scene().name(), "test one car");
    ASSERT_TRUE(press("Tab KVC_Guns_List"));
    ASSERT_TRUE(press("KVC_Guns_List Confirm"));
    EXPECT_EQ(tw.scene().name(), "test one car 1");
    ASSERT_TRUE(press("Tab KVC_next"));
    // Moves the page off child 0, so the 1 read from the store after Confirm is a real choice and
    // not the default for a missing key.
    ASSERT_TRUE(press("KVC_next ToggleTrue"));
    ASSERT_TRUE(press("KVC_next Confirm"));
    EXPECT_EQ(tw.scene().name(), "test one car final");
    EXPECT_EQ(Settings::getInt("KVC_next"), 1);
    ASSERT_TRUE(press("Tab Toyota1997_next"));
    ASSERT_TRUE(press("Toyota1997_next Confirm"));
    EXPECT_EQ(tw.scene().name(), "Selection 2-1");
    ASSERT_TRUE(press("Back To Menu"));
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

} // namespace
