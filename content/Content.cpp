#include "content/Content.h"

#include "content/Scenes.h"

namespace kv::content {

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    registerScenes();
}

} // namespace kv::content
