#pragma once
// The class-wide accessor of a settings asset of which exactly one is loaded. The first call
// looks among the loaded assets of the type and keeps the one it finds; none, or more than
// one, is logged and gives nothing.

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace kv {

template <class T>
class SingletonScriptableObject {
public:
    static T* Instance() {
        if (cached_) return cached_.get();
        const std::vector<std::shared_ptr<T>> found = Assets::findAll<T>();
        if (found.empty()) {
            Log::error(std::string("SingletonScriptableObject: results  length is 0 for ") + T::kTypeName);
            return nullptr;
        }
        if (found.size() > 1) {
            Log::error(std::string("SingletonScriptableObject -> Instance -> results length is greather than 1 for type ") +
                       T::kTypeName + ".");
            return nullptr;
        }
        // Held here, so it stays loaded though no scene refers to it.
        cached_ = found.front();
        return cached_.get();
    }
    // Forgets the kept asset (tests).
    static void forgetInstance() { cached_.reset(); }

private:
    static inline std::shared_ptr<T> cached_;
};

} // namespace kv
