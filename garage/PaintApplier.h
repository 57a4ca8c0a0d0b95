#pragma once
// Repaints a battle vehicle's body with the paint stored under "CarMaterials" when the player
// takes its driver's seat ("applyCarSkin"); online the driver's client sends its paint to every
// client ("carmate", kept for players who join later; once that driver has left the room, the
// vehicle's owner tells a joiner the paint it shows). `toyota16Skins` and `toyotaMkins` are
// this one component; the second's body list may have gaps, which are skipped.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class Material;
class NetworkView;
class Renderer;

class PaintApplier : public Component, public RoomCallbacks {
    KV_OPERATIONS(PaintApplier)
public:
    std::vector<Ref<Renderer>> carMatOr; // the painted body parts
    std::shared_ptr<Material> carMat1, carMat2, carMat3, carMat4, carMat5, carMat6, carMat7, carMat8, carMat9,
        carMat10, carMat11;
    std::vector<int> carMatName; // the paint numbers this vehicle takes
    bool Offline = true;

    void awake() override;
    void applyCarSkin();
    void carmate(int carskin);

    // Paint k (1 to 11); null for any other number.
    const std::shared_ptr<Material>* paint(int k) const;
    // The paint last put on (0 while the vehicle keeps its scene paint).
    int applied() const { return applied_; }

    void onPlayerEnteredRoom(const NetPlayer& player) override;

private:
    NetworkView* view() const;
    int applied_ = 0;
};

class toyota16Skins final : public PaintApplier {};
class toyotaMkins final : public PaintApplier {
public:
    Ref<Component> Toyota_M; // not read
};

} // namespace kv
