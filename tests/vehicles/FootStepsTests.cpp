// Footsteps by terrain layer: stone on layer 0, mud on 1, grass on any other; no terrain or an
// empty list plays nothing; "Jump" of FootSteps1 and "Step" of FootSteps arrive as animation
// events (named messages).
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "tests/support/TestWorld.h"
#include "vehicles/FootSteps.h"

using namespace kv;
using namespace kv::test;

namespace {

// A 3 x 1 terrain 30 m wide: the cell under x in [0, 10) is on layer 0, [10, 20) on 1,
// [20, 30) on 2. With `layers` 1 it has only layer 0.
void terrain(Scene& s, int layers) {
    GameObject& g = s.createObject("Terrain");
    auto* t = g.addComponent<Terrain>();
    t->terrainData->size = {30, 10, 10};
    t->terrainData->setAlphamapResolution(3, 1, layers);
    // The loop below writes layer indices up to 2, so a terrain with fewer layers returns here
    // with its alphamap untouched.
    if (layers < 3) return;
    Alphamap cells(1, 3, 3);
    // Gives column c full weight on layer c: column 1, under x from 10 to 20, is all mud.
    for (int c = 0; c < 3; ++c) cells.at(0, c, c) = 1;
    t->terrainData->setAlphamaps(0, 0, cells);
}

// The audio source sits on the parent and T on the child body, and nothing links them here, so the
// component has to find the source itself. Each clip name starts with its kind, which the tests
// match on.
template <class T>
T& walker(Scene& s, const Vec3& at) {
    GameObject& soldier = s.createObject("Soldier");
    soldier.addComponent<AudioSource>()->playOnAwake = false;
    GameObject& body = s.createObject("Body", &soldier.transform());
    body.transform().setPosition(at);
    auto* f = body.addComponent<T>();
    f->stoneClips = {"stone 1", "stone 2"};
    f->mudClips = {"mud 1"};
    f->grassClips = {"grass 1", "grass 2", "grass 3"};
    return *f;
}

// Returns an empty string when nothing has played, because calling back() on an empty list is
// undefined.
std::string lastClip(FootSteps& f) {
    const auto& shots = f.audioSource->recentOneShots();
    return shots.empty() ? std::string() : shots.back().clip;
}

} // namespace

TEST(FootSteps, TheLayerUnderTheFootChoosesTheClips) {
    struct Case {
        float x;
        int layers;
        const char* kind;
    };
    // The x values are cell centres. 15 gives mud with three layers but stone with one, where
    // position no longer matters.
    const Case cases[] = {{5, 3, "stone"}, {15, 3, "mud"}, {25, 3, "grass"}, {15, 1, "stone"}, {25, 1, "stone"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + " on " + std::to_string(k.layers) + " layers");
        TestWorld tw;
        Random::seed(7);
        FootSteps* f = nullptr;
        tw.load([&](Scene& s) {
            terrain(s, k.layers);
            f = &walker<FootSteps>(s, {k.x, 0, 5});
        });
        ASSERT_NE(f->audioSource.get(), nullptr) << "the soldier's own source";
        for (int i = 0; i < 6; ++i) sendMessage(f->gameObject(), "Step");
        EXPECT_EQ(f->audioSource->oneShotCount(), 6u);
        // rfind with position 0 can match only at the start, so this is a prefix test: "stone 2"
        // gives 0 for "stone", "mud 1" gives npos.
        for (const auto& shot : f->audioSource->recentOneShots()) EXPECT_EQ(shot.clip.rfind(k.kind, 0), 0u) << shot.clip;
    }
}

TEST(FootSteps, NoTerrainOrAnEmptyListIsSilentAndJumpIsTheSecondPlayersEvent) {
    {
        // The inner block destroys this world before the second one is created.
        TestWorld tw;
        FootSteps* f = nullptr;
        tw.load([&](Scene& s) { f = &walker<FootSteps>(s, {5, 0, 5}); });
        f->Step();
        EXPECT_EQ(f->audioSource->oneShotCount(), 0u) << "no terrain";
    }
    TestWorld tw;
    FootSteps1* f = nullptr;
    tw.load([&](Scene& s) {
        terrain(s, 3);
        f = &walker<FootSteps1>(s, {15, 0, 5});
    });
    // At x = 15 the list holds a single mud clip, so the expected name is exact without a seed.
    sendMessage(f->gameObject(), "Jump");
    EXPECT_EQ(lastClip(*f), "mud 1");
    f->mudClips.clear();
    f->Jump();
    f->Step();
    // The one shot counted is the earlier "Jump" message; neither direct call added to it.
    EXPECT_EQ(f->audioSource->oneShotCount(), 1u) << "an empty list plays nothing";
}
