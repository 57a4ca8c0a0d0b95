#pragma once
// Builds the rigs of a model; rebuilding picks up changed constraint targets.

#include <vector>

#include "engine/anim/Rig.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class RigBuilder : public Component {
public:
    std::vector<Ref<Rig>> layers;

    void build() { ++builds_; }
    void clear() { ++clears_; }
    int buildCount() const { return builds_; }
    int clearCount() const { return clears_; }

private:
    int builds_ = 0;
    int clears_ = 0;
};

} // namespace kv
