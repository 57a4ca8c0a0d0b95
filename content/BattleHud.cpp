// The battle screen's control sets under the object tagged "UiControll", and the pause and
// settings menu, the small and big maps, the compass and the camp marker.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle/GameManagerUI.h"
#include "battle/GameQuality.h"
#include "battle/FadingGroup.h"
#include "battle/Level_z.h"
#include "battle/LoadingBar.h"
#include "battle/LoadingModal.h"
#include "battle/Pause.h"
#include "battle/Pause1.h"
#include "battle/SlowMotion.h"
#include "battle/Loading_Scen.h"
#include "battle/quit.h"
#include "battle/Destroy.h"
#include "battle/TimedObjectDestroyer.h"
#include "battle/destroy0.h"
#include "battle/names.h"
#include "content/BattleContent.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenLookPad.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "garage/OptionPage.h"
#include "hud/ArmyIndector.h"
#include "hud/Compass.h"
#include "hud/MiniMap.h"
#include "hud/MiniMapCameraS.h"
#include "hud/UiControll.h"
#include "hud/audio_manager.h"
#include "hud/minimapSize.h"
#include "hud/ui.h"
#include "localisation/mapLanguage.h"

namespace kv::content::hud {

namespace {

// A full-screen panel under `parent`: its children are placed in screen pixels.
GameObject& panel(GameObject& parent, const std::string& name) { return widget(parent, name, {640, 360}, {1280, 720}); }

namespace in = names::input;

// Holds the named on-screen buttons while a finger or the mouse holds `o`.
OnScreenButton& holds(GameObject& o, std::initializer_list<const char*> inputs) {
    auto* hold = o.getComponent<OnScreenButton>();
    if (!hold) hold = o.addComponent<OnScreenButton>();
    for (const char* n : inputs) hold->buttons.emplace_back(n);
    return *hold;
}

// An on-screen control: a round picture with its caption, holding its named inputs while a
// finger or the mouse holds it.
GameObject& control(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                    std::initializer_list<const char*> inputs) {
    Button& b = button(parent, name, caption, at);
    b.gameObject().getComponent<RectTransform>()->setSizeDelta({110, 110});
    b.gameObject().getComponent<Image>()->sprite = "round button";
    holds(b.gameObject(), inputs);
    return b.gameObject();
}

// A pedal: the named axis reads `value` while it is held.
GameObject& pedal(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at, const char* axis,
                  float value) {
    GameObject& o = control(parent, name, caption, at, {});
    o.getComponent<OnScreenButton>()->axes.push_back({Name(axis), value});
    return o;
}

// A stick picture: dragging on it sets the axes.
GameObject& stick(GameObject& parent, const std::string& name, Vec2 at, std::initializer_list<const char*> horizontal,
                  std::initializer_list<const char*> vertical) {
    GameObject& o = picture(parent, name, at);
    auto* s = o.addComponent<OnScreenStick>();
    for (const char* n : horizontal) s->horizontal.emplace_back(n);
    for (const char* n : vertical) s->vertical.emplace_back(n);
    return o;
}

// Empty places up to `index` under `parent`, then `name` at `index` (the child at `index` when
// it is already there).
GameObject& placeAt(GameObject& parent, int index, const std::string& name) {
    Transform& t = parent.transform();
    while (t.childCount() <= index) {
        const bool last = t.childCount() == index;
        GameObject& o = parent.scene().createObject(last ? name : "Slot " + std::to_string(t.childCount()), &t);
        o.addComponent<RectTransform>();
    }
    return t.getChild(index)->gameObject();
}

} // namespace

void addControlSets(GameObject& ui) {
    auto* hud = ui.addComponent<UiControll>();

    GameObject& onFoot = panel(ui, "Player Controls");
    stick(onFoot, "Joystick", {170, 170}, {in::Horizontal}, {in::Vertical});
    control(onFoot, "Fire", "Fire", {1160, 200}, {in::Fire1});
    control(onFoot, "Jump", "Jump", {1160, 330}, {in::Jump});
    control(onFoot, "Crouch", "Crouch", {1030, 120}, {in::crouchh});
    control(onFoot, "Reload", "Reload", {1030, 250}, {in::Reload});
    control(onFoot, "Sprint", "Sprint", {330, 80}, {in::shift});
    hud->PlayerUi = &onFoot;

    GameObject& shared = panel(ui, "Controls");
    // The look pad: fingers dragged across the screen's upper middle look around, clear of the
    // buttons on both sides; the mouse passes through it to fire and looks in its own way.
    GameObject& pad = widget(shared, "Look Pad", {720, 510}, {540, 380});
    auto* padPicture = pad.addComponent<Image>();
    padPicture->color = Color(1, 1, 1, 0);
    padPicture->touchOnly = true;
    auto* look = pad.addComponent<OnScreenLookPad>();
    look->horizontal = {Name(in::MouseXLower), Name(in::MouseXLook)};
    look->vertical = {Name(in::MouseYLower), Name(in::MouseYLook)};
    control(shared, "Camera", "Camera", {1200, 640}, {in::SwitchCam});

    GameObject& gun = panel(ui, "Weapon Controls");
    control(gun, "Fire", "Fire", {1160, 200}, {in::Fire1});
    control(gun, "Leave Gun", "Leave", {1160, 450}, {in::CarWeapon});
    hud->weaponUi = &gun;

    GameObject& driving = panel(ui, "Vehicle Panels");
    stick(driving, "Steering", {170, 170}, {in::Horizantal, in::horizontal}, {});
    pedal(driving, "Throttle", "Gas", {1160, 150}, in::Vertical, 1);
    pedal(driving, "Brake", "Brake", {1030, 110}, in::Vertical, -1);
    control(driving, "Horn", "Horn", {1160, 300}, {in::horn});
    control(driving, "Lights", "Lights", {1030, 260}, {in::frontLighton});
    // The driver's seat leaves on "Drive", the seat taken from the passenger's side on
    // "EnterCar", as the keyboard's one key does.
    control(driving, "Get Out", "Out", {1160, 450}, {in::Drive, in::EnterCar});
    control(driving, "Switch Camera", "Camera", {1030, 410}, {in::SwitchCam});
    hud->carUi = &driving;
    // The window panel's place; the glass controls fill it.
    hud->GlassButtons = &placeAt(driving, kGlassPanel, "Glass Panel");

    hud->DriveButton = &control(ui, "Drive Button", "Drive", {900, 200}, {in::Drive});
    hud->CarWeapon = &control(ui, "Car Weapon Button", "Gun", {900, 330}, {in::CarWeapon});
    hud->Entercar = &control(ui, "Enter Car Button", "Enter", {770, 200}, {in::EnterCar});
    hud->Entercar->setActive(false);
    hud->HelalSet = &control(ui, "HelalSet Button", "Stretcher", {770, 330}, {in::HelalSet});

    Text& ammo = label(ui, "Ammo Show", "", {1140, 60});
    ammo.gameObject().setTag(names::tag::AmmoShow);
    hud->AmmoShow = &ammo.gameObject();
    Text& caption = label(ui, "Ammo Show Text", "Ammo", {1020, 60});
    caption.gameObject().setTag(names::tag::AmmoShowText);
    hud->AmmoShowText = &caption.gameObject();

    placeAt(ui, kPickupSlots, "Pickup Slots");
}

void addTimeKeys(GameObject& ui, bool slowMotion) {
    if (slowMotion) {
        ui.addComponent<SlowMotion>();
    } else {
        ui.addComponent<Pause>();
        ui.addComponent<Pause1>();
    }
}

void addControlInputs(GameObject& ui) {
    Transform& t = ui.transform();
    // The weapon buttons the pickups show and hide: a picture where they have none.
    const struct {
        const char* path;
        const char* caption;
        Vec2 at;
        std::initializer_list<const char*> inputs;
    } weapons[] = {{"1/13", "1", {900, 600}, {in::Weapon1, in::weapon1}}, {"1/14", "2", {1020, 600}, {in::Weapon2, in::weapon2}}};
    for (const auto& w : weapons) {
        Transform* slot = t.childAtPath(w.path);
        if (!slot) continue;
        GameObject& o = slot->gameObject();
        if (!o.getComponent<Image>()) {
            auto* r = o.getComponent<RectTransform>();
            if (!r) r = o.addComponent<RectTransform>();
            r->setAnchors({0, 0}, {0, 0});
            r->setSizeDelta({90, 90});
            r->setAnchoredPosition(w.at);
            o.addComponent<Image>()->sprite = "round button";
            label(o, "Text", w.caption, {45, 45});
        }
        holds(o, w.inputs);
    }
    if (Transform* scope = t.childAtPath("1/15")) {
        GameObject& o = scope->gameObject();
        // Left where an empty place lies (the middle of the screen), it goes beside them.
        if (auto* r = o.getComponent<RectTransform>(); r && r->anchoredPosition() == Vec2{}) {
            r->setAnchors({0, 0}, {0, 0});
            r->setSizeDelta({90, 90});
            r->setAnchoredPosition({1140, 600});
        }
        holds(o, {in::Scop});
    }
}

} // namespace kv::content::hud

namespace kv::content::hud {

namespace {

// A slider's fill: over the whole bar, drawn up to the value's place; taps go to the slider.
Image& sliderFill(GameObject& bar, Color c) {
    GameObject& o = bar.scene().createObject(bar.name() + " Fill", &bar.transform());
    auto* r = o.addComponent<RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    r->setSizeDelta({0, 0});
    auto* image = o.addComponent<Image>();
    image->color = c;
    image->raycastTarget = false;
    return *image;
}

Slider& slider(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at, float min, float max) {
    GameObject& w = widget(parent, name, at, {360, 30});
    w.addComponent<Image>()->color = Color(0.25f, 0.28f, 0.32f, 0.9f);
    auto* s = w.addComponent<Slider>();
    s->fill = &sliderFill(w, Color(0.55f, 0.7f, 0.85f, 0.95f));
    s->setMinValue(min);
    s->setMaxValue(max);
    label(parent, name + " Caption", caption, {at.x - 300, at.y});
    return *s;
}

} // namespace

void addPauseMenu(GameObject& canvas, GameObject& ui) {
    GameObject& managerObject = canvas.scene().createObject("GameManagerUI", &canvas.transform());
    auto* menu = managerObject.addComponent<GameManagerUI>();
    menu->Touchpads = {Ref<GameObject>(&ui)};

    menu->pingText = &label(canvas, kPingText, "Ping : 0", {90, 700});
    menu->fpsText = &label(canvas, kFpsText, "FPS  0", {90, 670});
    button(canvas, kPauseButton, "Pause", {640, 680}, menu, "Pause")
        .gameObject()
        .getComponent<RectTransform>()
        ->setSizeDelta({120, 50});

    GameObject& pause = panel(canvas, kPausePanel);
    pause.addComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    Button& resume = button(pause, kResumeButton, "Resume", {640, 500}, menu, "Ressume");
    button(pause, kSettingsButton, "Settings", {640, 340}, menu, "SettingssOn");
    Button& leave = button(pause, kLeaveButton, "Leave the room", {640, 260}, menu, "LeaveRoom");
    // Quitting ends the game from the battle as the menu's Quit does.
    button(pause, kQuitButton, "Quit", {640, 180}, managerObject.addComponent<quit>(), "QuitGame");
    pause.setActive(false);
    menu->PaussePanell = &pause;

    GameObject& settings = panel(canvas, kSettingsPanel);
    settings.addComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    menu->slider1 = &slider(settings, kFirstSlider, "Sensitivity", {700, 560}, 0, 1);
    menu->slider2 = &slider(settings, kLookSlider, "Camera Look", {700, 500}, 0.5f, 10);
    menu->slider3 = &slider(settings, kAimSlider, "Weapon Aim", {700, 440}, 0.5f, 10);
    for (const Ref<Slider>& s : {menu->slider1, menu->slider2, menu->slider3})
        s->onValueChanged.addPersistentListener(*menu, Name("sliderr1"));

    Text& qualityCaption = label(settings, "Quality Caption", "Game Resolution", {400, 340});
    GameObject& qualityList = widget(settings, kQualityDropdown, {700, 340}, {240, 40});
    qualityList.addComponent<Image>()->color = Color(0.25f, 0.28f, 0.32f, 0.9f);
    auto* quality = qualityList.addComponent<Dropdown>();
    quality->addOptions({" Low", " Medium", "High"});
    quality->setValueWithoutNotify(QualitySettings::getQualityLevel());
    quality->captionText = &label(qualityList, "Label", "", {120, 20});
    quality->refreshShownValue();
    qualityList.addComponent<GameQuality>()->DropDwonQuality = quality;

    // The driving-mode list sits beside the quality list, under its caption.
    Text& drivingCaption = label(settings, "Driving Mode Caption", "Driving Mode", {400, 280});
    Dropdown* driving = nullptr;
    if (Transform* t = ui.transform().find(kDrivingModeList)) {
        t->setParent(&settings.transform(), false);
        if (auto* r = t->gameObject().getComponent<RectTransform>()) r->setAnchoredPosition({700, 280});
        driving = t->gameObject().getComponent<Dropdown>();
    }
    // The sound: the battle's effects through the listener, and the music's stored level.
    auto* sound = managerObject.addComponent<audio_manager>();
    sound->Music = sound->Volume = true;
    sound->MusicSlider = &slider(settings, kMusicSlider, "Music", {700, 220}, 0, 1);
    sound->VolumeSlider = &slider(settings, kEffectsSlider, "Effects", {1000, 220}, 0, 1);
    sound->MusicSlider->onValueChanged.addPersistentListener(*sound, Name("ChangeMusic"));
    sound->VolumeSlider->onValueChanged.addPersistentListener(*sound, Name("ChangeVolume"));
    button(settings, kSettingsBackButton, "Back", {640, 160}, menu, "SettingsOFF");
    settings.setActive(false);
    menu->Settings = &settings;

    // On the manager, which is shown from the start: the panel is hidden until opened, and the
    // Ready, Resume and Leave captions are seen before it ever is.
    auto* words = managerObject.addComponent<mapLanguage>();
    Text* ready = nullptr;
    if (Transform* t = canvas.transform().find("Ready Button/Text")) ready = t->gameObject().getComponent<Text>();
    auto captionOf = [](Button& b) { return b.transform().find("Text")->gameObject().getComponent<Text>(); };
    words->GameLanguage = {Ref<Text>(ready), Ref<Text>(captionOf(resume)), Ref<Text>(captionOf(leave)),
                           Ref<Text>(&drivingCaption), Ref<Text>(&qualityCaption)};
    words->dropdownn = driving;
    words->dropdownQuality = quality;
}

namespace {

// Shows `target` offline only: online the battle's scene belongs to the room, and no player
// loads it again on their own.
class OfflineOnly : public Component {
public:
    Ref<GameObject> target;
    void awake() override {
        bool offline = true;
        names::readOffline(offline);
        if (GameObject* t = target.get(); t && !offline) t->setActive(false);
    }
};

} // namespace

void addRestartButton(GameObject& canvas) {
    Transform* pause = canvas.transform().find(kPausePanel);
    if (!pause) return;
    GameObject& panelObject = pause->gameObject();
    // The first map by its name, at once: on that map it plays the battle again from its start.
    auto* restart = panelObject.addComponent<Loading_Scen>();
    Button& b = button(panelObject, kRestartButton, "Restart", {640, 420}, restart, "LoadCurrentScene");
    panelObject.scene().createObject("Restart Offline Only", &canvas.transform()).addComponent<OfflineOnly>()->target =
        &b.gameObject();
}

} // namespace kv::content::hud

namespace kv::content::hud {

void addNavigation(Scene& s, GameObject& canvas, const std::function<Vec3(Vec3)>& at) {
    // The world map: the field's middle and, as its child, its far corner, so the small map's
    // middle is the field's and its corners the field's corners.
    GameObject& map = s.createObject(names::object::Map);
    const Vec3 middle = at({0, 0, 0});
    map.transform().setPosition(middle);
    const Vec3 reach = at({200, 0, 200}) - middle;
    s.createObject("End", &map.transform()).transform().setLocalPosition(reach);
    // The map camera: straight down over the whole field into the map picture, turned so that
    // the far corner is the picture's upper right, as it is the marker's.
    GameObject& eye = s.createObject("Minimap Camera", &map.transform());
    eye.transform().setLocalPosition({0, 150, 0});
    eye.transform().setEulerAngles({90, Mathf::Rad2Deg * std::atan2(reach.x, reach.z) - 45, 0});
    auto* lens = eye.addComponent<Camera>();
    lens->orthographic = true;
    lens->orthographicSize = std::max(std::fabs(reach.x), std::fabs(reach.z));
    lens->nearClipPlane = 1;
    lens->farClipPlane = 400;
    lens->targetTexture = kMiniMapTexture;
    lens->backgroundColor = Color(0.12f, 0.16f, 0.12f, 1);

    // The small map: a frame that clips the map picture with the marker and the 2D far corner
    // on it; the picture grows about the frame's middle as the zoom buttons enlarge it.
    GameObject& small = widget(canvas, "Small Map", {140, 140}, {240, 240});
    GameObject& frame = widget(small, "Minimap Frame", {120, 120}, {120, 120});
    frame.addComponent<Image>()->color = Color(0.05f, 0.06f, 0.08f, 0.85f);
    frame.addComponent<RectMask>();
    auto centred = [](GameObject& o, Vec2 anchor) {
        auto* r = o.getComponent<RectTransform>();
        r->setAnchors(anchor, anchor);
        r->setAnchoredPosition({0, 0});
    };
    GameObject& content = widget(frame, "Minimap Content", {0, 0}, {120, 120});
    centred(content, {0.5f, 0.5f});
    content.addComponent<RawImage>()->texture = kMiniMapTexture;
    centred(widget(content, MiniMap::kMapEnd, {0, 0}, {1, 1}), {1, 1});
    GameObject& marker = widget(content, MiniMap::kMarker, {0, 0}, {12, 12});
    centred(marker, {0.5f, 0.5f});
    marker.addComponent<Image>()->sprite = "player marker";
    auto* size = small.addComponent<minimapSize>();
    size->map = small.getComponent<RectTransform>();
    size->RawImageMiniMap = frame.getComponent<RectTransform>();
    size->Contant = content.getComponent<RectTransform>();
    size->SmallMiniMap = widget(canvas, "Small Map Place", {140, 140}, {1, 1}).getComponent<RectTransform>();
    size->BigMiniMap = widget(canvas, "Big Map Place", {640, 360}, {1, 1}).getComponent<RectTransform>();
    GameObject& zoom = widget(small, "Minimap Zoom", {120, 10}, {200, 16});
    zoom.addComponent<Image>()->color = Color(0.25f, 0.28f, 0.32f, 0.9f); // what a finger lands on
    auto* slider = zoom.addComponent<Slider>();
    slider->fill = &sliderFill(zoom, Color(0.55f, 0.7f, 0.85f, 0.95f));
    slider->setMaxValue(minimapSize::kSteps - 1);
    slider->setWholeNumbers(true);
    size->slider = slider;
    size->A = 0;
    size->B = minimapSize::kSteps - 1;
    button(small, "Zoom In", "+", {215, 215}, size, "Incrase").getComponent<RectTransform>()->setSizeDelta({40, 40});
    button(small, "Zoom Out", "-", {215, 170}, size, "Dicriase").getComponent<RectTransform>()->setSizeDelta({40, 40});
    button(small, "Open Map", "Map", {25, 215}, size, "Map").getComponent<RectTransform>()->setSizeDelta({50, 40});
    Button& close = button(canvas, "Close Map", "Close", {1180, 560}, size, "closeMap");
    size->mapComponents = {Ref<GameObject>(&close.gameObject())};

    // The full-screen map camera's switch ("MiniMapC" / "MiniMapCC"): a button beside the small
    // map opens the map screen in its place, one on the screen closes it.
    canvas.scene().createObject("Map Camera Switch", &canvas.transform()).addComponent<MiniMapCameraS>()->MiniMapPlayer =
        &small;
    control(small, "Map Camera Button", "View", {25, 170}, {in::MiniMapC}).getComponent<RectTransform>()->setSizeDelta({50, 40});
    std::vector<GameObject*> screens;
    for (GameObject* o : s.objects())
        if (o->compareTag(names::tag::MiniMapSC) && o->getComponent<RectTransform>()) screens.push_back(o);
    for (GameObject* o : screens)
        control(*o, "Close Map Camera", "Close", {o->getComponent<RectTransform>()->rect().width - 50, 30}, {in::MiniMapCC})
                .getComponent<RectTransform>()
                ->setSizeDelta({90, 50});

    GameObject& strip = widget(canvas, "Compass", {640, 640}, {480, 30});
    auto* compass = strip.addComponent<Compass>();
    compass->CompassImage = strip.addComponent<RawImage>();
    compass->CompassImage->texture = "compass";

    // The camp and its marker; the label is the battle screen's "camp" text.
    GameObject& camp = s.createObject("Camp");
    camp.transform().setPosition(at(kCampAt));
    auto* indicator = camp.addComponent<ArmyIndector>();
    indicator->offset = {0, 3, 0};
    GameObject& campMarker = widget(canvas, "Camp Marker", {640, 360}, {40, 60});
    indicator->img = campMarker.addComponent<Image>();
    indicator->img->sprite = "camp marker";
    indicator->meter = &label(campMarker, "Camp Distance", "", {20, -10});
    indicator->army = &label(campMarker, "Camp Label", "camp", {20, 70});
    // The marker and the compass only show: a tap where they lie reaches what is beneath.
    for (Graphic* g : std::initializer_list<Graphic*>{indicator->img.get(), indicator->meter.get(), indicator->army.get(),
                                                     compass->CompassImage.get()})
        g->raycastTarget = false;
}

} // namespace kv::content::hud

namespace kv::content::hud {

namespace {

// A scene's loading overlay on a canvas of its own above every other: a dark panel faded by its
// transparency, at `alpha` to begin with and letting every tap through.
GameObject& darkOverlay(Scene& s, const char* canvasName, const char* overlayName, float alpha) {
    GameObject& top = canvas(s, canvasName);
    top.getComponent<Canvas>()->sortingOrder = 100;
    GameObject& overlay = panel(top, overlayName);
    overlay.addComponent<Image>()->color = Color(0.04f, 0.05f, 0.07f, 1);
    auto* group = overlay.addComponent<CanvasGroup>();
    group->setAlpha(alpha);
    group->blocksRaycasts = false;
    overlay.addComponent<FadingGroup>();
    overlay.addComponent<LoadingModal>();
    return overlay;
}

} // namespace

// The menu's loading overlay, with the caption and the progress bar; shown through (alpha 0)
// until a load fades it in.
LoadingBar& addLoadingOverlay(Scene& s) {
    if (GameObject* existing = s.find(kLoadingOverlay))
        if (auto* loader = existing->getComponent<LoadingBar>()) return *loader;
    GameObject& overlay = darkOverlay(s, kLoadingCanvas, kLoadingOverlay, 0);
    label(overlay, "Loading Caption", "Loading...", {640, 400});
    GameObject& bar = widget(overlay, kLoadingBar, {640, 320}, {600, 24});
    bar.addComponent<Image>()->color = Color(0.25f, 0.28f, 0.32f, 1);
    auto* slider = bar.addComponent<Slider>();
    slider->interactable = false;
    slider->fill = &sliderFill(bar, Color(0.85f, 0.75f, 0.3f, 1));
    auto* loader = overlay.addComponent<LoadingBar>();
    loader->loadingScreen = &overlay;
    loader->slider = slider;
    return *loader;
}

void addLevelPage(GameObject& canvas, GameObject& menuPanel) {
    LoadingBar& loader = addLoadingOverlay(canvas.scene());

    GameObject& panelObject = panel(canvas, "Level Page Panel");
    panelObject.addComponent<Image>()->color = Color(0, 0, 0, 0.7f);
    auto* opener = panelObject.addComponent<ui>();
    opener->optionPanels = {Ref<GameObject>(&panelObject)};
    Button& levels = button(menuPanel, "Levels", "Levels", {140, 240}, opener, "openPanel", Value(&panelObject));

    GameObject& page = widget(panelObject, kLevelPage, {640, 420}, {400, 200});
    Text& first = label(page, "Level 1", "Level 1: the town", {200, 100});
    Text& second = label(page, "Level 2", "Level 2: the open field", {200, 100});
    auto* levelPage = page.addComponent<LeveL_1>();
    // Each level plays its map behind the loading overlay: the first through the loading
    // button, the second through a loader that loads its map as it is shown.
    button(first.gameObject(), kLevelPlay[0], "Play", {80, -60}, &loader, "LoadLevel", Value(names::scene::Map1));
    GameObject& secondLoader = canvas.scene().createObject("Level 2 Loader", &loader.gameObject().transform());
    auto* z = secondLoader.addComponent<Level_z>();
    z->sceneIndex = names::scene::Map2;
    z->loadingScreen = loader.loadingScreen;
    z->slider = loader.slider;
    secondLoader.setActive(false);
    button(second.gameObject(), kLevelPlay[1], "Play", {80, -60}, opener, "openPanel", Value(&secondLoader));
    button(panelObject, "Level Previous", "<", {360, 420}, levelPage, "ToggleFalse")
        .getComponent<RectTransform>()
        ->setSizeDelta({60, 60});
    button(panelObject, "Level Next", ">", {920, 420}, levelPage, "ToggleTrue").getComponent<RectTransform>()->setSizeDelta({60, 60});
    button(panelObject, "Level Confirm", "Confirm", {640, 260}, levelPage, "ConfirmButton");
    // Closing opens nothing but the menu's own button, which is shown already.
    button(panelObject, "Level Close", "Close", {140, 80}, opener, "openPanel", Value(&levels.gameObject()));
    panelObject.setActive(false);
}

} // namespace kv::content::hud

namespace kv::content::hud {

namespace {

// Fades the battle's overlay away as the battle opens: the screen comes up from the dark the
// menu's loading overlay left it in.
class OpeningFade : public Component {
public:
    void start() override {
        if (auto* overlay = getComponent<LoadingModal>()) overlay->FadeOut();
    }
};

} // namespace

void addOpeningFade(Scene& s) {
    // Dark from the first frame; every tap goes through it to the battle screen below.
    GameObject& overlay = darkOverlay(s, kOpeningCanvas, kOpeningOverlay, 1);
    overlay.getComponent<CanvasGroup>()->interactable = false;
    overlay.addComponent<OpeningFade>();
}

} // namespace kv::content::hud

namespace kv::content::hud {

void addBattleTip(GameObject& canvas) {
    // A card, itself a button: a tap on it puts it away, its close button too, and it goes by
    // itself ten seconds after the battle opens.
    Button& card = button(canvas, kBattleTip, "", {640, 290}, nullptr, nullptr);
    GameObject& o = card.gameObject();
    o.getComponent<RectTransform>()->setSizeDelta({560, 56});
    o.getComponent<Image>()->color = Color(0.05f, 0.07f, 0.1f, 0.8f);
    Text& words = *o.getComponentInChildren<Text>(true);
    words.gameObject().getComponent<RectTransform>()->setAnchoredPosition({260, 28});
    words.gameObject().getComponent<RectTransform>()->setSizeDelta({500, 56});
    words.text = "Tap Ready to begin. Walk up to a truck to drive it or man its gun.";
    words.fontSize = 18;
    auto* self = o.addComponent<destroy0>();
    card.onClick.addPersistentListener(*self, Name("destroy"));
    o.addComponent<TimedObjectDestroyer>()->lifeTime = 10;
    auto* remover = o.addComponent<Destroy>();
    remover->objectToDestroy = &o;
    button(o, kBattleTipClose, "X", {535, 28}, remover, "DestroyObject").getComponent<RectTransform>()->setSizeDelta({40, 40});
}

} // namespace kv::content::hud
