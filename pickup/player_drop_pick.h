#pragma once
// A pick item beside a weapon: while the soldier stands in its volume, its item button shows
// in the soldier's pick panel; when the soldier leaves, the button goes back to where it came
// from and the panel hides.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;

class player_drop_pick : public Component {
public:
    // The item button, and where it waits while not shown.
    Ref<GameObject> UiPickItems;
    Ref<Transform> OriginalParent;
    // The object tagged "UiControll".
    Ref<GameObject> Uicontroller;
    // The pick panel of the soldier in the volume, and its button list.
    Ref<GameObject> Uicanves;
    Ref<Transform> Content;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    Ref<GameObject> soldier_;
};

} // namespace kv
