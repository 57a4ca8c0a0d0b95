#pragma once
// The shipped content's scenes opened as the game opens them, on an empty in-memory store.

#include <gtest/gtest.h>

#include "battle/names.h"
#include "content/Content.h"
#include "engine/settings/Settings.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

// Scene `scene` of the shipped content, loaded at once, on an empty store that holds
// "Offline" = `offline` (nothing stored when null).
inline void openShipped(TestWorld& tw, int scene, const char* offline = "true") {
    Settings::openInMemory();
    Settings::deleteAll();
    if (offline) Settings::setString("Offline", offline);
    content::registerAll();
    ASSERT_TRUE(tw.world().loadSceneNow(scene));
}

// The offline battle map as shipped, one second after it opened.
inline void openShippedMap(TestWorld& tw) {
    ASSERT_NO_FATAL_FAILURE(openShipped(tw, names::scene::Map2));
    tw.seconds(1);
}

} // namespace kv::test
