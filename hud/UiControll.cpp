/*
 * Drives the battle screen from a table in which each row pairs a message with the objects it
 * shows or hides. At registration each row gets its own instance of row<I>, and a message arriving
 * later runs that instance, which hands its row to apply. Starting puts the screen in its on-foot
 * state. The fields are named by member pointers, so one constant table serves any instance of the
 * class.
 */
#include "hud/UiControll.h"

#include <utility>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/render/Application.h"
#include "engine/render/QualitySettings.h"

namespace kv {

namespace {

using U = UiControll;
namespace m = names::msg;

// These two only make the table readable; a switch is a field and the state it gets.
constexpr U::Switch show(Ref<GameObject> U::*f) { return {f, true}; }
constexpr U::Switch hide(Ref<GameObject> U::*f) { return {f, false}; }

// Every message the battle screen answers. "uiKornetOn" hides the gun's set only: the guided
// missile's camera takes the screen, and a set already hidden stays hidden.
const U::Row kRows[] = {
    {m::player, {hide(&U::carUi), hide(&U::weaponUi), show(&U::PlayerUi)}},
    {m::car, {hide(&U::PlayerUi), hide(&U::weaponUi), show(&U::carUi)}},
    {m::weapon, {hide(&U::carUi), hide(&U::PlayerUi), show(&U::weaponUi)}},
    {m::onDriveButton, {show(&U::DriveButton)}},
    {m::offDriveButton, {hide(&U::DriveButton)}},
    {m::EnterCar, {show(&U::Entercar)}},
    {m::ExitCar, {hide(&U::Entercar)}},
    {m::GlassOn, {show(&U::GlassButtons)}},
    {m::GlassOff, {hide(&U::GlassButtons)}},
    {m::onCarweapon, {show(&U::CarWeapon)}},
    {m::offCarweapon, {hide(&U::CarWeapon)}},
    {m::OnHelalSet, {show(&U::HelalSet)}},
    {m::offHelalSet, {hide(&U::HelalSet)}},
    {m::uiKornetOn, {hide(&U::weaponUi)}},
    {m::uiKornetOff, {show(&U::weaponUi)}},
    {m::AmmoShowOn, {show(&U::AmmoShow), show(&U::AmmoShowText)}},
    {m::AmmoShowOff, {hide(&U::AmmoShow), hide(&U::AmmoShowText)}},
};
// Taken from the table, so a new row is registered without further changes. A row holds at most
// three switches, the size of the array in Row.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

} // namespace

std::span<const UiControll::Row> UiControll::messages() { return kRows; }

// The handler receives no argument that tells which message came, so the row number is fixed in
// the function's type.
template <int I>
void UiControll::row() {
    apply(kRows[I]);
}

template <int... I>
void UiControll::describeRows(Operations<UiControll>& ops, std::integer_sequence<int, I...>) {
    (ops.message(kRows[I].message, &UiControll::row<I>), ...);
}

void UiControll::describe(Operations<UiControll>& ops) {
    describeRows(ops, std::make_integer_sequence<int, kRowCount>{});
}

void UiControll::start() {
    // Entercar and GlassButtons are not in this list and keep the state the scene gives them until
    // a message arrives.
    for (Ref<GameObject> U::*f : {&U::carUi, &U::weaponUi, &U::DriveButton, &U::CarWeapon, &U::HelalSet,
                                  &U::AmmoShow, &U::AmmoShowText})
        if (GameObject* o = (this->*f).get()) o->setActive(false);
    if (GameObject* o = PlayerUi.get()) o->setActive(true);
    // The frame rate is bounded only by the device.
    Application::setTargetFrameRate(300);
    QualitySettings::setVSyncCount(0);
}

void UiControll::apply(const Row& r) {
    for (const Switch& s : r.switches)
        if (s.field)
            if (GameObject* o = (this->*s.field).get()) o->setActive(s.show);
}

} // namespace kv
