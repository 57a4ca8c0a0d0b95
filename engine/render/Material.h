#pragma once
// A material: a name, named colour, float and texture properties and a render queue. Shared
// by reference (std::shared_ptr); two materials are the same only if they are the same object.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Color.h"

namespace kv {

class Material {
public:
    explicit Material(std::string name = "");
    static std::shared_ptr<Material> create(std::string name) { return std::make_shared<Material>(std::move(name)); }
    // A copy named "<name> (Instance)": what a renderer hands out for per-object changes.
    std::shared_ptr<Material> instance() const;

    std::string name;
    std::string shader = "Standard";
    int renderQueue = 2000;

    // The main colour, "_Color" (white unless set).
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }
    // Absent colours read as (0, 0, 0, 0), absent floats as 0, absent textures as "".
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, const Color& c);
    bool hasColor(std::string_view property) const;
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    // The main texture, "_MainTex".
    std::string mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::string texture) { setTexture("_MainTex", std::move(texture)); }
    std::string getTexture(std::string_view property) const;
    void setTexture(std::string_view property, std::string texture);

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
};

} // namespace kv
