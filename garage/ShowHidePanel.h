#pragma once
// A panel the garage's buttons show and hide. Each garage class of this kind is one row of
// `garage::kPanels` (what it does when it starts and the names of its show and hide buttons)
// over this one component; `ui_setactive3` also pauses the game with the N key.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

namespace garage {
struct PanelSpec {
    const char* className;
    bool startShows;
    const char* showOp; // null: no show button
    const char* hideOp;
    // N stops the game and shows the panel, R hides it; its hide button starts the game again.
    bool pauseKeys = false;
};
namespace panel {
inline constexpr PanelSpec ui_setactive{"ui_setactive", false, "loadSr", "closeSr"};
inline constexpr PanelSpec ui_setactive1{"ui_setactive1", true, "loadSr", "closeSr"};
inline constexpr PanelSpec ui_setactive2{"ui_setactive2", false, "loadcars_menu", "closecars_menu"};
inline constexpr PanelSpec Main_camera{"Main_camera", true, "loadcars_menu", "closecars_menu"};
inline constexpr PanelSpec ui_setactive3{"ui_setactive3", false, nullptr, "closecars_menu", true};
} // namespace panel
} // namespace garage

class ShowHidePanel : public Component {
public:
    Ref<GameObject> sr;  // the panel shown and hidden
    int carSelected = 0; // not read

    void start() override;
    void update() override;
    void show();
    void hide();

protected:
    explicit ShowHidePanel(const garage::PanelSpec& spec) : spec_(&spec) {}
    template <class T> static void describePanel(Operations<T>& ops, const garage::PanelSpec& spec) {
        if (spec.showOp) ops.message(spec.showOp, static_cast<void (T::*)()>(&T::show));
        if (spec.hideOp) ops.message(spec.hideOp, static_cast<void (T::*)()>(&T::hide));
    }

private:
    const garage::PanelSpec* spec_;
};

template <const garage::PanelSpec& S>
class ShowHidePanelOf : public ShowHidePanel {
    KV_OPERATIONS(ShowHidePanelOf)
public:
    ShowHidePanelOf() : ShowHidePanel(S) {}
};
template <const garage::PanelSpec& S>
void ShowHidePanelOf<S>::describe(Operations<ShowHidePanelOf>& ops) {
    describePanel(ops, S);
}

class ui_setactive final : public ShowHidePanelOf<garage::panel::ui_setactive> {};
class ui_setactive1 final : public ShowHidePanelOf<garage::panel::ui_setactive1> {};
class ui_setactive2 final : public ShowHidePanelOf<garage::panel::ui_setactive2> {};
class Main_camera final : public ShowHidePanelOf<garage::panel::Main_camera> {};
class ui_setactive3 final : public ShowHidePanelOf<garage::panel::ui_setactive3> {};

// One switch with the state as its argument.
class close_open : public Component {
    KV_OPERATIONS(close_open)
public:
    Ref<GameObject> OPEN_CLOSE;
    void openclose(bool open);
};

// The two-vehicle selector of the vehicle page: shows one of two vehicles; Confirm opens the
// page of the chosen one.
class CarSelector : public Component {
    KV_OPERATIONS(CarSelector)
public:
    Ref<GameObject> sr, tf;
    int carSelected = 0; // 1 while `sr` is shown, 2 while `tf` is
    void start() override { loadSr(); }
    void loadSr();
    void loadtf();
    void ConfirmButton();
};
class CarSelector1 final : public CarSelector {};

} // namespace kv
