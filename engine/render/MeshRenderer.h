#pragma once
// A renderer of a static mesh, named for scene content.

#include <string>

#include "engine/render/Renderer.h"

namespace kv {

class MeshRenderer : public Renderer {
public:
    std::string mesh;
};

} // namespace kv
