#pragma once
// A renderer of a mesh deformed by a skeleton (soldier and driver models).

#include <string>

#include "engine/render/Renderer.h"

namespace kv {

class SkinnedMeshRenderer : public Renderer {
public:
    std::string sharedMesh;
    bool updateWhenOffscreen = false;
};

} // namespace kv
