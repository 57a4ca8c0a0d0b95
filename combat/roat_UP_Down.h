#pragma once
// A mounted gun's elevation: "Mouse y" tilts the part about its horizontal axis (up on the pad
// raises the barrel). The instance that started last is class-wide (Roat_Up_Down).

#include "combat/TurretPart.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class roat_UP_Down : public TurretPart {
public:
    static inline ClassWide<Ref<roat_UP_Down>> Roat_Up_Down;

protected:
    const char* lookAxis() const override;
    float sign() const override { return -1; }
    float& turned() override { return camRotation.x; }
    void registerInstance() override { Roat_Up_Down = Ref<roat_UP_Down>(this); }
};

} // namespace kv
