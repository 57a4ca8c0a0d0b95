#pragma once
// The full-screen map camera, opened and closed by the on-screen buttons "MiniMapC" and
// "MiniMapCC" in place of the small map. The camera object (tagged "MiniMapSC") is kept shown
// in the scene so that it can be found when this starts; it is then hidden until opened.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class MiniMapCameraS : public Component {
public:
    Ref<GameObject> MiniMapSceneCamera;
    Ref<GameObject> MiniMapPlayer;
    bool MiniMapCameraActive = false;

    void start() override;
    void update() override;
};

} // namespace kv
