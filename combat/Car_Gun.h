#pragma once
// Switches a vehicle between its gun view and its driving view (screen buttons): Swich_Gun
// hides componentsToDisables and shows componentsToDisables2, Swich_Car the reverse.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class Car_Gun : public Component {
public:
    std::vector<Ref<GameObject>> componentsToDisables;
    std::vector<Ref<GameObject>> componentsToDisables2;
    std::vector<Ref<GameObject>> componentsToDisables3; // not read

    void Swich_Gun();
    void Swich_Car();
};

} // namespace kv
