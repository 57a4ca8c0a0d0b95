/*
 * Runs a small panel as three states made of active and inactive objects: closed, choosing a
 * window, and adjusting. Open() leads to choosing, pick() to adjusting, and Close() back to the
 * start. The four selection flags are the output, read through selected(); Open() and Close()
 * clear them, while pick() only adds.
 */
#include "vehicles/glassManager.h"

#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kv {

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
} // namespace

void glassManager::describe(Operations<glassManager>& ops) {
    ops.message("Open", &glassManager::Open);
    ops.message("Close", &glassManager::Close);
    ops.message("Glass1", &glassManager::Glass1);
    ops.message("Glass2", &glassManager::Glass2);
    ops.message("Glass3", &glassManager::Glass3);
    ops.message("Glass4", &glassManager::Glass4);
}

glassManager* glassManager::find() {
    // Searches anew on each call and gives null when the tagged object, the child or the component
    // is absent.
    GameObject* ui = findWithTag(names::tag::UiControll);
    Transform* t = ui ? ui->transform().childAtPath(kPanelPath) : nullptr;
    return t ? t->gameObject().getComponent<glassManager>() : nullptr;
}

void glassManager::start() {
    for (const Ref<GameObject>* o : {&glass1, &glass2, &glass3, &glass4, &close1, &close2, &open, &Up, &left, &Down}) {
        GameObject* g = o->get();
        if (!g) continue;
        if (auto* image = g->getComponent<Image>()) image->alphaHitTestMinimumThreshold = kTouchAlpha;
        // Compares the addresses of the fields, so only the open button stays active and the panel
        // starts closed.
        g->setActive(o == &open);
    }
}

void glassManager::clearSelections() { glassOne = glassTwo = glassThree = glassFour = false; }

void glassManager::Open() {
    // With neither flag set no window button is shown. With glass4b set all four are, whatever
    // glass2b says.
    if (glass2b) {
        show(glass1, true);
        show(glass2, true);
    }
    if (glass4b)
        for (const Ref<GameObject>* o : {&glass1, &glass2, &glass3, &glass4}) show(*o, true);
    show(close1, true);
    for (const Ref<GameObject>* o : {&close2, &open, &Up, &left, &Down}) show(*o, false);
    clearSelections();
}

// `window` must be 1 to 4, as it indexes both arrays without a check. For example, pick(3) hides
// buttons 1, 2 and 4, keeps 3 and sets flags[2], which is glassThree; pick(1) hides all four.
void glassManager::pick(int window) {
    const Ref<GameObject>* buttons[] = {&glass1, &glass2, &glass3, &glass4};
    // The first window's button goes with the others; a later window keeps its own button.
    for (int i = 0; i < 4; ++i)
        if (window == 1 || i != window - 1) show(*buttons[i], false);
    // The adjusting state has its own close button, so close1 gives way to close2.
    show(close1, false);
    for (const Ref<GameObject>* o : {&close2, &Up, &left, &Down}) show(*o, true);
    show(open, false);
    bool* flags[] = {&glassOne, &glassTwo, &glassThree, &glassFour};
    *flags[window - 1] = true;
    if (kv::Text* t = text.get()) t->text = std::to_string(window);
}

void glassManager::Glass1() { pick(1); }
void glassManager::Glass2() { pick(2); }
void glassManager::Glass3() { pick(3); }
void glassManager::Glass4() { pick(4); }

void glassManager::Close() {
    for (const Ref<GameObject>* o : {&glass1, &glass2, &glass3, &glass4, &close1, &close2, &Up, &left, &Down})
        show(*o, false);
    show(open, true);
    // Hiding the buttons alone would leave the windows selected, and the mover would go on moving
    // them.
    clearSelections();
}

bool glassManager::selected(int window) const {
    switch (window) {
    case 1: return glassOne;
    case 2: return glassTwo;
    case 3: return glassThree;
    case 4: return glassFour;
    }
    // A number outside 1 to 4 counts as not selected.
    return false;
}

} // namespace kv
