#pragma once
// What the soldier's control needs of its carried-weapon record: an injured soldier lets go of
// the weapons it carries. The carried-weapon component implements this, so soldier/ does not
// depend on the pickup code. Letting go is asked every frame while the soldier is injured, so
// it must do nothing for a weapon that is no longer held.

namespace kv {

class CarriedWeapons {
public:
    virtual ~CarriedWeapons() = default;
    virtual void letGoOfCarriedWeapons() = 0;
};

} // namespace kv
