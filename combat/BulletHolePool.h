#pragma once
// A fixed set of bullet-hole objects reused in turn, so a long fight never piles up marks.
// Weapons look pools up by object name when they start.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Template.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Material;
class Transform;
struct PhysicsMaterial;

class BulletHolePool : public Component {
public:
    // The mark each slot holds; made on first use.
    const Template* bulletHole = nullptr;
    // Marks alive at once; the oldest is moved when all are in use.
    int poolSize = 20;

    // Puts the next mark at `point`, facing along `normal`, under `parent` (may be null). Null
    // without a template or with a pool size below 1.
    GameObject* place(const Vec3& point, const Vec3& normal, Transform* parent);
    int created() const { return static_cast<int>(slots_.size()); }

private:
    std::vector<Ref<GameObject>> slots_;
    int next_ = 0;
};

// Which pool marks a surface: by tag, by render material or by physics material (the weapon's
// bhSystem says which field counts).
struct BulletHoleGroup {
    std::string tag;
    std::shared_ptr<Material> material;
    std::shared_ptr<PhysicsMaterial> physicMaterial;
    Ref<BulletHolePool> bulletHole;
};

} // namespace kv
