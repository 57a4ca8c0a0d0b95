#pragma once
// Presence checks of the garage's vehicle and gun objects. Gun_Button (at start and every frame)
// takes the object tagged "KVC" into modara3 and logs "لقيناك" while one exists; KVGUNAVTEV
// (at start) takes the object tagged "Gun", logs "لقيناك" and hides sr when one exists.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class Gun_Button : public Component {
public:
    static constexpr const char* kFound = "لقيناك";
    Ref<GameObject> modara3;

    void start() override { check(); }
    void update() override { check(); }

private:
    void check();
};

class KVGUNAVTEV : public Component {
public:
    Ref<GameObject> sr;
    Ref<GameObject> modara3;

    void start() override;
};

} // namespace kv
