// "Selection 2-1", the garage proper: the preview soldier and vehicle under three cameras, and
// tabs for the vehicle (car picker), its heavy weapon, its paint, the soldier's look and the
// shop with its rewarded advert. A door button goes back to the main menu, another browses
// more vehicles in the next garage scene.
#include "content/GarageContent.h"

#include <string>

#include "battle/names.h"
#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/C_C_W_menu.h"
#include "garage/CarPicker.h"
#include "garage/Character.h"
#include "garage/MainMenu.h"
#include "garage/ShowHidePanel.h"
#include "garage/character_cars_weapon_custom.h"
#include "localisation/Fonts.h"
#include "localisation/ScreenLanguage.h"
#include "localisation/Texts.h"
#include "services/Kv_InstatialAd.h"

namespace kv::content {

namespace {

} // namespace

// Opens another scene by name or build index from a button.
class GarageDoor : public Component {
    KV_OPERATIONS(GarageDoor)
public:
    // A scene that cannot be loaded does no more than leave a warning with its name in the log;
    // the player sees no message from here.
    void OpenScene(std::string name) {
        if (!world().loadScene(name)) Log::warning("there is no scene \"" + name + "\"");
    }
    void OpenIndex(int index) {
        if (!world().loadScene(index)) Log::warning("there is no scene at index " + std::to_string(index));
    }
};
// Buttons reach these methods by the strings given here, so renaming one means changing the button
// calls that use it, in this scene and in the browsing scenes too.
void GarageDoor::describe(Operations<GarageDoor>& ops) {
    ops.message("OpenScene", &GarageDoor::OpenScene);
    ops.message("OpenIndex", &GarageDoor::OpenIndex);
}

// Every call creates another door object, so a scene should call once and keep the result. Callers
// receive it as a plain Component and wire buttons to it by operation name, without knowing the
// class.
Component& garageDoor(Scene& s) { return *s.createObject("Garage Door").addComponent<GarageDoor>(); }

namespace {

// The pointer is not checked, so pass only objects that have a RectTransform, such as those made
// by checkMark.
RectTransform& rectOf(GameObject& o) { return *o.getComponent<RectTransform>(); }

// A small picture on a button (a lock, a "selected" mark).
GameObject& badge(GameObject& parent, const std::string& name, Color c) {
    GameObject& m = widget(parent, name, {0, 0}, {24, 24});
    auto* image = m.addComponent<Image>();
    image->color = c;
    image->raycastTarget = false; // the button under it still takes the press
    return m;
}

// A check mark the screens move onto the chosen button: it stretches over the button, less the
// offsets they give it.
GameObject& checkMark(GameObject& parent, const std::string& name) {
    GameObject& m = widget(parent, name, {0, 0}, {0, 0});
    // Anchors at opposite corners tie the mark's size to its parent, so one mark fits the large
    // grid buttons and the small square ones alike.
    m.getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    auto* image = m.addComponent<Image>();
    image->color = {0.2f, 0.9f, 0.3f, 0.45f};
    image->raycastTarget = false;
    return m;
}

// A button in a grid of the panel: column and row from the top left.
Button& gridButton(GameObject& panel, const std::string& name, const std::string& caption, int col, int row,
                   Component* target = nullptr, const char* op = nullptr, Value arg = {}) {
    // Columns are 215 apart and rows 70 apart, counted from 0: column 3 of row 1 lies at x = 815
    // and y = 490. Without a target the button is made with no operation wired to it.
    return button(panel, name, caption, {170.0f + 215.0f * static_cast<float>(col), 560.0f - 70.0f * static_cast<float>(row)},
                  target, op, std::move(arg));
}

// The name doubles as the key that OpenMenu is given, so it has to equal the string its tab button
// passes. The panel is hidden at once and everything added to it afterwards is built inside an
// inactive parent.
GameObject& menuPanel(GameObject& canvasObject, C_C_W_menu& tabs, const std::string& name) {
    GameObject& p = widget(canvasObject, name, {640, 360}, {1280, 720});
    auto* menu = p.addComponent<Menu>();
    menu->menuName = name;
    tabs.menus.emplace_back(menu);
    p.setActive(false);
    return p;
}

// The cameras are made switched off. MainMenu receives all three, and the tab buttons call its
// camera operations.
GameObject& camera(Scene& s, const std::string& name, Vec3 at) {
    GameObject& c = s.createObject(name);
    c.addComponent<Camera>();
    c.transform().setPosition(at);
    c.setActive(false);
    return c;
}

} // namespace

// The order matters in a few places: the customisation screen must exist before the weapon, paint
// and soldier tabs wire buttons to it, the car picker before the weapon tab adds to its list, and
// the language components come last because they refer to captions already built.
void buildGarageSelection(Scene& s) {
    GameObject& light = s.createObject("Light");
    light.addComponent<Light>()->type = LightType::Directional;
    GameObject& carCam = camera(s, "Car Camera", {0, 3, -9});
    // Only this one of the three cameras carries the main camera tag.
    carCam.setTag(names::tag::MainCamera);
    GameObject& soldierCam = camera(s, "Character Camera", {-4, 1.6f, -3});
    GameObject& weaponCam = camera(s, "Weapon Camera", {0, 3, -4});

    // The preview soldier: dressed by the customisation screen.
    GameObject& soldier = s.createObject("Preview Soldier");
    soldier.setTag(names::tag::garageCharacters[0]);
    soldier.transform().setPosition({-4, 0, 0});
    GameObject& screenObject = s.createObject("Customisation");
    // The screen has an object of its own instead of sitting on the soldier. It also serves as the
    // SoldierLook that buildSoldierLook fills, so the lists its buttons work on hold the parts of
    // this very soldier.
    auto& screen = *screenObject.addComponent<character_cars_weapon_custom>();
    buildSoldierLook(soldier, screen);

    GameObject& ui = canvas(s, "Garage Canvas");
    Component* doors = &garageDoor(s);
    auto& tabs = *ui.addComponent<C_C_W_menu>();
    auto& menu = *ui.addComponent<MainMenu>();
    menu.CarCamera = &carCam;
    menu.CharacterCamera = &soldierCam;
    menu.WeaponCamera = &weaponCam;
    menu.xpos1 = 0, menu.ypos1 = 2.6f, menu.zpos1 = -3.5f;
    menu.xpos = 0, menu.ypos = 3.2f, menu.zpos = -4.5f;

    GameObject& vehicles = menuPanel(ui, tabs, "Vehicles");
    GameObject& weapons = menuPanel(ui, tabs, "Weapons");
    GameObject& paints = menuPanel(ui, tabs, "Paint");
    GameObject& look = menuPanel(ui, tabs, "Soldier");
    GameObject& shop = menuPanel(ui, tabs, "Shop");
    // The vehicles panel is handed over twice, as the main panel and as the cars panel.
    menu.main = &vehicles;
    menu.Cars = &vehicles;
    menu.Character = &look;

    // These names must match the panel names above, and each camera below belongs to the tab at
    // the same index. Paint uses the car camera because the paint is seen on the vehicle.
    const char* tabNames[] = {"Vehicles", "Weapons", "Paint", "Soldier", "Shop"};
    const char* tabCameras[] = {"carcamera", "weaponcamera", "carcamera", "charactercamera", "charactercamera"};
    Button* tabShop = nullptr;
    Text* tabCaptions[5] = {};
    for (int i = 0; i < 5; ++i) {
        Button& b = button(ui, std::string("Tab ") + tabNames[i], tabNames[i], {140.0f + 200.0f * static_cast<float>(i), 680},
                           &tabs, "OpenMenu", std::string(tabNames[i]));
        // A tab press makes two separate calls, one that opens the panel and one that moves to its
        // camera. A tab without the second would leave the previous camera on.
        b.onClick.addPersistentListener(menu, Name(tabCameras[i]));
        // The shop tab is kept apart because its caption takes its words from another table than
        // the other four, as the rows at the end show.
        if (i == 4) tabShop = &b;
        tabCaptions[i] = b.gameObject().getComponentInChildren<Text>(true);
    }
    Button& toMenu = button(ui, "Back To Menu", "Back", {1180, 680}, doors, "OpenIndex", kMainMenuScene);
    addGarageTip(ui);

    // The vehicle tab: the car picker's eight buttons, and the way to browse more vehicles.
    auto& picker = *vehicles.addComponent<CarPicker>();
    // Car i goes to column i % 4 and row i / 4, so the sixth car, i = 5, stands in column 1 of row
    // 1. Carsbuttons keeps the order of kPickableCars, so one index serves both.
    for (int i = 0; i < 8; ++i) {
        const garage::PickableCar& car = garage::kPickableCars[i];
        Button& b = gridButton(vehicles, std::string("Car ") + car.carModel, car.carModel, i % 4, i / 4, &picker,
                               car.operation);
        picker.Carsbuttons.emplace_back(&b.transform());
    }
    GameObject& carMark = checkMark(vehicles, "Car Check Mark");
    // The picker receives the same mark twice, as a transform to move to another button and as a
    // rectangle to fit there.
    picker.CheckMark = &carMark.transform();
    picker.CheckMarksRT = &rectOf(carMark);
    auto& selector = *vehicles.addComponent<CarSelector>();
    GameObject& first = s.createObject("Preview Pickup");
    first.transform().setPosition({0, 0, 0});
    GameObject& second = s.createObject("Preview Four By Four");
    second.transform().setPosition({0, 0, 0});
    // Both previews have the same shape and stand at the origin, so only the paint, 1 or 3, tells
    // them apart.
    for (GameObject* o : {&first, &second}) {
        auto* r = o->addComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Cube;
        r->size = {2.0f, 1.6f, 4.6f};
        r->center = {0, 0.8f, 0};
        r->setSharedMaterial(paintMaterial(o == &first ? 1 : 3));
    }
    selector.sr = &first;
    selector.tf = &second;
    gridButton(vehicles, "Show Pickup", "Pickup", 0, 3, &selector, "loadSr");
    gridButton(vehicles, "Show Four By Four", "4x4", 1, 3, &selector, "loadtf");
    gridButton(vehicles, "More Vehicles", "More vehicles", 3, 3, &selector, "ConfirmButton");

    // Marks 0-8 and their rectangles (mark 6 is not used; rectangle 5 neither).
    const char* markNames[9] = {"Face Mark", "Headgear Mark", "Beard Mark", "Sunglasses Mark", "Body Skin Mark",
                                "Moustache Mark", "Spare Mark", "Paint Mark", "Weapon Mark"};
    // The index of a mark is also its index in screen.CheckMarks. The three arrays here must
    // therefore change together, and the parents decide in which panel a mark starts: 0 to 6 with
    // the soldier, 7 with the paint, 8 with the weapons.
    GameObject* marks[9];
    GameObject* markParents[9] = {&look, &look, &look, &look, &look, &look, &look, &paints, &weapons};
    for (int i = 0; i < 9; ++i) {
        marks[i] = &checkMark(*markParents[i], markNames[i]);
        screen.CheckMarks.emplace_back(&marks[i]->transform());
    }
    // The moustache itself is built switched off in buildSoldierLook, so its mark starts off too.
    marks[5]->setActive(false);
    // This list skips mark 5 and holds null in place of mark 6, so after index 4 it runs one
    // behind CheckMarks. Rectangle 5 is null, 6 belongs to the paint mark (7) and 7 to the weapon
    // mark (8). Code that uses both lists must not assume equal indices.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8}) screen.CheckMarksRT.emplace_back(i == 6 ? nullptr : &rectOf(*marks[i]));

    // The heavy-weapon tab: each button is named by the weapon it stores; the car picker shows
    // those that fit the chosen vehicle.
    for (int i = 0; i < 8; ++i) {
        // Each button enters two lists at the same index: the screen keeps its transform for the
        // check mark, and the picker keeps the object to show or hide it.
        const garage::HeavyWeaponButton& w = garage::kHeavyWeapons[i];
        Button& b = gridButton(weapons, w.name, w.name, i % 4, i / 4, &screen, w.operation);
        screen.WeaponButtons.emplace_back(&b.transform());
        picker.WeaponsButtons.emplace_back(&b.gameObject());
    }
    // The paint tab: paint n passes its own number.
    for (int i = 0; i < 11; ++i) {
        const std::string n = std::to_string(i + 1);
        // Paint 4 calls "skin4" with the argument 4. The operation name comes from a temporary
        // string that lives only until this call ends, so the pointer must not be kept beyond it.
        Button& b = gridButton(paints, "Paint " + n, "Paint " + n, i % 4, i / 4, &screen, ("skin" + n).c_str(), i + 1);
        screen.CarsSkinButtons.emplace_back(&b.transform());
    }
    // The soldier tab: one row per group.
    struct Row {
        const char* name;
        const char* op;
        int count;
        // Points at the screen's own list, so the loop below fills that list directly and no
        // copying back is needed.
        std::vector<Ref<Transform>>* buttons;
    };
    // The operation is a prefix to which the button's number is added, so the seventh headgear
    // button calls "characters_2items7". The first four counts are one higher than the number of
    // parts buildSoldierLook makes (3, 21, 3 and 3), while the five body skins match its five
    // materials.
    const Row rows[] = {{"Face", "character_", 4, &screen.buttonsitems_1},
                        {"Headgear", "characters_2items", 22, &screen.buttonsitems_2},
                        {"Beard", "characters_3items", 4, &screen.buttonsitems_3},
                        {"Sunglasses", "characters_4items", 4, &screen.buttonsitems_4},
                        {"Body Skin", "bodySkin", 5, &screen.buttonsitems_5}};
    int line = 0;
    for (const Row& r : rows) {
        for (int i = 0; i < r.count; ++i) {
            const std::string n = std::to_string(i + 1);
            // Eleven small buttons fit on a line; the twelfth of a group goes back to the left
            // edge, 56 lower.
            GameObject& w = widget(look, std::string(r.name) + " " + n, {120.0f + 52.0f * static_cast<float>(i % 11),
                                                                         600.0f - 56.0f * static_cast<float>(line + i / 11)},
                                   {48, 48});
            w.addComponent<Image>();
            auto* b = w.addComponent<Button>();
            b->onClick.addPersistentListener(screen, Name(std::string(r.op) + n));
            label(w, "Text", n, {24, 24});
            r.buttons->emplace_back(&w.transform());
        }
        line += (r.count + 10) / 11;
    }

    // The shop: its three soldier previews are its children.
    GameObject& shopObject = s.createObject("Shop Previews", &shop.transform());
    auto& store = *shopObject.addComponent<Character>();
    for (int i = 0; i < 3; ++i) {
        GameObject& p = s.createObject("Shop Soldier " + std::to_string(i + 1), &shopObject.transform());
        auto* r = p.addComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Capsule;
        r->size = {0.6f, 1.8f, 0.6f};
        p.transform().setPosition({4.0f, 1.0f, 0});
    }
    // The balance under its caption.
    label(shop, "Money Caption", "Money", {1100, 600});
    // The store keeps this label so that it can write the balance into it; "0$" is only the text
    // it is built with.
    store.Money = &label(shop, "Money", "0$", {1100, 560});
    const char* skinOps[3] = {"one", "two", "three"};
    // The store has three separate fields for these marks. Pointers to them let the loop below set
    // each one by index.
    Ref<GameObject>* trueMarks[3] = {&store.true1, &store.true2, &store.true3};
    for (int i = 0; i < 3; ++i) {
        Button& b = gridButton(shop, "Soldier " + std::to_string(i + 1), i == 0 ? "Soldier 1" : "Soldier " + std::to_string(i + 1) + " (500$)",
                               i, 0, &store, skinOps[i]);
        GameObject& mark = badge(b.gameObject(), "Selected", {0.2f, 0.9f, 0.3f, 1});
        mark.setActive(false);
        *trueMarks[i] = &mark;
        // Soldier 1 has no price and gets no lock, so the lock list is one behind the buttons:
        // element 0 belongs to soldier 2 and element 1 to soldier 3.
        if (i > 0) {
            GameObject& lock = badge(b.gameObject(), "Lock", {0.8f, 0.2f, 0.2f, 1});
            store.characterskinlock.emplace_back(&lock);
        }
    }
    // The paints start in row 1, under the soldiers; the last one, i = 7, stands in column 3 of
    // row 2.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i + 1);
        Button& b = gridButton(shop, "Shop Paint " + n, i < 3 ? "Paint " + n : "Paint " + n + " (100$)", i % 4, 1 + i / 4,
                               &store, ("skin" + n).c_str(), i + 1);
        GameObject& mark = badge(b.gameObject(), "Selected", {0.2f, 0.9f, 0.3f, 1});
        mark.setActive(false);
        store.carskinTrue.emplace_back(&mark);
        // The first three paints have no price and no lock. In carskinlock, paint n is therefore
        // element n - 4, while in carskinTrue it is element n - 1: paint 4 is element 0 of the
        // first and element 3 of the second.
        if (i >= 3) {
            GameObject& lock = badge(b.gameObject(), "Lock", {0.8f, 0.2f, 0.2f, 1});
            store.carskinlock.emplace_back(&lock);
        }
    }
    GameObject& buy = widget(shop, "Buy Panel", {640, 200}, {600, 120});
    buy.addComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.9f};
    label(buy, "Text", "Not enough money: watch an advert", {300, 80});
    // Closing goes through the store, which holds the panel in buy, instead of acting on the panel
    // directly.
    button(buy, "Close Buy Panel", "OK", {300, 30}, &store, "closeBuy");
    buy.setActive(false);
    store.buy = &buy;
    auto& advert = *shop.addComponent<Kv_InstatialAd>();
    // The advert knows the store, and its button below calls the advert, so a press on "Get Money"
    // goes through the advert component and not straight to the store.
    advert._Charater = &store;
    Button& get = gridButton(shop, "Get Money", "Get 50$", 3, 0, &advert, "OnGetMorePointsClicked");
    advert.BtnReward = &get;
    Button& shopBack = button(shop, "Shop Back", "Back", {140, 300}, &tabs, "OpenMenu", std::string("Vehicles"));
    // Going back needs the same two calls as the Vehicles tab. Opening the panel alone would leave
    // the shop's character camera in use.
    shopBack.onClick.addPersistentListener(menu, Name("carcamera"));

    // The shop's words in the stored language: its tab, its way back and the way to the menu
    // (rows of the main menu's table); the advert button writes its own label, in the same font.
    auto& language = *ui.addComponent<ScreenLanguage>();
    // A ScreenLanguage works from one table, so the canvas carries two of them: this one for the
    // main menu's rows and a second, below, for the garage's own words.
    language.table = &texts::mainMenuTexts();
    language.Font_1 = texts::kArabicFont.name;
    language.Font_2 = texts::kWorldFont.name;
    auto caption = [](Button& b) { return Ref<Text>(b.gameObject().getComponentInChildren<Text>(true)); };
    // Each row ties a caption to its key in the table. These three must stay out of the second
    // component, or two tables would compete for the same text.
    language.rows = {{caption(toMenu), "44"}, {caption(*tabShop), "45"}, {caption(shopBack), "46"}};
    language.fontOnly = {caption(get)};
    // The garage's own words: its tabs and buttons.
    auto& words = *ui.addComponent<ScreenLanguage>();
    words.table = &texts::garageTexts();
    words.Font_1 = texts::kArabicFont.name;
    words.Font_2 = texts::kWorldFont.name;
    const char* tabKeys[] = {"vehicles", "weapons", "paint", "soldier"};
    // Stops at four because the shop's tab already has its row above.
    for (int i = 0; i < 4; ++i)
        words.rows.push_back({Ref<Text>(tabCaptions[i]), tabKeys[i]});
    // Finds a child by the exact object name it was built with and uses the result unchecked, so
    // renaming one of those buttons or labels means renaming it here as well.
    auto named = [&](GameObject& parent, const char* name) {
        return Ref<Text>(parent.transform().find(name)->gameObject().getComponentInChildren<Text>(true));
    };
    words.rows.push_back({named(vehicles, "More Vehicles"), "moreVehicles"});
    words.rows.push_back({named(buy, "Text"), "notEnoughMoney"});
    words.rows.push_back({named(buy, "Close Buy Panel"), "ok"});
    // The grids' captions and the balance's, found by their English words.
    std::vector<std::string> captions = {"soldier1", "soldier2Price", "soldier3Price", "pickup", "fourByFour", "money"};
    // The paint tab uses the plain names of all eleven paints. The shop shares the first three of
    // them and needs the priced form just for paints 4 to 8.
    for (int n = 1; n <= 11; ++n) captions.push_back("paint" + std::to_string(n));
    for (int n = 4; n <= 8; ++n) captions.push_back("paint" + std::to_string(n) + "Price");
    // The views refer to the strings in captions, which therefore has to outlive this call. The
    // grids must be complete by now, as the search covers what is already under the canvas.
    words.addTextsUnder(ui, std::vector<std::string_view>(captions.begin(), captions.end()));

    // Runs after the rows are complete, so that those found by addTextsUnder get their font too.
    // The captions were all built in English, hence the Latin font to begin with.
    for (ScreenLanguage* l : {&language, &words}) {
        for (const ScreenLanguage::Row& r : l->rows) r.text->font = texts::kLatinFont.name;
        for (const Ref<Text>& t : l->fontOnly) t->font = texts::kLatinFont.name;
    }
}

} // namespace kv::content
