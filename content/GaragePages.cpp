// The garage's browsing scenes: "test one car" (the vehicle models, the vehicle pages and the
// first gun pages), "test one car 1" (the gun lists and the variant pages) and "test one car
// final" (the last variant pages). Every option page is a tab with its alternatives, a button
// per alternative and a Confirm button; each scene has doors back.
#include "content/GarageContent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/names.h"
#include "content/BattleContent.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/C_C_W_menu.h"
#include "garage/CharacterSelection6.h"
#include "garage/OptionPage.h"
#include "garage/PreviewSpawner.h"
#include "garage/ShowHidePanel.h"
#include "localisation/Fonts.h"
#include "localisation/ScreenLanguage.h"
#include "localisation/Texts.h"

namespace kv::content {

namespace {

// The vehicle preview templates, one per garage vehicle tag.
std::string previewTemplate(const char* tag) { return std::string("Garage ") + tag; }

// The three scene builders below call this first, so each scene has its own light and exactly one
// camera carrying the main camera tag.
void stage(Scene& s) {
    GameObject& light = s.createObject("Light");
    light.addComponent<Light>()->type = LightType::Directional;
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    cam.transform().setPosition({0, 4, -12});
}

// Passed by reference from one pageTab call to the next, so that count keeps advancing. The
// pointers only refer to objects that belong to the scene.
struct Tabs {
    GameObject* ui;
    C_C_W_menu* menu;
    int count = 0;
};

// The count is left to its default of 0, so the first page added takes the first tab place.
Tabs tabs(Scene& s) {
    GameObject& ui = canvas(s, "Garage Canvas");
    return {&ui, ui.addComponent<C_C_W_menu>()};
}

// One option page as a tab: the page object with its alternatives (simple models in a row),
// a button per option handler and the Confirm button.
void pageTab(Tabs& t, const garage::PageSpec& spec) {
    Scene& s = t.ui->scene();
    // Taking the number and advancing it in one step gives each page its own place, seven to a
    // row. Tab 16 falls in column 2 of row 2, at x = 470 and y = 602.
    const int tab = t.count++;
    button(*t.ui, std::string("Tab ") + spec.className, spec.className,
           {110.0f + 180.0f * static_cast<float>(tab % 7), 690.0f - 44.0f * static_cast<float>(tab / 7)}, t.menu,
           "OpenMenu", std::string(spec.className));
    GameObject& panel = widget(*t.ui, spec.className, {640, 300}, {1280, 500});
    auto* m = panel.addComponent<Menu>();
    // The tab button above sends this same string to OpenMenu, so the button's argument and the
    // menu's name must stay equal.
    m->menuName = spec.className;
    t.menu->menus.emplace_back(m);
    GameObject& page = s.createObject(std::string(spec.className) + " Page", &panel.transform());
    // The number of alternatives comes from the highest child index any handler names, not from
    // the number of handlers, since several may share a child. Handlers for children 0, 2 and 2
    // give three alternatives; a page with no handlers gets none.
    int children = 0;
    for (const garage::PageHandler& h : spec.handlers) children = std::max(children, h.child + 1);
    for (int i = 0; i < children; ++i) {
        GameObject& alt = s.createObject(std::string(spec.className) + " Option " + std::to_string(i + 1), &page.transform());
        auto* r = alt.addComponent<MeshRenderer>();
        // Even alternatives are long boxes and odd ones standing capsules, so neighbours are easy
        // to tell apart.
        r->primitive = i % 2 ? PrimitiveType::Capsule : PrimitiveType::Cube;
        r->size = i % 2 ? Vec3{0.8f, 1.8f, 0.8f} : Vec3{1.6f, 1.0f, 3.0f};
        // The remainder keeps the number between 1 and 11, so paintMaterial never returns null
        // here; the twelfth alternative starts again at paint 1.
        r->setSharedMaterial(paintMaterial(1 + i % 11));
        // This is a world position, so the alternatives stand at the same point of the stage
        // wherever the panel lies on the canvas.
        alt.transform().setPosition({0, 1, 0});
    }
    OptionPage* component = garage::addOptionPage(page, spec.className);
    int i = 0;
    for (const garage::PageHandler& h : spec.handlers) {
        // Pages that store at once receive the vehicle's name with the press, counted from 1:
        // child 2 sends "Vehicle 3". The other pages get an empty argument.
        Value arg = spec.storesAtOnce ? Value(std::string("Vehicle ") + std::to_string(h.child + 1)) : Value();
        // The handler's name is both the caption and the operation called on the page component,
        // so changing it for display would also change what the button calls. Seven buttons fit in
        // a row; the eighth starts the next one, 60 lower.
        button(panel, std::string(spec.className) + " " + h.name, h.name,
               {110.0f + 160.0f * static_cast<float>(i % 7), 160.0f - 60.0f * static_cast<float>(i / 7)}, component, h.name,
               arg);
        ++i;
    }
    button(panel, std::string(spec.className) + " Confirm", "Confirm", {1160, 40}, component, "ConfirmButton");
    // The page is hidden only once it is complete, and its alternatives and buttons go with it
    // because they are its children. Its tab button sits on the canvas, outside the panel, and so
    // stays in reach.
    panel.setActive(false);
}

// One door component serves both buttons, by build index for the main menu and by name for the
// garage. The menu button is made in any case, while the garage one depends on back.
void doors(Scene& s, GameObject& ui, bool back) {
    Component& door = garageDoor(s);
    button(ui, "Back To Menu", "Menu", {1180, 560}, &door, "OpenIndex", kMainMenuScene);
    if (back) button(ui, "Back To Garage", "Garage", {1180, 500}, &door, "OpenScene", std::string(kGarageSelection));
}

// The pages' own words in the stored language, found by their English text (the pages' and
// handlers' names stay as they are).
void pageWords(GameObject& ui) {
    auto& words = *ui.addComponent<ScreenLanguage>();
    words.table = &texts::garageTexts();
    words.Font_1 = texts::kArabicFont.name;
    words.Font_2 = texts::kWorldFont.name;
    // Only texts that already exist under the canvas can be found, which is why the scene builders
    // call pageWords as their last step.
    words.addTextsUnder(ui, {"confirm", "menu", "garage", "confirmModel", "showroom", "close"});
    // The captions are written in English when the scene is built, so each found text starts in
    // the Latin font.
    for (const ScreenLanguage::Row& r : words.rows) r.text->font = texts::kLatinFont.name;
}

// Spawner has to be default constructible and offer spec(), spawnPoint and modelTemplate. The x
// value places the model in the world, while slot places its button in the row.
template <class Spawner>
void spawner(Scene& s, GameObject& showroom, GameObject& ui, float x, int slot) {
    // The object needs its name before the component can be added to it, so a temporary Spawner is
    // made just to read the class name.
    GameObject& o = s.createObject(std::string(Spawner().spec().className), &showroom.transform());
    auto* sp = o.addComponent<Spawner>();
    GameObject& at = s.createObject("Spawn Point", &o.transform());
    at.transform().setPosition({x, 0, 6});
    sp->spawnPoint = &at.transform();
    // The lookup uses the name built by previewTemplate, the same one registerGarageContent
    // registers under, so registration has to come before this scene is built.
    sp->modelTemplate = Templates::find(previewTemplate(sp->spec().tag));
    Button& b = button(ui, std::string("Show ") + sp->spec().tag, sp->spec().tag,
                       {110.0f + 150.0f * static_cast<float>(slot), 100}, sp, "Destroy_2");
    // Second listener on the same button: the clearing call was added with the button and the
    // showing call follows it. Keep that order, so that clearing comes before the new model is
    // shown.
    b.onClick.addPersistentListener(*sp, Name(sp->spec().handler));
}

} // namespace

// The models, the showroom and the option tabs all hang on one canvas. The words are gathered at
// the end, when every button exists.
void buildGarageVehicles(Scene& s) {
    stage(s);
    Tabs t = tabs(s);
    doors(s, *t.ui, true);

    // The vehicle models: the page of ten shows the chosen one at the turntable.
    GameObject& turntable = s.createObject("Turntable");
    turntable.transform().setPosition({0, 0, 0});
    auto& models = *turntable.addComponent<CharacterSelection6>();
    models.spawnPoint = &turntable.transform();
    // Entry i here, entry i of the operation names below and entry i of characterList belong
    // together, so the two arrays must be edited as a pair. Modara stands in it twice and both
    // entries find the same template; the last button gets " 2" added to its object name so the
    // two differ, while both still pass "Modara".
    const char* order[10] = {"KVC", "Mitshi", "Tundra", "Cruiser97", "Toyota27", "Toyota16", "TF", "Serlion", "Modara",
                             "Modara"};
    for (const char* tag : order) models.characterList.push_back(Templates::find(previewTemplate(tag)));
    const char* buttons[10] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    for (int i = 0; i < 10; ++i)
        button(*t.ui, std::string("Model ") + order[i] + (i == 9 ? " 2" : ""), order[i],
               {110.0f + 115.0f * static_cast<float>(i), 200}, &models, buttons[i], std::string(order[i]));
    button(*t.ui, "Model Confirm", "Confirm model", {1180, 200}, &models, "ConfirmButton");

    // A showroom of every vehicle, opened on demand: each button clears the others and shows
    // its own.
    GameObject& showroom = widget(*t.ui, "Showroom", {640, 360}, {10, 10});
    // The component sits on the canvas and merely points at the showroom, so it stays active even
    // when the showroom object is switched off.
    auto& showroomPanel = *t.ui->addComponent<ui_setactive2>();
    showroomPanel.sr = &showroom;
    button(*t.ui, "Open Showroom", "Showroom", {1180, 440}, &showroomPanel, "loadcars_menu");
    button(*t.ui, "Close Showroom", "Close", {1180, 380}, &showroomPanel, "closecars_menu");
    // Each line moves the model 4 units to the right and its button one slot along: x is -16 + 4 *
    // slot, so slot 5 stands at 4.
    spawner<insaaa_KVC>(s, showroom, showroom, -16, 0);
    spawner<insaaa_Mitshi>(s, showroom, showroom, -12, 1);
    spawner<insaaa_Cruiser97>(s, showroom, showroom, -8, 2);
    spawner<insaaa_Modara>(s, showroom, showroom, -4, 3);
    spawner<insaaa_Serlion>(s, showroom, showroom, 0, 4);
    spawner<insaaa_TF>(s, showroom, showroom, 4, 5);
    spawner<insaaa_Toyota_16>(s, showroom, showroom, 8, 6);
    spawner<insaaa_Toyota_27>(s, showroom, showroom, 12, 7);
    spawner<insaaa_Tundra>(s, showroom, showroom, 16, 8);

    pageTab(t, garage::page::CharacterSelection);
    pageTab(t, garage::page::CharacterSelection5);
    pageTab(t, garage::page::KVC_Guns_List);
    pageTab(t, garage::page::cruser1997_Guns_List);
    pageWords(*t.ui);
}

// The order of this list decides the tab places. Its 17 pages fill two rows of seven and three
// places of a third.
void buildGarageGuns(Scene& s) {
    stage(s);
    Tabs t = tabs(s);
    doors(s, *t.ui, true);
    for (const garage::PageSpec* p :
         {&garage::page::Toyota_16_Guns_Listt, &garage::page::Toyota_1997_Guns_Listt, &garage::page::Toyota_2013_Guns_Listt,
          &garage::page::Toyota_24_2006_Guns_Listt, &garage::page::Toyota_24_Serlion_M, &garage::page::KVC_Guns_Listt,
          &garage::page::Modara_Guns_Listt, &garage::page::Mtishi_Guns_Listt, &garage::page::Toyota_24_next,
          &garage::page::Toyota_271_next, &garage::page::Toyota_272_next, &garage::page::KVC_next,
          &garage::page::KVC_next1, &garage::page::Modara_next, &garage::page::Mtishi_next, &garage::page::Pickup_next,
          &garage::page::Serlion_next})
        pageTab(t, *p);
    pageWords(*t.ui);
}

// Nine pages make one full row of tabs and two places of the next.
void buildGarageFinal(Scene& s) {
    stage(s);
    Tabs t = tabs(s);
    doors(s, *t.ui, true);
    for (const garage::PageSpec* p :
         {&garage::page::Toyota1997_next, &garage::page::Toyota1997_next1, &garage::page::Toyota_24_next1,
          &garage::page::Toyota_271_next1, &garage::page::Toyota_272_next1, &garage::page::Modara_next1,
          &garage::page::Mtishi_next1, &garage::page::Pickup_next1, &garage::page::Serlion_next1})
        pageTab(t, *p);
    // The soldier models of the garage: the preview spawner keeps one.
    GameObject& soldiers = s.createObject("Soldier Preview");
    auto* sp = soldiers.addComponent<insaaa_Characters123>();
    sp->spawnPoint = &soldiers.transform();
    // The name follows the pattern registerGarageContent uses for the characters, "Garage " and
    // then the tag, so the tag in this lookup is player1.
    sp->modelTemplate = Templates::find("Garage player1");
    pageWords(*t.ui);
}

// Run this before any garage scene is loaded: the scene builders look their templates up by name
// while they run, and the build list is what ties each builder to its index and name.
void registerGarageContent() {
    // The lambda captures the tag by value because it may run long after the loop variable is
    // gone. Each model is tagged with it, so a spawned preview can be recognised by its vehicle.
    for (const char* tag : names::tag::garageVehicles)
        Templates::add(previewTemplate(tag), [tag](GameObject& root) {
            root.setTag(tag);
            auto* r = root.addComponent<MeshRenderer>();
            r->primitive = PrimitiveType::Cube;
            r->size = {2.0f, 1.6f, 4.6f};
            // Half of the height 1.6, so the box stands on its origin instead of sinking halfway
            // below it. The soldier's 0.9 below is half of 1.8 for the same reason.
            r->center = {0, 0.8f, 0};
            r->setSharedMaterial(paintMaterial(2));
        });
    for (const char* tag : names::tag::garageCharacters)
        Templates::add(std::string("Garage ") + tag, [tag](GameObject& root) {
            root.setTag(tag);
            auto* r = root.addComponent<MeshRenderer>();
            r->primitive = PrimitiveType::Capsule;
            r->size = {0.6f, 1.8f, 0.6f};
            r->center = {0, 0.9f, 0};
        });
    fitGarageChoicesOnBattleVehicles();
    // Each scene is recorded with both an index and a name, and GarageDoor can open it by either.
    BuildList::set(kGarageSelectionScene, kGarageSelection, buildGarageSelection);
    BuildList::set(kGarageVehiclesScene, kGarageVehicles, buildGarageVehicles);
    BuildList::set(kGarageGunsScene, kGarageGuns, buildGarageGuns);
    BuildList::set(kGarageFinalScene, kGarageFinal, buildGarageFinal);
}

} // namespace kv::content
