#pragma once
// The battle screen's controller: three control sets (on foot, driving, manning a mounted gun)
// and the context buttons. It does nothing by itself after it starts; seats, guns, pickups and
// the stretcher find it by its tag and send it the named messages of its table.

#include <span>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class UiControll : public Component {
    KV_OPERATIONS(UiControll)
public:
    Ref<GameObject> carUi;
    Ref<GameObject> PlayerUi;
    Ref<GameObject> weaponUi;
    Ref<GameObject> DriveButton;
    Ref<GameObject> DriveButtonParent1;
    Ref<GameObject> DriveButtonParent2;
    Ref<GameObject> CarWeapon;
    Ref<GameObject> CarWeaponButtonParent1;
    Ref<GameObject> CarWeaponButtonParent2;
    Ref<GameObject> Entercar;
    Ref<GameObject> HelalSet;
    Ref<GameObject> AmmoShow;
    Ref<GameObject> AmmoShowText;
    Ref<GameObject> GlassButtons;

    // One switch of a message: show or hide the object in a field.
    struct Switch {
        Ref<GameObject> UiControll::*field = nullptr;
        bool show = false;
    };
    // A message and the switches it throws, in order.
    struct Row {
        const char* message;
        Switch switches[3];
    };
    static std::span<const Row> messages();

    void start() override;

private:
    template <int I>
    void row();
    template <int... I>
    static void describeRows(Operations<UiControll>& ops, std::integer_sequence<int, I...>);
    void apply(const Row& r);
};

} // namespace kv
