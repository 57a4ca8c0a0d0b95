/*
 * Repaints go through carmate. applyCarSkin reads the stored paint number and either calls carmate
 * directly or sends it to all clients; carmate checks the sender, looks the material up with
 * paint, and records the number in applied_, which onPlayerEnteredRoom later passes to a joiner.
 */
#include "garage/PaintApplier.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "garage/VehicleAuthority.h"

namespace kv {

void PaintApplier::describe(Operations<PaintApplier>& ops) {
    ops.message(names::msg::applyCarSkin, &PaintApplier::applyCarSkin);
    ops.both(names::net::carmate, &PaintApplier::carmate);
}

void PaintApplier::awake() { names::readOffline(Offline); }

NetworkView* PaintApplier::view() const { return gameObject().getComponentInParent<NetworkView>(); }

const std::shared_ptr<Material>* PaintApplier::paint(int k) const {
    const std::shared_ptr<Material>* all[] = {&carMat1, &carMat2, &carMat3, &carMat4,  &carMat5, &carMat6,
                                              &carMat7, &carMat8, &carMat9, &carMat10, &carMat11};
    // Paints are numbered from 1 but the table from 0: paint 11 is all[10].
    return k >= 1 && k <= 11 ? all[k - 1] : nullptr;
}

void PaintApplier::applyCarSkin() {
    const int k = Settings::getInt(names::key::CarMaterials.name);
    NetworkView* v = view();
    // Without a network view there is nothing to send through, so the paint is put on locally.
    if (Offline || !v) {
        carmate(k);
        return;
    }
    // Only the driver's (or owner's) client speaks for the paint, so every copy shows its choice.
    if (garage::mayActFor(v->gameObject(), v)) v->rpc(names::net::carmate, RpcTarget::AllBuffered, {k});
}

void PaintApplier::onPlayerEnteredRoom(const NetPlayer& player) {
    // While someone drives, that driver's own "carmate" is still kept for the joiner.
    NetworkView* v = view();
    // An applied_ of 0 means no paint was put on, so there is nothing to tell.
    if (player.isLocal || Offline || !v || applied_ == 0 || v->ownerIsBorrowed() || !v->isMine()) return;
    v->rpc(names::net::carmate, RpcTarget::Others, {applied_});
}

void PaintApplier::carmate(int carskin) {
    NetworkView* v = view();
    if (!garage::senderActsFor(v ? v->gameObject() : gameObject(), v)) {
        Log::oncePerScene(LogLevel::Warning, "carmate-forged",
                          "\"carmate\" from a player who neither owns nor drives the vehicle; ignored");
        return;
    }
    const std::shared_ptr<Material>* m = paint(carskin);
    // Material and number must both be accepted: with carMatName {1, 2, 3}, paint 5 changes
    // nothing even if carMat5 is set, and applied_ keeps its old value.
    if (!m || !*m || std::find(carMatName.begin(), carMatName.end(), carskin) == carMatName.end()) return;
    for (auto& r : carMatOr)
        if (r) r->setMaterial(*m);
    applied_ = carskin;
}

} // namespace kv
