// The main menu's single-player screen: the Single Player button of the menu's column stores the
// offline choice and opens it. On it: Start (the offline battle), the level page, the
// hundred-enemy battle, the second buildings toggle (the language manager keeps both toggles
// alike) and the way back to the menu.
#include "content/LobbyContent.h"

#include "battle/LoadingBar.h"
#include "content/BattleContent.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"

namespace kv::content {

namespace {

// The object of that name under `root`, shown or not.
GameObject* under(GameObject& root, std::string_view name) {
    for (Transform* c : root.transform().children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
        if (GameObject* deeper = under(c->gameObject(), name)) return deeper;
    }
    return nullptr;
}

// The loader behind the loading overlay, which every level's Play button uses too.
LoadingBar* loadingOverlay(Scene& s) {
    for (GameObject* o : s.objects())
        if (o->name() == hud::kLoadingOverlay)
            if (auto* bar = o->getComponent<LoadingBar>()) return bar;
    return nullptr;
}

// Places a button at `at`, `size` large, its caption in its middle.
void place(GameObject& o, Vec2 at, Vec2 size) {
    auto* r = o.getComponent<RectTransform>();
    r->setAnchoredPosition(at);
    r->setSizeDelta(size);
    if (Text* caption = o.getComponentInChildren<Text>(true)) {
        caption->gameObject().getComponent<RectTransform>()->setAnchoredPosition({size.x / 2, size.y / 2});
        caption->gameObject().getComponent<RectTransform>()->setSizeDelta({size.x - 10, size.y});
    }
}

// Moves `name` from the menu onto the screen.
void moveOnto(GameObject& menu, GameObject& screen, const char* name, Vec2 at, Vec2 size) {
    GameObject* o = under(menu, name);
    if (!o) return;
    o->transform().setParent(&screen.transform(), false);
    place(*o, at, size);
}

} // namespace

void addSinglePlayerScreen(GameObject& ui, MenuManager& menus) {
    GameObject* main = under(ui, "MainMenu");
    GameObject* column = main ? under(*main, "Menu Buttons") : nullptr;
    GameObject* offline = column ? under(*column, "Offline") : nullptr;
    if (!offline) return;

    GameObject& screen = widget(ui, kSinglePlayerMenu, {640, 360}, {1280, 720});
    auto* m = screen.addComponent<Menu>();
    m->menuName = kSinglePlayerMenu;
    menus.menus.emplace_back(m);
    label(screen, "Single Player Title", "Single Player", {640, 640}).fontSize = 28;
    // Drawn under the level page, which opens over it.
    if (GameObject* levelPage = under(ui, "Level Page Panel"))
        screen.transform().setSiblingIndex(levelPage->transform().siblingIndex());

    // The menu's Single Player button chooses offline play, then shows this screen.
    offline->getComponent<Button>()->onClick.addPersistentListener(menus, Name("OpenMenu"),
                                                                   Value(std::string(kSinglePlayerMenu)));
    constexpr Vec2 kWide{280, 60};
    moveOnto(*main, screen, "Start", {640, 500}, kWide);
    moveOnto(*main, screen, "Levels", {640, 420}, kWide);
    // The hundred-enemy battle, behind the same loading overlay as the levels.
    if (LoadingBar* loader = loadingOverlay(ui.scene()))
        place(button(screen, kHundredEnemies, "100 Enemies", {}, loader, "LoadLevel", Value(kSinglePlayerScene)).gameObject(),
              {640, 340}, kWide);
    button(screen, kSinglePlayerBack, "Back", {140, 80}, &menus, "OpenMenu", Value(std::string("MainMenu")));

    // The column closes up over the buttons it gave away.
    float y = 625;
    for (const char* name : {"Offline", "Online", "Garage", "Quit"})
        if (GameObject* b = under(*column, name)) {
            b->getComponent<RectTransform>()->setAnchoredPosition({100, y});
            y -= 70;
        }
    screen.setActive(false);
}

} // namespace kv::content
