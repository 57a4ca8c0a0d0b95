/*
 * Manages material slots that are copied on first access: a slot holds the assigned material until
 * material() or materials() asks for it, then holds a private instance. slots_ and owned_ run in
 * parallel, so a change to one must be matched in the other.
 */
#include "engine/render/Renderer.h"

namespace kv {

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    slots_ = std::move(materials);
    // Assigned materials count as not owned, even one this renderer made earlier, so the next
    // material() call copies again.
    owned_.assign(slots_.size(), false);
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (slots_.empty()) {
        slots_.push_back(std::move(m));
        owned_.push_back(false);
        return;
    }
    slots_[0] = std::move(m);
    owned_[0] = false;
}

// The slot must be below slots_.size(); both callers ensure this.
std::shared_ptr<Material> Renderer::instanceOf(std::size_t slot) {
    if (!slots_[slot]) return nullptr;
    if (!owned_[slot]) {
        // The instance replaces the original in the slot, so sharedMaterial() returns the instance
        // from here on.
        slots_[slot] = slots_[slot]->instance();
        owned_[slot] = true;
    }
    return slots_[slot];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) out.push_back(instanceOf(i));
    return out;
}

std::shared_ptr<Material> Renderer::material() { return slots_.empty() ? nullptr : instanceOf(0); }

} // namespace kv
