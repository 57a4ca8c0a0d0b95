#pragma once
// The small map's zoom and the big map. The zoom slider's whole values 0 to 5 set the map
// frame's and content's sizes every frame; two buttons step the zoom between the scene's
// bounds `A` and `B`; the big map enlarges the map in place and shows its extra pieces.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class RectTransform;
class Slider;

class minimapSize : public Component {
    KV_OPERATIONS(minimapSize)
public:
    Ref<RectTransform> map;
    std::vector<Ref<GameObject>> mapComponents;
    Ref<RectTransform> BigMiniMap;
    Ref<RectTransform> SmallMiniMap;
    Ref<Slider> slider;
    Ref<RectTransform> RawImageMiniMap;
    Ref<RectTransform> Contant;
    // The lowest and highest zoom step the buttons reach.
    int A = 0;
    int B = 5;

    static constexpr int kSteps = 6;
    // Frame and content edge lengths by zoom step.
    static constexpr float kFrame[kSteps] = {120, 220, 320, 420, 520, 620};
    static constexpr float kContent[kSteps] = {120, 420, 620, 820, 1020, 1220};

    void start() override;
    void update() override;

    void Map();
    void closeMap();
    void Incrase();
    void Dicriase();

private:
    void grow(float frame, float content);
    void showComponents(bool on);
};

} // namespace kv
