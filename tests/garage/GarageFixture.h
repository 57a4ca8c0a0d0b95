#pragma once
// The garage scenes as the content builds them, in a headless world with an empty store.

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/GarageContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

class GarageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
    }

    // Loads a garage scene and lets every component start.
    void open(int scene = content::kGarageSelectionScene) {
        ASSERT_TRUE(tw.world().loadSceneNow(scene));
        tw.frames(2);
    }

    template <class T>
    T& only() {
        T* c = tw.scene().findObjectOfType<T>();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    // The object of that name among every object of the scene, shown or not.
    GameObject* named(const std::string& name) {
        for (GameObject* o : tw.scene().objects())
            if (o->name() == name && !o->isDestroyed()) return o;
        return nullptr;
    }

    // Presses the button as a player would: it must be on screen and operable.
    bool press(const std::string& name) {
        GameObject* o = tw.scene().find(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        const bool pressed = b && b->click();
        // A scene it opens loads at the end of the frame and starts in the next.
        tw.frames(2);
        return pressed;
    }

    TestWorld tw;
};

} // namespace kv::test
