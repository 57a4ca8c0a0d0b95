#pragma once
// A mounted gun's traverse: "Mouse x" turns the part about its vertical axis. The instance that
// started last is class-wide (Roat_Left_Right); it also reads "slider22" when it starts.

#include "combat/TurretPart.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class roat_Left_Right : public TurretPart {
public:
    static inline ClassWide<Ref<roat_Left_Right>> Roat_Left_Right;

protected:
    const char* lookAxis() const override;
    float sign() const override { return 1; }
    float& turned() override { return camRotation.y; }
    void registerInstance() override { Roat_Left_Right = Ref<roat_Left_Right>(this); }
    bool readsSliderAtStart() const override { return true; }
};

} // namespace kv
