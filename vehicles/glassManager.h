#pragma once
// The window panel of the battle screen (child 3/10 of the object tagged "UiControll"): the
// open button shows the buttons of the windows the vehicle has (two or four, as the driver's
// seat set glass2b / glass4b), a window button selects that window and brings up the adjust
// controls, and close hides it all again. Selections add up until Open or Close. The vehicle's
// window mover reads the selections while the window control ("GlassUp") is held.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Text;

class glassManager : public Component {
    KV_OPERATIONS(glassManager)
public:
    // Where the panel sits under the object tagged "UiControll".
    static constexpr const char* kPanelPath = "3/10";
    // The images take touches only where they are at least this opaque.
    static constexpr float kTouchAlpha = 0.1f;

    Ref<GameObject> glass1, glass2, glass3, glass4; // window buttons
    Ref<GameObject> close1, close2;
    Ref<GameObject> open;
    Ref<GameObject> Up, left, Down; // adjust controls
    bool glass2b = false;           // the vehicle has windows 1-2
    bool glass4b = false;           // the vehicle has windows 1-4
    bool glassOne = false, glassTwo = false, glassThree = false, glassFour = false;
    Ref<kv::Text> text; // the selected window's number

    void start() override;

    // Button handlers.
    void Open();
    void Close();
    void Glass1();
    void Glass2();
    void Glass3();
    void Glass4();

    // Window 1..4 is selected.
    bool selected(int window) const;
    // The battle screen's window panel, or null without one.
    static glassManager* find();

private:
    void pick(int window);
    void clearSelections();
};

} // namespace kv
