#pragma once
// Assets: objects of the game's own types that are loaded with the game rather than placed in a
// scene (a settings asset), found by type. Shared by every world of the process; an asset
// stays loaded while anything holds it.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kv {

class Assets {
public:
    template <class T>
    static void load(std::shared_ptr<T> asset) {
        if (asset) store()[std::type_index(typeid(T))].push_back(std::move(asset));
    }
    // Every loaded asset of exactly this type, in load order.
    template <class T>
    static std::vector<std::shared_ptr<T>> findAll() {
        std::vector<std::shared_ptr<T>> out;
        auto it = store().find(std::type_index(typeid(T)));
        if (it != store().end())
            for (const std::shared_ptr<void>& a : it->second) out.push_back(std::static_pointer_cast<T>(a));
        return out;
    }
    // Forgets the assets of this type (holders keep theirs).
    template <class T>
    static void unload() {
        store().erase(std::type_index(typeid(T)));
    }

private:
    static std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>>& store() {
        static std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>> s;
        return s;
    }
};

} // namespace kv
