// The game as drawn in a real window on a virtual X display: the menu's buttons where their
// rectangles are, clicks and keys sent as the window system's own events, the battle's colours
// where the camera projects the soldier and a vehicle, a resized window, texts of the nine
// languages, the Arabic menu mirrored and every language drawn in its own font, masks and
// transparency groups, an on-screen button held by the mouse and the look pad by a finger, and
// two fingers walking and firing at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/DesktopControls.h"
#include "battle/names.h"
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/window/gl/GlRenderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"
#include "combat/Weapon.h"
#include "engine/physics/Rigidbody.h"
#include "hud/UiControll.h"
#include "pickup/HaveWeapon.h"
#include "pickup/weaponPick.h"
#include "tests/support/XvfbDisplay.h"

using namespace kv;

namespace {

struct Pixel {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.running()) << "Xvfb could not be started";
        Settings::openInMemory();
        content::registerAll();
        std::string error;
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        window = Window::open(o, error);
        ASSERT_TRUE(window) << error;
        window->setBindings(app::desktopControls());
        world = std::make_unique<World>();
        scope = std::make_unique<WorldScope>(*world);
    }
    void TearDown() override {
        scope.reset();
        world.reset();
        window.reset();
    }

    // One frame as the game's loop runs it: events, the world, the picture (read back after
    // the last of `n` frames).
    void frames(int n, bool draw = true) {
        for (int i = 0; i < n; ++i) {
            window->pollEvents();
            world->frame(1.0f / 60.0f);
            if (!draw) continue;
            window->render();
            if (i == n - 1) pixels = window->renderer().readPixels(window->width(), window->height());
            window->present();
        }
    }
    void frame() { frames(1); }
    // Screen points count from the lower-left corner.
    Pixel at(float x, float y) const {
        int px = static_cast<int>(x), py = window->height() - 1 - static_cast<int>(y);
        px = std::clamp(px, 0, window->width() - 1);
        py = std::clamp(py, 0, window->height() - 1);
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(window->width()) + static_cast<std::size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool near(Pixel p, Color c, int tolerance = 6) {
        return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
               std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
               std::abs(p.b - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
    }
    // Bright pixels (text ink) inside a rectangle.
    int ink(const Rect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                Pixel p = at(static_cast<float>(x), static_cast<float>(y));
                if (p.r > 150 && p.g > 150 && p.b > 150) ++n;
            }
        return n;
    }
    // A press and release of the primary mouse button at a screen point, as the window system
    // sends them.
    void click(Vec2 screen) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(w);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = window->height() - 1 - static_cast<int>(screen.y);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // The primary mouse button alone going down or up at a screen point.
    void mouse(Vec2 screen, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = window->height() - 1 - static_cast<int>(screen.y);
        SDL_PushEvent(&e);
    }
    // A finger going down, moving or lifting at a screen point.
    void touch(Uint32 type, Vec2 screen, SDL_FingerID finger = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = screen.x / static_cast<float>(window->width());
        e.tfinger.y = 1 - screen.y / static_cast<float>(window->height());
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }
    Rect rectOf(const char* name) {
        GameObject* o = world->scene().find(name);
        EXPECT_TRUE(o) << name;
        return o ? o->getComponent<RectTransform>()->worldRect() : Rect();
    }
    // The main menu, once its loading screen has made way for it.
    void openMenu() {
        ASSERT_TRUE(world->loadSceneNow(0));
        for (int i = 0; i < 5 * 60 && !world->scene().find("Offline"); ++i) frames(1, false);
        frames(2);
        ASSERT_TRUE(world->scene().find("Offline"));
    }
    void startBattle() {
        openMenu();
        click(rectOf("Offline").center());
        frames(2);
        click(rectOf("Start").center());
        // The loading overlay fades in over the menu, then the battle fades in from its dark.
        for (int i = 0; i < 120 && world->scene().buildIndex() != 2; ++i) frames(1, false);
        ASSERT_EQ(world->scene().buildIndex(), 2);
        for (int i = 0; i < 120 && world->scene().find("Opening Overlay"); ++i) frames(1, false);
        frames(3);
    }

    test::XvfbDisplay display;
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    std::unique_ptr<WorldScope> scope;
    std::vector<std::uint8_t> pixels;
};

const Color kButton{0.13f, 0.17f, 0.22f, 1};
const Color kMenuSky{0.19f, 0.30f, 0.47f, 1};

TEST_F(WindowTest, MainMenuDrawsItsButtonsAtTheirRectangles) {
    openMenu();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    for (const char* name : {"Offline", "Online", "Garage"}) {
        const Rect r = rectOf(name);
        ASSERT_GT(r.width, 100) << name;
        // Just inside each corner: the button; just outside: the camera's background.
        for (Vec2 inside : {Vec2{r.x + 3, r.y + 3}, Vec2{r.xMax() - 4, r.yMax() - 4}}) {
            Pixel p = at(inside.x, inside.y);
            // The button is drawn over the background at its alpha.
            EXPECT_LT(p.b, 90) << name;
            EXPECT_LT(p.r, 50) << name;
        }
        for (Vec2 outside : {Vec2{r.x - 4, r.y - 4}, Vec2{r.xMax() + 3, r.yMax() + 3}}) EXPECT_TRUE(near(at(outside.x, outside.y), kMenuSky)) << name;
        // Its caption leaves ink inside it.
        EXPECT_GT(ink(r), 40) << name;
    }
    // The screenshot is the picture drawn.
    const std::string file = (std::filesystem::temp_directory_path() / "korvane-menu-test.png").string();
    std::string error;
    ASSERT_TRUE(window->saveScreenshot(file, error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
}

TEST_F(WindowTest, TheArabicMenuIsMirroredAndEveryLanguageDrawsWithItsOwnGlyphs) {
    openMenu();
    const char* elements[] = {"Offline", "Online", "Garage", "Quit", "Refresh", "Create Room"};
    std::vector<Rect> before;
    for (const char* name : elements) before.push_back(rectOf(name));

    // A click on the Arabic button, as the window system sends it.
    click(rectOf("Language Arabic").center());
    frames(2);
    EXPECT_EQ(Settings::getString("Langauge"), "Arabic");
    const gl::RenderStats& stats = window->renderer().stats();
    EXPECT_GT(stats.glyphs, 100);
    EXPECT_EQ(stats.missingGlyphs, 0);
    EXPECT_EQ(stats.fallbackGlyphs, 0) << "a text drew a character its own font lacks";
    for (std::size_t i = 0; i < std::size(elements); ++i) {
        SCOPED_TRACE(elements[i]);
        const Rect r = rectOf(elements[i]);
        // The same rectangle on the other side of the screen.
        EXPECT_NEAR(r.center().x, 1280.0f - before[i].center().x, 0.5f);
        EXPECT_NEAR(r.center().y, before[i].center().y, 0.5f);
        EXPECT_NEAR(r.width, before[i].width, 0.5f);
        // Drawn there: the button's colour inside and its caption's ink.
        for (Vec2 inside : {Vec2{r.x + 3, r.y + 3}, Vec2{r.xMax() - 4, r.yMax() - 4}}) {
            const Pixel p = at(inside.x, inside.y);
            EXPECT_LT(p.b, 90);
            EXPECT_LT(p.r, 50);
        }
        EXPECT_GT(ink(r), 30);
    }
    // The Arabic caption is what the table stores.
    EXPECT_EQ(world->scene().find("Offline")->getComponentInChildren<Text>(true)->text, "ﻱﺩﺮﻓ ﺐﻌﻟ");
    // The language row reads from the right and the notice's Ok stands left of its toggle, drawn so.
    EXPECT_GT(rectOf("Language English").x, rectOf("Language Spanish").xMax());
    EXPECT_GT(ink(rectOf("Language English")), 30);
    EXPECT_LT(rectOf("Notice Ok").xMax(), rectOf("Notice Toggle").x);
    EXPECT_GT(ink(rectOf("Notice Ok")), 10);

    click(rectOf("Language Japanese").center());
    frames(2);
    EXPECT_EQ(Settings::getString("Langauge"), "Japanese");
    EXPECT_EQ(stats.missingGlyphs, 0);
    EXPECT_EQ(stats.fallbackGlyphs, 0);
    for (std::size_t i = 0; i < std::size(elements); ++i) {
        EXPECT_NEAR(rectOf(elements[i]).center().x, before[i].center().x, 0.5f) << elements[i];
        EXPECT_GT(ink(before[i]), 30) << elements[i];
    }
    EXPECT_EQ(world->scene().find("Online")->getComponentInChildren<Text>(true)->text, "オンラインゲーム");
    EXPECT_LT(rectOf("Language English").xMax(), rectOf("Language Spanish").x);
    EXPECT_GT(rectOf("Notice Ok").x, rectOf("Notice Toggle").xMax());
}

TEST_F(WindowTest, AClickOnStartStartsTheBattleAndAHeldKeyMovesTheSoldier) {
    startBattle();
    EXPECT_EQ(Settings::getString("Offline"), "true");
    click(rectOf("Ready Button").center());
    frames(4 * 60, false); // the 3-2-1 countdown
    GameObject* soldier = world->scene().findWithTag(names::tag::Player);
    ASSERT_TRUE(soldier);
    const Vec3 before = soldier->transform().position();
    key(SDL_SCANCODE_W, true);
    frames(60, false);
    const Vec3 held = soldier->transform().position();
    EXPECT_GT(Vec3::distance(before, held), 0.5f) << "W held for a second";
    key(SDL_SCANCODE_W, false);
    frames(30, false);
    const Vec3 released = soldier->transform().position();
    frames(30, false);
    EXPECT_LT(Vec3::distance(released, soldier->transform().position()), 0.2f) << "stops once W is let go";
}

TEST_F(WindowTest, TheMouseHeldOnAnOnScreenButtonHoldsItsInput) {
    startBattle();
    click(rectOf("Ready Button").center());
    frames(4 * 60, false); // the 3-2-1 countdown
    GameObject* soldier = world->scene().findWithTag(names::tag::Player);
    ASSERT_TRUE(soldier);
    frames(30, false);
    const float ground = soldier->transform().position().y;
    // "Jump" of the on-foot set: held while the button is down, and the soldier leaves the
    // ground; "Fire1" (the mouse on the open screen) is not pressed by it.
    const Vec2 jump = rectOf("Jump").center();
    mouse(jump, true);
    frames(2, false);
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Jump));
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1));
    float highest = ground;
    for (int i = 0; i < 30; ++i) {
        frames(1, false);
        highest = std::max(highest, soldier->transform().position().y);
    }
    EXPECT_GT(highest, ground + 0.2f) << "the soldier jumped";
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Jump)) << "still held";
    mouse(jump, false);
    frames(2, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Jump));

    // Over the look pad the mouse fires, as on the open screen; a finger dragged there looks.
    frames(60, false);
    const Vec2 pad = rectOf("Look Pad").center();
    mouse(pad, true);
    frames(2, false);
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Fire1)) << "the mouse goes through the pad";
    mouse(pad, false);
    frames(2, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1));
    const float heading = soldier->transform().eulerAngles().y;
    touch(SDL_FINGERDOWN, pad);
    frames(1, false);
    for (int i = 1; i <= 10; ++i) {
        touch(SDL_FINGERMOTION, pad + Vec2(20.0f * static_cast<float>(i), 0));
        frames(1, false);
    }
    touch(SDL_FINGERUP, pad + Vec2(200, 0));
    frames(2, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1)) << "a finger on the pad does not fire";
    EXPECT_GT(std::fabs(Mathf::deltaAngle(heading, soldier->transform().eulerAngles().y)), 1) << "the finger turned the soldier";
}

TEST_F(WindowTest, TwoFingersWalkAndFireInTheSameFramesAndFocusLossLetsBothGo) {
    startBattle();
    click(rectOf("Ready Button").center());
    frames(4 * 60, false); // the 3-2-1 countdown
    GameObject* soldier = world->scene().findWithTag(names::tag::Player);
    ASSERT_TRUE(soldier);
    UiControll& hud = *world->scene().findWithTag(names::tag::UiControll)->getComponent<UiControll>();
    // A weapon lying on the map, taken up by a finger on its pick button.
    weaponPick* lying = nullptr;
    for (weaponPick* p : world->scene().findObjectsOfType<weaponPick>())
        if (!lying && p->PickButtonPrefab) lying = p;
    ASSERT_NE(lying, nullptr);
    soldier->getComponent<Rigidbody>()->setVelocity(Vec3{});
    soldier->transform().setPosition(lying->transform().position() + Vec3{0, 0.05f, 0});
    frames(3, false);
    ASSERT_TRUE(lying->PickButtonPrefab->activeInHierarchy());
    const Vec2 pick = lying->PickButtonPrefab->getComponent<RectTransform>()->worldRect().center();
    touch(SDL_FINGERDOWN, pick, 3);
    frames(1, false);
    touch(SDL_FINGERUP, pick, 3);
    frames(30, false);
    HaveWeapon& have = *soldier->getComponent<HaveWeapon>();
    Weapon* weapon = have.Weapon ? have.Weapon->getComponentInChildren<Weapon>(true) : nullptr;
    ASSERT_NE(weapon, nullptr) << "the pick button took the weapon up";
    const Vec3 start = soldier->transform().position();
    const int ammo = weapon->currentAmmo;
    ASSERT_GT(ammo, 3);

    // Finger 11 pushes the stick forward, finger 12 holds fire: the soldier walks and shoots
    // in the same frames.
    const Vec2 stick = hud.PlayerUi->transform().find("Joystick")->gameObject().getComponent<RectTransform>()->worldRect().center();
    const Vec2 fire = hud.PlayerUi->transform().find("Fire")->gameObject().getComponent<RectTransform>()->worldRect().center();
    touch(SDL_FINGERDOWN, stick, 11);
    frames(1, false);
    for (int i = 1; i <= 5; ++i) {
        touch(SDL_FINGERMOTION, stick + Vec2(0, 16.0f * static_cast<float>(i)), 11);
        frames(1, false);
    }
    touch(SDL_FINGERDOWN, fire, 12);
    frames(1, false);
    EXPECT_GT(OnScreenInput::getAxis(names::input::Vertical), 0.5f);
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Fire1));
    const Vec3 walking = soldier->transform().position();
    frames(20, false);
    EXPECT_GT(Vec3::distance(walking, soldier->transform().position()), 0.3f) << "the soldier walks while firing";
    EXPECT_LT(weapon->currentAmmo, ammo) << "and fires while walking";
    EXPECT_GT(Vec3::distance(start, soldier->transform().position()), 0.3f);

    // Lifting the fire finger stops the shots alone; the stick's finger walks on.
    touch(SDL_FINGERUP, fire, 12);
    frames(10, false);
    const int stopped = weapon->currentAmmo;
    const Vec3 on = soldier->transform().position();
    frames(20, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1));
    EXPECT_EQ(weapon->currentAmmo, stopped) << "lifted, the weapon stops";
    EXPECT_GT(Vec3::distance(on, soldier->transform().position()), 0.3f) << "the other finger still walks";

    // Both fingers down, and the window loses focus (a call comes in): both let go, and their
    // lifts, lost with the focus, never arrive.
    touch(SDL_FINGERDOWN, fire, 12);
    frames(2, false);
    ASSERT_TRUE(OnScreenInput::getButton(names::input::Fire1));
    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&away);
    frames(30, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Fire1));
    EXPECT_FLOAT_EQ(OnScreenInput::getAxis(names::input::Vertical), 0);
    const Vec3 still = soldier->transform().position();
    const int kept = weapon->currentAmmo;
    frames(20, false);
    EXPECT_LT(Vec3::distance(still, soldier->transform().position()), 0.1f) << "the soldier stops";
    EXPECT_EQ(weapon->currentAmmo, kept);
}

// The colour a lit surface of `base` shows: the same proportions between the channels.
bool litAs(Pixel p, Color base) {
    const float k = (static_cast<float>(p.r) + static_cast<float>(p.g) + static_cast<float>(p.b)) / (255 * (base.r + base.g + base.b));
    if (k < 0.3f || k > 1.6f) return false;
    const float tol = 0.09f;
    return std::fabs(static_cast<float>(p.r) / 255 - base.r * k) < tol && std::fabs(static_cast<float>(p.g) / 255 - base.g * k) < tol &&
           std::fabs(static_cast<float>(p.b) / 255 - base.b * k) < tol;
}

TEST_F(WindowTest, TheBattleShowsTheSoldierAndAVehicleWhereTheCameraProjectsThem) {
    startBattle();
    frames(2);
    // The camera that draws last onto the screen is the one the player sees through.
    Camera* seen = nullptr;
    for (Camera* c : Camera::allCameras())
        if (c->targetTexture.empty() && c->gameObject().activeInHierarchy()) seen = c;
    ASSERT_TRUE(seen);
    GameObject* soldier = world->scene().findWithTag(names::tag::Player);
    GameObject* vehicle = world->scene().findWithTag(names::tag::Car);
    ASSERT_TRUE(soldier);
    ASSERT_TRUE(vehicle);
    // Bring the vehicle into view beside the soldier, as a player walking up to it would see it.
    const Vec3 ahead = soldier->transform().position() + soldier->transform().forward() * 8 + soldier->transform().right() * 2.5f;
    vehicle->transform().setPosition(ahead);
    frames(2);
    for (GameObject* o : {soldier, vehicle}) {
        auto* r = o->getComponent<MeshRenderer>();
        ASSERT_TRUE(r) << o->name();
        ASSERT_TRUE(r->sharedMaterial());
        const Vec3 centre = o->transform().transformPoint(r->center);
        const Vec3 s = seen->worldToScreenPoint(centre);
        ASSERT_GT(s.z, 0) << o->name() << " is in front of the camera";
        ASSERT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << o->name() << " at " << s.x << ", " << s.y;
        const Pixel p = at(s.x, s.y);
        EXPECT_TRUE(litAs(p, r->sharedMaterial()->color()))
            << o->name() << " shows (" << p.r << ", " << p.g << ", " << p.b << ") at " << s.x << ", " << s.y;
    }
    const auto& stats = window->renderer().stats();
    EXPECT_LE(stats.drawCalls, 40) << "the battle is batched";
    EXPECT_GT(stats.instances, 50);
}

TEST_F(WindowTest, AResizedWindowKeepsTheCanvasScaled) {
    openMenu();
    // Start is on the single-player screen.
    click(rectOf("Offline").center());
    frames(2);
    const Rect big = rectOf("Start");
    window->setSize(640, 360);
    for (int i = 0; i < 100 && Screen::width() != 640; ++i) {
        SDL_Delay(10);
        frame();
    }
    frames(2);
    ASSERT_EQ(Screen::width(), 640);
    ASSERT_EQ(Screen::height(), 360);
    const Rect small = rectOf("Start");
    EXPECT_NEAR(small.width, big.width / 2, 1);
    EXPECT_NEAR(small.center().x, big.center().x / 2, 1);
    EXPECT_NEAR(small.center().y, big.center().y / 2, 1);
    EXPECT_LT(at(small.x + 2, small.y + 2).b, 90);
    EXPECT_TRUE(near(at(small.x - 3, small.y - 3), kMenuSky));
    EXPECT_GT(ink(small), 15);
    // A click lands on the button where it is drawn now.
    click(small.center());
    for (int i = 0; i < 120 && world->scene().buildIndex() != 2; ++i) frames(1, false);
    EXPECT_EQ(world->scene().buildIndex(), 2);
}

TEST_F(WindowTest, TextsOfTheNineLanguagesLeaveInkInTheirSlots) {
    // One sample per language, as the language tables will give them (Arabic already shaped).
    const char* samples[] = {"Start",   "\xEF\xBA\x8D\xEF\xBB\x9F\xEF\xBA\x92\xEF\xBA\xA9\xEF\xBA\x8D", "Начать",  "开始游戏",
                             "Starten", "Commencer",                                                      "スタート", "Başlat", "Empezar"};
    world->loadSceneNow([&](Scene& s) {
        GameObject& cam = s.createObject("Camera");
        cam.addComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        for (int i = 0; i < 9; ++i) {
            GameObject& slot = s.createObject("Slot " + std::to_string(i), &c.transform());
            auto* rt = slot.addComponent<RectTransform>();
            rt->setAnchors({0, 0}, {0, 0});
            rt->setSizeDelta({300, 60});
            rt->setAnchoredPosition({200.0f + 400.0f * static_cast<float>(i % 3), 150.0f + 200.0f * static_cast<float>(i / 3)});
            auto* t = slot.addComponent<Text>();
            t->text = samples[i];
            t->fontSize = 32;
            t->alignment = TextAnchor::MiddleCenter;
        }
    });
    frames(2);
    for (int i = 0; i < 9; ++i) {
        const Rect r = world->scene().find("Slot " + std::to_string(i))->getComponent<RectTransform>()->worldRect();
        EXPECT_GT(ink(r), 60) << samples[i];
        // Nothing spills out of the slot.
        EXPECT_EQ(ink(Rect(r.x - 30, r.y, 30, r.height)) + ink(Rect(r.xMax(), r.y, 30, r.height)), 0) << samples[i];
    }
}

TEST_F(WindowTest, MasksClipAndTransparencyGroupsFade) {
    world->loadSceneNow([](Scene& s) {
        GameObject& cam = s.createObject("Camera");
        cam.addComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        auto box = [&](const char* name, Transform* parent, Vec2 at, Vec2 size, Color color) -> GameObject& {
            GameObject& o = s.createObject(name, parent);
            auto* rt = o.addComponent<RectTransform>();
            rt->setAnchors({0, 0}, {0, 0});
            rt->setPivot({0, 0});
            rt->setSizeDelta(size);
            rt->setAnchoredPosition(at);
            o.addComponent<Image>()->color = color;
            return o;
        };
        GameObject& view = box("View", &c.transform(), {100, 100}, {200, 200}, Color(0, 0, 1, 1));
        view.addComponent<RectMask>();
        // Twice the view's size: only the part inside the view shows.
        box("Content", &view.transform(), {0, 0}, {400, 400}, Color(1, 0, 0, 1));
        GameObject& faded = box("Faded", &c.transform(), {600, 100}, {100, 100}, Color(1, 1, 1, 1));
        faded.addComponent<CanvasGroup>()->setAlpha(0.5f);
    });
    frames(2);
    EXPECT_TRUE(near(at(150, 150), Color(1, 0, 0, 1))) << "inside the mask";
    EXPECT_TRUE(near(at(350, 350), Color(0, 0, 0, 1))) << "outside the mask";
    EXPECT_TRUE(near(at(650, 150), Color(0.5f, 0.5f, 0.5f, 1), 8)) << "half transparent";
}

TEST_F(WindowTest, AScrollViewTakesTheWheelUnderTheMouseAndARealFingersDrag) {
    world->loadSceneNow([](Scene& s) {
        s.createObject("Camera").addComponent<Camera>();
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        GameObject& view = s.createObject("View", &c.transform());
        auto* rt = view.addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        rt->setSizeDelta({300, 200});
        rt->setAnchoredPosition({100, 100});
        view.addComponent<Image>();
        view.addComponent<RectMask>();
        GameObject& column = s.createObject("Column", &view.transform());
        auto* ct = column.addComponent<RectTransform>();
        ct->setAnchors({0, 0}, {0, 0});
        ct->setPivot({0, 0});
        ct->setSizeDelta({300, 600});
        ct->setAnchoredPosition({0, -400}); // its top at the view's top
        column.addComponent<Image>();
        auto* scroll = view.addComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->content = ct;
    });
    frames(1, false);
    RectTransform& column = *world->scene().find("Column")->getComponent<RectTransform>();
    auto wheel = [&](Vec2 at, int notches) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        m.motion.x = static_cast<int>(at.x);
        m.motion.y = window->height() - 1 - static_cast<int>(at.y);
        SDL_PushEvent(&m);
        SDL_Event w{};
        w.type = SDL_MOUSEWHEEL;
        w.wheel.windowID = m.motion.windowID;
        w.wheel.y = notches;
        SDL_PushEvent(&w);
        frames(1, false);
    };
    // Turned down over the view, the column climbs a step a notch; elsewhere nothing scrolls.
    wheel({250, 200}, -2);
    EXPECT_NEAR(column.anchoredPosition().y, -340, 1e-3);
    wheel({800, 500}, -2);
    EXPECT_NEAR(column.anchoredPosition().y, -340, 1e-3);
    // A real finger drags it back down to its top and stops there.
    touch(SDL_FINGERDOWN, {250, 200}, 4);
    frames(1, false);
    for (int i = 1; i <= 4; ++i) {
        touch(SDL_FINGERMOTION, {250, 200 - 40.0f * static_cast<float>(i)}, 4);
        frames(1, false);
    }
    touch(SDL_FINGERUP, {250, 40}, 4);
    frames(1, false);
    EXPECT_NEAR(column.anchoredPosition().y, -400, 1e-3);
}

TEST_F(WindowTest, ACameraDrawsIntoTheRawImageThatShowsItsTexture) {
    world->loadSceneNow([](Scene& s) {
        GameObject& screenCam = s.createObject("Screen Camera");
        screenCam.addComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
        // The map camera sees a red box on a green background, into its own picture.
        GameObject& mapCam = s.createObject("Map Camera");
        auto* cam = mapCam.addComponent<Camera>();
        cam->targetTexture = "MiniMap";
        cam->backgroundColor = Color(0, 1, 0, 1);
        cam->depth = -1;
        mapCam.transform().setPosition({100, 0, -5});
        GameObject& box = s.createObject("Box");
        box.transform().setPosition({100, 0, 0});
        auto* r = box.addComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Cube;
        r->size = {2, 2, 2};
        auto m = Material::create("Red");
        m->setColor(Color(1, 0, 0, 1));
        r->setSharedMaterial(m);
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        GameObject& pic = s.createObject("Map Picture", &c.transform());
        auto* rt = pic.addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setSizeDelta({256, 256});
        rt->setAnchoredPosition({300, 300});
        pic.addComponent<RawImage>()->texture = "MiniMap";
    });
    frames(2);
    const Pixel centre = at(300, 300), edge = at(300 - 120, 300 - 120), outside = at(600, 600);
    EXPECT_GT(centre.r, 120) << "the box in the middle of the picture";
    EXPECT_LT(centre.g, 60);
    EXPECT_GT(edge.g, 200) << "the map camera's background at the picture's corner";
    EXPECT_TRUE(near(outside, Color(0, 0, 0, 1))) << "the screen camera's background elsewhere";
    EXPECT_EQ(window->renderer().stats().cameras, 2);
}

// The desktop keys of the second map: Q held slows the battle and leaves the scope alone; Z is
// the scope's key; M and Escape open and close the map camera.
TEST_F(WindowTest, QHeldSlowsTheSecondMapZIsTheScopesKeyAndMOpensTheMapCamera) {
    startBattle();
    key(SDL_SCANCODE_Q, true);
    frames(2, false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Scop)) << "Q is not the scope";
    key(SDL_SCANCODE_Q, false);
    frames(2, false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    key(SDL_SCANCODE_Z, true);
    frames(2, false);
    EXPECT_TRUE(OnScreenInput::getButton(names::input::Scop));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "nor is Z slow motion";
    key(SDL_SCANCODE_Z, false);
    frames(2, false);
    EXPECT_FALSE(OnScreenInput::getButton(names::input::Scop));
    // M opens the map camera in the small map's place, Escape closes it.
    GameObject& small = *world->scene().find("Small Map");
    for (auto [code, open] : {std::pair{SDL_SCANCODE_M, true}, std::pair{SDL_SCANCODE_ESCAPE, false}}) {
        key(code, true);
        frames(2, false);
        key(code, false);
        frames(2, false);
        EXPECT_EQ(small.activeSelf(), !open);
    }
}

} // namespace
