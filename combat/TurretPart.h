#pragma once
// What the two turret parts of a mounted gun share (roat_Left_Right traverses, roat_UP_Down
// elevates). Each part starts from its starting rotation's raw quaternion components read as
// Euler degrees (an unrotated part starts at (0, 0, 0)), turns with the look pad each frame
// while enabled (while manned), clamped between lookUpMin and lookUpMax in whichever order they
// are set, and with the sensitivity of the stored settings: "slider22" for a camera part,
// "slider3" for a weapon part (until the player sets one, the part keeps its own). The gunner's client streams the angles through the part's view,
// so every client turns its copy of the turret the same way and casts the gun's rays from the
// same barrel.

#include "engine/core/Component.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

// Four raw quaternion components, used as Euler angles x, y, z in degrees.
struct CamRotation {
    float x = 0, y = 0, z = 0, w = 1;
};

class TurretPart : public Component, public StreamObserver {
public:
    bool camera = false;
    bool weapon = false;
    float cameraSmoothingFactor = 1;
    float lookUpMax = 60;
    float lookUpMin = -60;
    CamRotation camRotation;

    void start() override;
    void update() override;
    void onSerialize(NetStream& stream, bool writing) override;

    // The turned angle (degrees) and the rotation it gives.
    float angle() const;
    void apply();

protected:
    // How this part turns: the look axis it reads, the sign, the angle it changes.
    virtual const char* lookAxis() const = 0;
    virtual float sign() const = 0;
    virtual float& turned() = 0;
    virtual void registerInstance() {}
    virtual bool readsSliderAtStart() const { return false; }

    void readSensitivity();
};

} // namespace kv
