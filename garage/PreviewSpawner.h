#pragma once
// Puts one vehicle (or the soldier) into a garage scene at a spawn point unless a model with
// its tag is already there, and clears the models of the others. Each garage class of this kind
// is one row of `garage::preview` over this one component.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

struct Template;
class Transform;

namespace garage {
struct PreviewSpec {
    const char* className;
    const char* tag;     // the model this spawner owns
    const char* handler; // the spawn button's operation
    bool soldier;        // clears the other soldier models instead of the other vehicles
};
namespace preview {
inline constexpr PreviewSpec insaaa_Characters123{"insaaa_Characters123", "player1", "KVC", true};
inline constexpr PreviewSpec insaaa_KVC{"insaaa_KVC", "KVC", "KVC", false};
inline constexpr PreviewSpec insaaa_Mitshi{"insaaa_Mitshi", "Mitshi", "Mitshi", false};
inline constexpr PreviewSpec insaaa_Cruiser97{"insaaa_Cruiser97", "Cruiser97", "Cruiser97", false};
inline constexpr PreviewSpec insaaa_Modara{"insaaa_Modara", "Modara", "Modara", false};
inline constexpr PreviewSpec insaaa_Serlion{"insaaa_Serlion", "Serlion", "Cruiser97", false};
inline constexpr PreviewSpec insaaa_TF{"insaaa_TF", "TF", "Cruiser97", false};
inline constexpr PreviewSpec insaaa_Toyota_16{"insaaa_Toyota_16", "Toyota16", "Cruiser97", false};
inline constexpr PreviewSpec insaaa_Toyota_27{"insaaa_Toyota_27", "Toyota27", "Cruiser97", false};
inline constexpr PreviewSpec insaaa_Tundra{"insaaa_Tundra", "Tundra", "Cruiser97", false};
} // namespace preview
} // namespace garage

class PreviewSpawner : public Component {
public:
    const Template* modelTemplate = nullptr;
    Ref<Transform> spawnPoint;

    void start() override { spawn(); }
    void spawn();
    // Removes one model of each of the other tags.
    void Destroy_2();
    const garage::PreviewSpec& spec() const { return *spec_; }

protected:
    explicit PreviewSpawner(const garage::PreviewSpec& spec) : spec_(&spec) {}
    template <class T> static void describeSpawner(Operations<T>& ops, const garage::PreviewSpec& spec) {
        ops.message(spec.handler, static_cast<void (T::*)()>(&T::spawn));
        ops.message("Destroy_2", static_cast<void (T::*)()>(&T::Destroy_2));
    }

private:
    const garage::PreviewSpec* spec_;
};

template <const garage::PreviewSpec& S>
class PreviewSpawnerOf : public PreviewSpawner {
    KV_OPERATIONS(PreviewSpawnerOf)
public:
    PreviewSpawnerOf() : PreviewSpawner(S) {}
};
template <const garage::PreviewSpec& S>
void PreviewSpawnerOf<S>::describe(Operations<PreviewSpawnerOf>& ops) {
    describeSpawner(ops, S);
}

class insaaa_Characters123 final : public PreviewSpawnerOf<garage::preview::insaaa_Characters123> {};
class insaaa_KVC final : public PreviewSpawnerOf<garage::preview::insaaa_KVC> {};
class insaaa_Mitshi final : public PreviewSpawnerOf<garage::preview::insaaa_Mitshi> {};
class insaaa_Cruiser97 final : public PreviewSpawnerOf<garage::preview::insaaa_Cruiser97> {};
class insaaa_Modara final : public PreviewSpawnerOf<garage::preview::insaaa_Modara> {};
class insaaa_Serlion final : public PreviewSpawnerOf<garage::preview::insaaa_Serlion> {};
class insaaa_TF final : public PreviewSpawnerOf<garage::preview::insaaa_TF> {};
class insaaa_Toyota_16 final : public PreviewSpawnerOf<garage::preview::insaaa_Toyota_16> {};
class insaaa_Toyota_27 final : public PreviewSpawnerOf<garage::preview::insaaa_Toyota_27> {};
class insaaa_Tundra final : public PreviewSpawnerOf<garage::preview::insaaa_Tundra> {};

} // namespace kv
