/*
 * Holds the process-wide tables of templates, scene entries and end-of-frame callbacks, and
 * answers time and random queries from the current world. Each table is a static inside a
 * function, built on first use, so registration can run from static initialisers in other files.
 * The time and random calls dereference World::current() and need a world in place, while the
 * tables work without one.
 */
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/BuildList.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace kv {

// ---- templates ----

namespace {
// A deque keeps its elements where they are when more are appended, so the pointers in byName and
// those handed to callers stay valid. std::less<> lets find() search by string_view without
// building a string.
struct TemplateStore {
    std::deque<Template> items;
    std::map<std::string, Template*, std::less<>> byName;
};
TemplateStore& templates() {
    static TemplateStore s;
    return s;
}
} // namespace

const Template* Templates::add(std::string name, std::function<void(GameObject&)> build) {
    TemplateStore& s = templates();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) {
        // Registering a known name swaps only the build function, so pointers handed out earlier
        // build the new version from now on.
        it->second->build = std::move(build);
        return it->second;
    }
    // The name is copied here and moved on the next line, because both the item and the map key
    // need it.
    s.items.push_back(Template{name, std::move(build)});
    s.byName.emplace(std::move(name), &s.items.back());
    return &s.items.back();
}

const Template* Templates::find(std::string_view name) {
    TemplateStore& s = templates();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (auto& [n, t] : templates().byName) out.push_back(n);
    return out;
}

// ---- build list ----

namespace {
std::map<int, SceneEntry>& scenes() {
    static std::map<int, SceneEntry> s;
    return s;
}
} // namespace

void BuildList::set(int index, std::string name, std::function<void(Scene&)> build) {
    // An index already in use is overwritten, and count() stays the same.
    scenes()[index] = SceneEntry{index, std::move(name), std::move(build)};
}
const SceneEntry* BuildList::at(int index) {
    auto it = scenes().find(index);
    return it == scenes().end() ? nullptr : &it->second;
}
const SceneEntry* BuildList::byName(std::string_view name) {
    // The map is walked in rising index order, so of two scenes with the same name the one with
    // the lower index is found.
    for (auto& [i, e] : scenes())
        if (e.name == name) return &e;
    return nullptr;
}
int BuildList::count() { return static_cast<int>(scenes().size()); }
std::vector<int> BuildList::indices() {
    std::vector<int> out;
    for (auto& [i, e] : scenes()) out.push_back(i);
    return out;
}
void BuildList::clear() { scenes().clear(); }

// ---- frame hooks ----

namespace {
std::vector<std::pair<int, std::function<void()>>>& hooks() {
    static std::vector<std::pair<int, std::function<void()>>> h;
    return h;
}
} // namespace

int FrameHooks::addEndOfFrame(std::function<void()> fn) {
    // Ids start at 1 and are not handed out again after a removal, so an old id cannot remove
    // somebody else's hook.
    static int next = 1;
    hooks().emplace_back(next, std::move(fn));
    return next++;
}
void FrameHooks::removeEndOfFrame(int id) {
    auto& h = hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& p) { return p.first == id; }), h.end());
}
void FrameHooks::runEndOfFrame() {
    // Running a copy lets a callback add or remove hooks without upsetting the loop. One added now
    // first runs at the next call, and one removed now still finishes this round.
    auto copy = hooks();
    for (auto& [id, fn] : copy) fn();
}

// ---- time ----

TimeState& Time::state() { return World::current()->time(); }
float Time::deltaTime() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::setFixedDeltaTime(float dt) {
    if (std::isfinite(dt) && dt >= 0.0001f) state().fixedDeltaTime = dt;
}
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float s) {
    if (!std::isfinite(s)) return;
    // -1 becomes 0 and 250 becomes 100. NaN would pass through clamp unchanged, hence the test
    // above.
    state().timeScale = std::clamp(s, 0.0f, 100.0f);
}
float Time::time() {
    const TimeState& t = state();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
std::uint64_t Time::frameCount() { return state().frameCount; }

// ---- random ----

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Rng::seed_(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Rng::next() {
    // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

Rng& Random::generator() { return World::current()->random(); }
void Random::seed(std::uint64_t s) { generator().seed_(s); }

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widening before subtracting avoids int overflow: from -2000000000 to 2000000000 the span is
    // 4000000000.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(generator().next() % span));
}

float Random::range(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a;
    // The top 24 bits over 2^24 - 1 reach both 0 and 1, so either bound can be returned.
    double u = static_cast<double>(generator().next() >> 40) / static_cast<double>((1ull << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

float Random::value() { return range(0.0f, 1.0f); }

Vec3 Random::insideUnitSphere() {
    for (int i = 0; i < 64; ++i) {
        Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
    return {};
}

Vec3 Random::onUnitSphere() {
    for (int i = 0; i < 64; ++i) {
        Vec3 v = insideUnitSphere();
        // Very short vectors are drawn again, since dividing by a length near zero would give a
        // poor direction.
        if (v.sqrMagnitude() > 1e-6f) return v.normalized();
    }
    return Vec3::up();
}

Vec2 Random::insideUnitCircle() {
    for (int i = 0; i < 64; ++i) {
        Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) return v;
    }
    return {};
}

Quat Random::rotation() { return Quat::euler(range(0.0f, 360.0f), range(0.0f, 360.0f), range(0.0f, 360.0f)); }

} // namespace kv
