#pragma once
// Anything drawn with materials. Each slot holds a shared material; `material()` and
// `materials()` hand out this renderer's own instance of a slot, made on first access, so a
// change through them touches only this renderer, while `sharedMaterial()` is the material
// as assigned (and may be shared by many renderers). Enabled is the component's flag.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace kv {

class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0; null without slots.
    std::shared_ptr<Material> sharedMaterial() const { return slots_.empty() ? nullptr : slots_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);

    // This renderer's instances of every slot (empty slots stay empty).
    std::vector<std::shared_ptr<Material>> materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { setSharedMaterials(std::move(materials)); }
    // This renderer's instance of slot 0; null without slots.
    std::shared_ptr<Material> material();
    // Puts `m` itself into slot 0 (no copy is made).
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }

    int sortingOrder = 0;

private:
    std::shared_ptr<Material> instanceOf(std::size_t slot);
    std::vector<std::shared_ptr<Material>> slots_;
    std::vector<bool> owned_; // the slot holds an instance this renderer made
};

} // namespace kv
