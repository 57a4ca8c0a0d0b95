#pragma once
// The 32 object layers and masks of them. Layer 2 ("Ignore Raycast") is left out of the default
// query mask.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Count = 32;
} // namespace Layers

struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    // A raw bit mask (1 << layer per layer), as scene content stores it.
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}

    static constexpr LayerMask all() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask none() { return LayerMask(0u); }
    // Every layer but "Ignore Raycast".
    static constexpr LayerMask defaultRaycastLayers() { return LayerMask(~(1u << Layers::IgnoreRaycast)); }
    static constexpr LayerMask of(int layer) { return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask(); }
    static LayerMask of(std::initializer_list<int> layers);
    // Every layer except the listed ones.
    static LayerMask allBut(std::initializer_list<int> layers);
    // The layers with these names; unknown names add nothing.
    static LayerMask getMask(std::initializer_list<std::string_view> names);

    // -1 for an unknown name; "" for an unnamed or out-of-range layer.
    static int nameToLayer(std::string_view name);
    static std::string layerToName(int layer);
    // Names the project's layers (content setup); out-of-range layers are ignored.
    static void setLayerName(int layer, std::string name);

    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1u); }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

} // namespace kv
