#pragma once
// The lists the vehicle switcher runs through: the characters and cameras that go with each
// vehicle (the switcher uses the "Reverse" lists). Found by its object's name "DriverManager".

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class DriverManager : public Component {
public:
    std::vector<Ref<GameObject>> characters;
    std::vector<Ref<GameObject>> charactersReverse;
    std::vector<Ref<GameObject>> cameras;
    std::vector<Ref<GameObject>> camerasReverse;
};

} // namespace kv
