/*
 * Stores colours, floats and texture names in three separate maps, so one property name can hold a
 * value of each kind. Getters never add entries; setters overwrite an entry or add it.
 */
#include "engine/render/Material.h"

namespace kv {

// With this entry in place, hasColor("_Color") is true on a new material and color() reads white
// rather than the zeros of an absent colour.
Material::Material(std::string n) : name(std::move(n)) { colors_.emplace("_Color", Color::white()); }

std::shared_ptr<Material> Material::instance() const {
    // The copy takes its own maps, shader and render queue, so later changes to either material do
    // not reach the other. Calling instance() on an instance adds the suffix a second time.
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color() : it->second;
}

void Material::setColor(std::string_view property, const Color& c) {
    // The maps compare with std::less<>, so the lookup works on the string_view directly and a
    // std::string key is built only for a new entry.
    auto it = colors_.find(property);
    if (it == colors_.end()) colors_.emplace(std::string(property), c);
    else it->second = c;
}

bool Material::hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), v);
    else it->second = v;
}

std::string Material::getTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second;
}

void Material::setTexture(std::string_view property, std::string texture) {
    auto it = textures_.find(property);
    if (it == textures_.end()) textures_.emplace(std::string(property), std::move(texture));
    else it->second = std::move(texture);
}

} // namespace kv
